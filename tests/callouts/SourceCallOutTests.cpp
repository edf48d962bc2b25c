// The velocity, aftertouch and controller panels' destination call-outs on
// the screen (run under xvfb-run).

#include "../editor/EditorTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace
{
    // Both counts are compared with baselines that SetUp takes before the editor exists, so an
    // open call-out box shows up as one window above the editor's own.
    int windowsOnTheDesktop() { return juce::Desktop::getInstance().getNumComponents(); }
    int modalComponents() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    // Each test holds the screen lock, records those baselines and then shows the editor in its
    // own window, letting the message loop run before any click.
    struct SourceCallOuts : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        std::unique_ptr<EditorTest::ScreenLock> screenLock;
        std::unique_ptr<VelmoraAudioProcessorEditor> editor;
        int windowsBefore = 0, modalBefore = 0;

        void SetUp() override
        {
            SKIP_WITHOUT_DISPLAY();
            screenLock = std::make_unique<EditorTest::ScreenLock>();
            windowsBefore = windowsOnTheDesktop();
            modalBefore = modalComponents();
            // The processor's editor must be of this class; otherwise the cast yields null and the
            // assertion ends the set-up.
            editor.reset (dynamic_cast<VelmoraAudioProcessorEditor*> (processor.createEditorIfNeeded()));
            ASSERT_NE (editor, nullptr);
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);
            EditorTest::runFor (100);
            juce::Desktop::setMousePosition ({ 1800, 1000 });   // away from every button
        }

        // The editor goes before the lock is released, and the short run lets clean-up posted by
        // its destruction finish while this program still holds the screen.
        void TearDown() override
        {
            editor.reset();
            EditorTest::runFor (20);
            screenLock.reset();
        }

        ModulationSourceComponent& panel (EditorLayout::Slot slot)
        {
            return *dynamic_cast<ModulationSourceComponent*> (editor->getChildInSlot (slot));
        }
    };

    const EditorLayout::Slot sourceSlots[] { EditorLayout::velocity, EditorLayout::aftertouch,
                                             EditorLayout::controller1, EditorLayout::controller2 };
}

// Controller 2 gets a controller number and controller 1 keeps its own, so the two checks after
// the loop can tell the panels' ticks apart.
TEST_F (SourceCallOuts, AClickOpensThePageOf32KnobsAndFlipsTheButtonUntilTheNextTick)
{
    *processor.controller2Parameters.ccNumber = 74;

    for (auto slot : sourceSlots)
    {
        SCOPED_TRACE (slot);
        auto& source = panel (slot);
        auto& page = source.destinations;
        auto& button = source.getDestinationButton();
        EditorTest::runFor (120);   // the panel's timer has set the button
        const auto stateBefore = button.getToggleState();

        // Ticks by hand from here, so that none comes between the click and
        // the look at the button.
        source.stopTimer();

        button.triggerClick();
        ASSERT_TRUE (EditorTest::runUntil ([&] { return page.isOpen(); }, 2000));
        EXPECT_EQ (windowsOnTheDesktop(), windowsBefore + 2);   // the editor and the box
        EXPECT_EQ (page.getPage().getNumChildComponents(), 1 + 10 + 2 * 32);
        EXPECT_EQ (page.getNumKnobs(), 32);
        EXPECT_TRUE (page.getKnob (ModulationDestination::lfo2Level)->isShowing());

        // The click flipped the state; the controller panels' next tick puts
        // back whether a controller number is chosen.
        const auto isController = source.controllerNumber.getParentComponent() != nullptr;
        // Example: a button that was off before the click is on now; a panel whose
        // controllerNumber is attached turns it off again on its tick, and any other panel leaves
        // it on.
        EXPECT_NE (button.getToggleState(), stateBefore);
        source.timerCallback();
        EXPECT_EQ (button.getToggleState(), isController ? stateBefore : ! stateBefore);

        // Escape goes straight to the box's keyPressed; the wait then checks that the page has let
        // go of its box and that only the editor's window is left.
        page.getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (EditorTest::runUntil ([&] { return page.getCallOutBox() == nullptr; }, 2000));
        EXPECT_EQ (windowsOnTheDesktop(), windowsBefore + 1);
        source.startTimer (PanelBase::timerIntervalMs);
    }

    EXPECT_TRUE (panel (EditorLayout::controller2).getDestinationButton().getToggleState());
    EXPECT_FALSE (panel (EditorLayout::controller1).getDestinationButton().getToggleState());
}

TEST_F (SourceCallOuts, DestroyingTheEditorWithABoxOpenLeavesNoWindowBehind)
{
    auto& page = panel (EditorLayout::controller2).destinations;
    page.getButton().triggerClick();
    ASSERT_TRUE (EditorTest::runUntil ([&] { return page.isOpen(); }, 2000));
    // The SafePointer turns null once the box is deleted, so the checks below can see it go.
    juce::Component::SafePointer<juce::CallOutBox> box (page.getCallOutBox());

    // Destroying the editor hides the box at once, but the box is deleted only on the message
    // loop's next turn; the counts then return to the baselines taken before the editor existed.
    editor.reset();
    EXPECT_FALSE (box->isVisible());
    EditorTest::runFor (20);
    EXPECT_EQ (box.getComponent(), nullptr);
    EXPECT_EQ (windowsOnTheDesktop(), windowsBefore);
    EXPECT_EQ (modalComponents(), modalBefore);
}
