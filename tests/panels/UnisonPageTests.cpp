/*
 * Tests the unison panel's two pages: page 0 shows oscillators 1 and 2 (the first eight sliders)
 * and page 1 oscillators 3 and 4 (the last six), with the arrows and headings changing to match.
 * PageView records what a panel shows so that whole pages can be compared, and storedPage reads
 * the "unison" attribute from the processor's saved state. An arrow click stores the page at once
 * but the panel redraws at the next timerCallback. A new panel opens on the stored page, or on
 * page 0 when the stored page is not 0 or 1, while an open panel keeps its page whatever the
 * processor is told.
 */
#include "PerformancePanels.h"
#include "PanelTestSupport.h"
#include "PluginEditor.h"

namespace
{
    // What a page shows: the sliders' visibility in parameter order, the two
    // arrows and the two headings.
    struct PageView
    {
        std::vector<bool> sliders;
        bool right, left;
        juce::String heading1, heading2;
        // Heading text colours as ARGB, so a page that changed text but not colour still compares
        // unequal.
        juce::uint32 colour1, colour2;

        bool operator== (const PageView& o) const
        {
            return sliders == o.sliders && right == o.right && left == o.left && heading1 == o.heading1
                   && heading2 == o.heading2 && colour1 == o.colour1 && colour2 == o.colour2;
        }
    };

    // Prints a PageView in gtest failure messages, the sliders as a string of 1s and 0s and the
    // colours in hex.
    std::ostream& operator<< (std::ostream& os, const PageView& v)
    {
        os << "sliders ";

        for (auto s : v.sliders)
            os << (s ? '1' : '0');

        return os << " right " << v.right << " left " << v.left << " '" << v.heading1 << "' "
                  << juce::String::toHexString (v.colour1) << " '" << v.heading2 << "' "
                  << juce::String::toHexString (v.colour2);
    }

    PageView viewOf (UnisonComponent& panel)
    {
        PageView v;

        for (auto& s : panel.sliders)
            v.sliders.push_back (s.isVisible());

        v.right = panel.rightArrow.isVisible();
        v.left = panel.leftArrow.isVisible();
        v.heading1 = panel.heading1.getText();
        v.heading2 = panel.heading2.getText();
        // findColour gives the colour the label draws with, whether set on the label itself or
        // inherited.
        v.colour1 = panel.heading1.findColour (juce::Label::textColourId).getARGB();
        v.colour2 = panel.heading2.findColour (juce::Label::textColourId).getARGB();
        return v;
    }

    const std::vector<bool> oscillators1And2 (8, true);

    // Page 0: the first eight sliders, only the right arrow, and two differently coloured
    // headings.
    const PageView page0 { { true, true, true, true, true, true, true, true,
                             false, false, false, false, false, false },
                           true, false, "- Oscillator 1 -", "- Oscillator 2 -", 0xffcf3883, 0xff8039c7 };

    // Page 1: the last six sliders, only the left arrow, and two headings in one colour.
    const PageView page1 { { false, false, false, false, false, false, false, false,
                             true, true, true, true, true, true },
                           false, true, "- Oscillator 3 -", "- Oscillator 4 -", 0xff9f9f9f, 0xff9f9f9f };

    // Before the first layout every widget is visible.
    const PageView everything { std::vector<bool> (14, true), true, true, "- Oscillator 1 -", "- Oscillator 2 -",
                                0xffcf3883, 0xff8039c7 };

    // An arrow click as JUCE delivers it: the toggle flips and the panel hears it.
    void click (juce::Button& button)
    {
        // Synchronous notification runs the panel's listener before setToggleState returns, so the
        // stored page can be checked right after.
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    }

    // The page the processor keeps, as the host finds it in the state.
    int storedPage (VelmoraAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        // -1 when the state is not XML or lacks the attribute, which looks the same as a stored
        // -1.
        return xml != nullptr ? xml->getIntAttribute ("unison", -1) : -1;
    }

    // A state whose "unison" attribute holds the page; the rest as now.
    juce::MemoryBlock stateWithPage (VelmoraAudioProcessor& processor, int page)
    {
        // Keeps every other part of the current state, so restoring the result changes only the
        // page.
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        xml->setAttribute ("unison", page);
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (*xml, result);
        return result;
    }

    struct UnisonPages : public ::testing::Test
    {
        VelmoraAudioProcessor processor;

        std::unique_ptr<UnisonComponent> openPanel()
        {
            auto panel = std::make_unique<UnisonComponent> (processor, processor.unisonParameters);
            // The same bounds the editor gives this slot, as the editor test checks.
            panel->setBounds (424, 336, 480, 112);   // its first layout, as the editor gives it
            return panel;
        }
    };
}

TEST_F (UnisonPages, ArrowsSwitchThePageAtTheNextTickAndTellTheProcessor)
{
    UnisonComponent panel (processor, processor.unisonParameters);
    // Before the first layout every widget is visible.
    EXPECT_EQ (viewOf (panel), everything);
    panel.setBounds (0, 0, 480, 112);
    // setBounds alone, with no tick, lays out page 0.
    EXPECT_EQ (viewOf (panel), page0);

    // Each step gives the arrow to click, the page the processor must then hold and the view
    // expected after the tick.
    const struct { PanelToggle UnisonComponent::* arrow; int page; const PageView* view; } steps[] = {
        { &UnisonComponent::rightArrow, 1, &page1 },
        { &UnisonComponent::leftArrow, 0, &page0 },
        { &UnisonComponent::rightArrow, 1, &page1 },
    };

    for (auto& step : steps)
    {
        const auto before = viewOf (panel);
        PanelTest::ParameterLog log (processor);
        click (panel.*step.arrow);

        EXPECT_EQ (storedPage (processor), step.page);
        EXPECT_EQ (viewOf (panel), before);   // nothing moves until the tick
        panel.timerCallback();
        EXPECT_EQ (viewOf (panel), *step.view);
        // The page lives in the state, so switching it must not touch any parameter.
        EXPECT_TRUE (log.events.empty()) << "the page is no parameter: " << log.describe();
    }

    // The captions belong to the places and never change.
    const char* captions[] = { "Voices", "Randomize", "Width", "Detune", "Unison", "Randomize", "Width", "Detune" };

    // The eight captions keep their text and stay visible on both pages.
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ (panel.captions[i].getText(), captions[i]);
        EXPECT_TRUE (panel.captions[i].isVisible());
    }
}

TEST_F (UnisonPages, HiddenSlidersFollowTheirParameters)
{
    auto panel = openPanel();
    panel->timerCallback();
    // Sliders 12 and 11 are on page 1, hidden on page 0 after the first tick.
    PanelTest::setFromHost (*processor.unisonParameters.oscillator4Voices, 9.0);
    PanelTest::setFromHost (*processor.unisonParameters.oscillator3Detune, 0.6);
    panel->timerCallback();
    EXPECT_EQ (panel->sliders[12].getValue(), 9.0);
    EXPECT_NEAR (panel->sliders[11].getValue(), 0.6, 1.0e-6);
}

TEST_F (UnisonPages, ANewPanelStartsOnThePageTheProcessorHolds)
{
    // Each row: what happens while a panel is open on page 1, then what that
    // panel shows and what a panel opened afterwards shows.
    const struct
    {
        const char* name;
        std::function<void (VelmoraAudioProcessor&)> meanwhile;
        int stored;
        const PageView* reopened;
    } cases[] = {
        { "closed and reopened", [] (VelmoraAudioProcessor&) {}, 1, &page1 },
        { "prepareToPlay", [] (VelmoraAudioProcessor& p) { p.prepareToPlay (48000.0, 256); }, 0, &page0 },
        { "restore of page 0", [] (VelmoraAudioProcessor& p) {
              auto s = stateWithPage (p, 0); p.setStateInformation (s.getData(), (int) s.getSize()); }, 0, &page0 },
        { "restore of page 7", [] (VelmoraAudioProcessor& p) {
              auto s = stateWithPage (p, 7); p.setStateInformation (s.getData(), (int) s.getSize()); }, 7, &page0 },
        { "restore of page -1", [] (VelmoraAudioProcessor& p) {
              auto s = stateWithPage (p, -1); p.setStateInformation (s.getData(), (int) s.getSize()); }, -1, &page0 },
        { "restore without a page", [] (VelmoraAudioProcessor& p) {
              juce::MemoryBlock s;
              p.getStateInformation (s);
              auto xml = juce::AudioProcessor::getXmlFromBinary (s.getData(), (int) s.getSize());
              xml->removeAttribute ("unison");
              s.reset();
              juce::AudioProcessor::copyXmlToBinary (*xml, s);
              p.setStateInformation (s.getData(), (int) s.getSize()); }, 0, &page0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share the fixture's processor, so its page is reset before each one.
        processor.setUnisonPage (0, 0);
        auto first = openPanel();
        click (first->rightArrow);
        first->timerCallback();
        ASSERT_EQ (viewOf (*first), page1);

        // The case's action runs while the first panel is open on page 1.
        c.meanwhile (processor);

        // An open panel keeps what it shows.
        first->timerCallback();
        EXPECT_EQ (viewOf (*first), page1);
        EXPECT_EQ (storedPage (processor), c.stored);
        // The first panel is destroyed before the second opens, as an editor would be closed and
        // reopened.
        first.reset();

        auto second = openPanel();
        // The new panel already shows its page before any tick; a stored 7 or -1 shows as page 0.
        EXPECT_EQ (viewOf (*second), *c.reopened);
        second->timerCallback();
        EXPECT_EQ (viewOf (*second), *c.reopened);
        EXPECT_EQ (storedPage (processor), c.stored);   // the processor keeps even a page it cannot show

        // The first click brings processor and panel to the same page.
        click (second->leftArrow);
        // The left arrow stores 0 even when the processor held 7 or -1.
        second->timerCallback();
        EXPECT_EQ (viewOf (*second), page0);
        EXPECT_EQ (storedPage (processor), 0);
    }
}

TEST_F (UnisonPages, TheEditorsUnisonPanelKeepsItsPageAcrossAStateRestoreAndPrepare)
{
    SKIP_WITHOUT_DISPLAY();

    // createEditorIfNeeded gives a raw pointer, held here so the editor is deleted at the end of
    // each block.
    auto openEditor = [this] { return std::unique_ptr<juce::AudioProcessorEditor> (processor.createEditorIfNeeded()); };
    auto unisonOf = [] (juce::AudioProcessorEditor& e) -> UnisonComponent& {
        auto* panel = dynamic_cast<UnisonComponent*> (
            dynamic_cast<VelmoraAudioProcessorEditor&> (e).getChildInSlot (EditorLayout::unison));
        EXPECT_NE (panel, nullptr);
        return *panel;
    };

    {
        auto editor = openEditor();
        auto& panel = unisonOf (*editor);
        EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (424, 336, 480, 112));
        EXPECT_EQ (viewOf (panel), page0);
        click (panel.rightArrow);
        panel.timerCallback();

        // The host restores a state saved on page 0 and prepares, all while
        // the editor stays open: the panel stays where the user put it.
        auto state = stateWithPage (processor, 0);
        // Restoring a page-0 state while the editor is open stores 0 but must not move the open
        // panel.
        processor.setStateInformation (state.getData(), (int) state.getSize());
        processor.prepareToPlay (44100.0, 512);
        panel.timerCallback();
        EXPECT_EQ (viewOf (panel), page1);
        // The panel shows page 1 while the processor holds 0.
        EXPECT_EQ (storedPage (processor), 0);

        // Another right-arrow click with the panel on page 1 writes 1 again, bringing the stored
        // page back in line with the view.
        click (panel.rightArrow);
        EXPECT_EQ (storedPage (processor), 1);
        // Tells the processor its editor is going before the unique_ptr deletes it.
        processor.editorBeingDeleted (editor.get());
    }

    {
        auto editor = openEditor();
        // A new editor opens on the page stored by the last click.
        EXPECT_EQ (viewOf (unisonOf (*editor)), page1);
        processor.editorBeingDeleted (editor.get());
    }
}
