// The LFO panels' call-outs on the desktop: the Reset Point page and the
// destination page. These tests put windows on the screen (run under xvfb-run).

#include "CallOutTestSupport.h"
#include "../PanelTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

namespace
{
    // Counts every component that JUCE's Desktop holds as a top-level window. An open call-out box
    // adds one, so comparing against a count taken while closed shows whether a box appeared or
    // went away.
    int desktopCount() { return juce::Desktop::getInstance().getNumComponents(); }

    // Uses the shared on-screen editor fixture, which supplies editor, processor and beforeEditor.
    // The helpers below only click, press keys and pump messages; they never reach into the box's
    // internals.
    struct LFOCallOuts : public CallOutTest::OnScreenEditor
    {
        LFOComponent& panel (EditorLayout::Slot slot)
        {
            // The cast result is dereferenced unchecked, so the slot must hold an LFOComponent.
            // Only lfo1 and lfo2 are passed here.
            return *dynamic_cast<LFOComponent*> (editor->getChildInSlot (slot));
        }

        // The box appears only once the click has been handled, so this pumps messages until the
        // panel reports a call-out. It returns false if runUntil gives up waiting.
        static bool openResetPoint (LFOComponent& lfo)
        {
            lfo.resetPointButton.triggerClick();
            return EditorTest::runUntil ([&] { return lfo.getResetPointCallOut() != nullptr; });
        }

        static bool closeResetPoint (LFOComponent& lfo)
        {
            // Needs a box already open, because the call-out pointer is used unchecked. JUCE
            // deletes the box later, so the helper waits for the panel to drop it rather than
            // checking at once.
            lfo.getResetPointCallOut()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            return EditorTest::runUntil ([&] { return lfo.getResetPointCallOut() == nullptr; });
        }
    };
}

TEST_F (LFOCallOuts, ResetPointPageOpensEditsClosesAndReopens)
{
    for (auto slot : { EditorLayout::lfo1, EditorLayout::lfo2 })
    {
        SCOPED_TRACE (slot);
        auto& lfo = panel (slot);
        // Picks the parameter group that belongs to this slot, so the later reads check the
        // parameters this panel actually edits.
        auto& group = slot == EditorLayout::lfo1 ? (LFOParameters&) processor.lfo1Parameters
                                                 : (LFOParameters&) processor.lfo2Parameters;
        const auto closed = desktopCount();

        ASSERT_TRUE (openResetPoint (lfo));
        auto* box = lfo.getResetPointCallOut();
        EXPECT_EQ (desktopCount(), closed + 1);

        // The page is nested in a Viewport, which is nested in the box. The viewport matches the
        // page's 184 by 88 size, so nothing has to scroll.
        auto* viewport = lfo.resetPointPage.findParentComponentOfClass<juce::Viewport>();
        ASSERT_NE (viewport, nullptr);
        EXPECT_EQ (viewport->findParentComponentOfClass<juce::CallOutBox>(), box);
        EXPECT_EQ (viewport->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 184, 88));
        EXPECT_EQ (lfo.resetPointPage.getBounds(), juce::Rectangle<int> (0, 0, 184, 88));

        // Knob with its text box on the left, amplitude type on the right.
        EXPECT_TRUE (lfo.resetPoint.isShowing());
        EXPECT_TRUE (lfo.amplitudeType.isShowing());
        // Bounds are relative to the page. The knob spans x 8 to 64 and the combo starts at 68,
        // leaving a 4 pixel gap; the captions take the 16 pixel strip above y 24.
        EXPECT_EQ (lfo.resetPoint.getBounds(), juce::Rectangle<int> (8, 24, 56, 56));
        EXPECT_EQ (lfo.amplitudeType.getBounds(), juce::Rectangle<int> (68, 24, 104, 20));
        // The caption is a child of the page itself, so it moves into and out of the box together
        // with the page.
        EXPECT_EQ (lfo.labels[LFOComponent::resetPointCaption].getParentComponent(), &lfo.resetPointPage);
        EXPECT_EQ (lfo.labels[LFOComponent::resetPointCaption].getBounds(), juce::Rectangle<int> (8, 8, 56, 16));
        EXPECT_EQ (lfo.labels[LFOComponent::amplitudeCaption].getText(), "Amplitude");
        EXPECT_EQ (lfo.labels[LFOComponent::amplitudeCaption].getBounds(), juce::Rectangle<int> (64, 8, 112, 16));

        // The box points at its button.
        const auto buttonCentre = lfo.resetPointButton.getScreenBounds().getCentreX();
        EXPECT_LE (box->getScreenX(), buttonCentre);
        EXPECT_GE (box->getScreenBounds().getRight(), buttonCentre);

        // A typed 2 is clamped to the knob's range before it is written.
        auto* textBox = PanelTest::textBoxOf (lfo.resetPoint);
        ASSERT_NE (textBox, nullptr);
        textBox->showEditor();
        ASSERT_NE (textBox->getCurrentTextEditor(), nullptr);
        // The page shows the written value with two decimals, so the clamped 2 comes back as
        // "1.00".
        textBox->getCurrentTextEditor()->setText ("2", false);
        textBox->hideEditor (false);
        EXPECT_FLOAT_EQ (group.resetPoint->get(), 1.0f);
        EXPECT_EQ (textBox->getText(), "1.00");

        // A synchronous notification writes the choice through to the parameter before the check,
        // with no message loop needed.
        lfo.amplitudeType.setSelectedItemIndex (1, juce::sendNotificationSync);
        EXPECT_EQ (group.amplitudeType->getIndex(), 1);

        // No second box around the same page.
        lfo.resetPointButton.triggerClick();
        ASSERT_TRUE (EditorTest::deliverPostedMessages());
        EXPECT_EQ (lfo.getResetPointCallOut(), box);
        EXPECT_EQ (desktopCount(), closed + 1);

        ASSERT_TRUE (closeResetPoint (lfo));
        // After closing, the page has no parent: the box and viewport are gone, but the panel
        // keeps the page and reuses it on the next open.
        EXPECT_EQ (lfo.resetPointPage.getParentComponent(), nullptr);
        EXPECT_EQ (desktopCount(), closed);

        // Closed, the page keeps following the host; reopened, it shows that.
        // (The panel's timer brings the value; a loaded machine can delay its tick.)
        group.resetPoint->setValueNotifyingHost (0.25f);
        // setValueNotifyingHost takes a normalised value, and the test expects the knob to read
        // the same 0.25 once the panel's timer has run.
        EXPECT_TRUE (EditorTest::runUntil ([&] { return lfo.resetPoint.getValue() == 0.25; }));
        ASSERT_TRUE (openResetPoint (lfo));
        EXPECT_TRUE (lfo.resetPoint.isShowing());
        // Reopening adds no duplicate children: the page still holds exactly four.
        EXPECT_EQ (lfo.resetPointPage.getNumChildComponents(), 4);
        ASSERT_TRUE (closeResetPoint (lfo));
    }
}

TEST_F (LFOCallOuts, DestinationPagesHoldTwentyNineKnobs)
{
    for (auto slot : { EditorLayout::lfo1, EditorLayout::lfo2 })
    {
        SCOPED_TRACE (slot);
        auto& page = panel (slot).destinations;
        page.getButton().triggerClick();
        ASSERT_TRUE (EditorTest::runUntil ([&] { return page.isOpen(); }));
        // With 29 knobs the page holds 1 + 9 + 58 = 68 children.
        EXPECT_EQ (page.getPage().getNumChildComponents(), 1 + 9 + 2 * 29);
        page.getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (EditorTest::runUntil ([&] { return page.getCallOutBox() == nullptr; }));
    }
}

TEST_F (LFOCallOuts, DestroyingTheEditorWithTheResetPointBoxOpenLeavesNothingBehind)
{
    auto& lfo = panel (EditorLayout::lfo2);
    ASSERT_TRUE (openResetPoint (lfo));
    juce::Component::SafePointer<juce::CallOutBox> box (lfo.getResetPointCallOut());

    // Closing the editor with the box open hides the box and ends its modal state at once. The
    // SafePointer stays valid until JUCE's deferred deletion runs.
    EditorTest::closeEditor (editor);
    ASSERT_NE (box.getComponent(), nullptr);
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (box->isCurrentlyModal (false));
    EXPECT_TRUE (EditorTest::runUntil ([&box] { return box == nullptr; }));
    // Once the box is gone, the desktop is back to the count taken before the editor existed.
    EXPECT_EQ (desktopCount(), beforeEditor.desktop);
}

// Without a text box, assistive technology reads and sets a note-value
// slider's value as its note value's name.
TEST_F (LFOCallOuts, NoteValueSlidersSpeakNoteValues)
{
    auto& lfo = panel (EditorLayout::lfo1);
    auto* handler = lfo.syncedFrequency.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    // With no text box on the slider, this value interface is the only way to read or set it as
    // text.
    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);

    EXPECT_EQ (value->getCurrentValueAsString(), "1/4");
    // Setting the value as text writes the parameter immediately. The test expects "2 bars" to
    // store 27.6 in the LFO 1 frequency parameter.
    value->setValueAsString ("2 bars");   // written at once, as a drag would
    EXPECT_NEAR (processor.lfo1Parameters.frequency->get(), 27.6, 1.0e-4);
    EXPECT_EQ (value->getCurrentValueAsString(), "2 bars");

    auto* fadeHandler = lfo.syncedFadeIn.getAccessibilityHandler();
    ASSERT_NE (fadeHandler, nullptr);
    // The synced fade-in slider reads "Off" at its default value.
    EXPECT_EQ (fadeHandler->getValueInterface()->getCurrentValueAsString(), "Off");
}
