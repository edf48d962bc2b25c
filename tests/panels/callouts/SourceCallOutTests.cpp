// The velocity, aftertouch and controller panels' destination call-outs on
// the screen (run under xvfb-run).

#include "CallOutTestSupport.h"

using CallOutTest::Counts;

namespace
{
    struct SourceCallOuts : public CallOutTest::OnScreenEditor
    {
        ModulationSourceComponent& panel (EditorLayout::Slot slot) { return panelIn<ModulationSourceComponent> (slot); }
    };

    const EditorLayout::Slot sourceSlots[] { EditorLayout::velocity, EditorLayout::aftertouch,
                                             EditorLayout::controller1, EditorLayout::controller2 };
}

TEST_F (SourceCallOuts, AClickOpensThePageOf32KnobsAndFlipsTheButtonUntilTheNextTick)
{
    *processor.controller2Parameters.ccNumber = 74;

    for (auto slot : sourceSlots)
    {
        SCOPED_TRACE (slot);
        auto& source = panel (slot);
        auto& page = source.destinations;
        auto& button = source.getDestinationButton();
        // Ticks by hand from here, so that none comes between the click and
        // the look at the button; the first sets the button.
        source.stopTimer();
        source.timerCallback();
        const auto stateBefore = button.getToggleState();
        const auto closed = Counts::now();

        ASSERT_TRUE (openByClick (page));
        EXPECT_EQ (Counts::now().desktop, closed.desktop + 1);
        EXPECT_EQ (page.getPage().getNumChildComponents(), 1 + 10 + 2 * 32);
        EXPECT_EQ (page.getNumKnobs(), 32);
        EXPECT_TRUE (page.getKnob (ModulationDestination::lfo2Level)->isShowing());

        // The click flipped the state; the controller panels' next tick puts
        // back whether a controller number is chosen.
        const auto isController = source.controllerNumber.getParentComponent() != nullptr;
        EXPECT_NE (button.getToggleState(), stateBefore);
        source.timerCallback();
        EXPECT_EQ (button.getToggleState(), isController ? stateBefore : ! stateBefore);

        page.getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (EditorTest::runUntil ([&] { return page.getCallOutBox() == nullptr; }));
        EXPECT_TRUE (Counts::now() == closed);
        source.startTimer (PanelBase::timerIntervalMs);
    }

    EXPECT_TRUE (panel (EditorLayout::controller2).getDestinationButton().getToggleState());
    EXPECT_FALSE (panel (EditorLayout::controller1).getDestinationButton().getToggleState());
}

TEST_F (SourceCallOuts, DestroyingTheEditorWithABoxOpenLeavesNoWindowBehind)
{
    auto& page = panel (EditorLayout::controller2).destinations;
    ASSERT_TRUE (openByClick (page));
    juce::Component::SafePointer<juce::CallOutBox> box (page.getCallOutBox());

    EditorTest::closeEditor (editor);
    EXPECT_FALSE (box->isVisible());
    EXPECT_TRUE (EditorTest::runUntil ([&box] { return box == nullptr; }));
    EXPECT_TRUE (Counts::now() == beforeEditor)
        << Counts::now().desktop << " on the desktop, " << Counts::now().modal << " modal";
}
