// The destination call-out as the user meets it: a box on the desktop that
// opens around the envelope panels' pages. These tests put windows on the
// screen (run under xvfb-run).

#include "CallOutTestSupport.h"

namespace D = ModulationDestination;
using CallOutTest::Counts;

namespace
{
    void setFromHost (juce::AudioParameterFloat& p, float value)
    {
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    struct DestinationCallOut : public CallOutTest::OnScreenEditor
    {
        EnvelopeComponent& panel (EditorLayout::Slot slot) { return panelIn<EnvelopeComponent> (slot); }
    };
}

TEST_F (DestinationCallOut, OpensClosesAndReopensAroundTheSamePageWithCurrentValues)
{
    for (auto slot : { EditorLayout::envelope1, EditorLayout::envelope2 })
    {
        SCOPED_TRACE (slot);
        auto& envelope = panel (slot);
        auto& page = envelope.destinations;
        auto* knob = page.getKnob (D::filterGain);
        auto& depth = *page.getDepth (D::filterGain);
        const auto closed = Counts::now();

        // The panel's own timer brings a host's value to the knob; a loaded
        // machine (or a sanitizer) can hold its tick back well past its period.
        auto knobShows = [knob] (double value)
        {
            return EditorTest::runUntil ([knob, value] { return knob->getValue() == value; });
        };

        setFromHost (depth, 12.5f);
        ASSERT_TRUE (knobShows (12.5));
        ASSERT_TRUE (openByClick (page));

        auto* box = page.getCallOutBox();
        ASSERT_NE (box, nullptr);
        EXPECT_TRUE (box->isOnDesktop());
        EXPECT_EQ (Counts::now().desktop, closed.desktop + 1);
        EXPECT_EQ (Counts::now().modal, closed.modal + 1);

        // A viewport of the page's size holds the page without scroll bars.
        auto* viewport = page.getPage().findParentComponentOfClass<juce::Viewport>();
        ASSERT_NE (viewport, nullptr);
        EXPECT_EQ (viewport->findParentComponentOfClass<juce::CallOutBox>(), box);
        EXPECT_EQ (viewport->getBounds().withZeroOrigin(), juce::Rectangle<int> (0, 0, 1128, 256));
        EXPECT_EQ (page.getPage().getBounds(), juce::Rectangle<int> (0, 0, 1128, 256));
        EXPECT_FALSE (viewport->getHorizontalScrollBar().isVisible());
        EXPECT_FALSE (viewport->getVerticalScrollBar().isVisible());
        EXPECT_TRUE (knob->isShowing());
        EXPECT_EQ (knob->getValue(), 12.5);
        const auto childrenOfPage = page.getPage().getNumChildComponents();
        EXPECT_EQ (childrenOfPage, 1 + 9 + 2 * 31);

        // The box spans the button it points at.
        const auto buttonCentre = page.getButton().getScreenBounds().getCentreX();
        EXPECT_LE (box->getScreenX(), buttonCentre);
        EXPECT_GE (box->getScreenBounds().getRight(), buttonCentre);

        // Another click while it is open opens no second box.
        page.open();
        page.getButton().triggerClick();
        ASSERT_TRUE (EditorTest::deliverPostedMessages());
        EXPECT_EQ (page.getCallOutBox(), box);
        EXPECT_EQ (Counts::now().desktop, closed.desktop + 1);

        // Escape closes it; JUCE deletes the box and the viewport, not the page.
        box->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_FALSE (page.isOpen());
        ASSERT_TRUE (EditorTest::runUntil ([&] { return page.getCallOutBox() == nullptr; }));
        EXPECT_EQ (page.getPage().getParentComponent(), nullptr);
        EXPECT_TRUE (Counts::now() == closed);

        // The knob follows the host while the box is closed.
        setFromHost (depth, -40.0f);
        EXPECT_TRUE (knobShows (-40.0));

        ASSERT_TRUE (openByClick (page));
        EXPECT_EQ (page.getKnob (D::filterGain), knob);
        EXPECT_TRUE (knob->isShowing());
        EXPECT_EQ (knob->getValue(), -40.0);
        EXPECT_EQ (page.getPage().getNumChildComponents(), childrenOfPage);

        // Opened again before JUCE has deleted the closing box: the new box
        // takes the page, and the old one goes without it.
        juce::Component::SafePointer<juce::CallOutBox> closing (page.getCallOutBox());
        closing->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        page.open();
        ASSERT_TRUE (page.isOpen());
        EXPECT_NE (page.getCallOutBox(), closing.getComponent());
        EXPECT_TRUE (EditorTest::runUntil ([&] { return closing == nullptr; }));
        EXPECT_EQ (page.getPage().findParentComponentOfClass<juce::CallOutBox>(), page.getCallOutBox());
        EXPECT_TRUE (knob->isShowing());

        page.getCallOutBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (EditorTest::runUntil ([&] { return page.getCallOutBox() == nullptr; }));
        EXPECT_TRUE (Counts::now() == closed);
    }
}

TEST_F (DestinationCallOut, DestroyingTheEditorWithABoxOpenLeavesNothingBehind)
{
    for (auto slot : { EditorLayout::envelope1, EditorLayout::envelope2 })
    {
        SCOPED_TRACE (slot);

        if (editor == nullptr)
            SetUp();

        auto& page = panel (slot).destinations;
        ASSERT_TRUE (openByClick (page));
        juce::Component::SafePointer<juce::CallOutBox> box (page.getCallOutBox());

        EditorTest::closeEditor (editor);
        EXPECT_FALSE (box->isVisible());
        EXPECT_FALSE (box->isCurrentlyModal (false));

        EXPECT_TRUE (EditorTest::runUntil ([&box] { return box == nullptr; }));
        EXPECT_TRUE (Counts::now() == beforeEditor)
            << Counts::now().desktop << " on the desktop, " << Counts::now().modal << " modal";
        screenLock.reset();
    }
}
