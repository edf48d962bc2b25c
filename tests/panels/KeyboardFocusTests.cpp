// The keyboard in the editor: only text being typed into a caption or a
// slider's text box takes it, and the on-screen keyboard once clicked (its
// computer-key notes). No button, combo box or slider takes the focus, by a
// click or by focus traversal, where Return or Space would press it or open
// its list; and text typed into a widget that the timer hides is dropped,
// never written.

#include "PanelTestSupport.h"
#include "PluginEditor.h"

#include <set>

namespace
{
    using PanelTest::textBoxOf;

    struct KeyboardFocus : public PanelTest::EditorFixture {};

    juce::String describe (juce::Component& c)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            return "button '" + button->getTooltip() + button->getButtonText() + "'";

        if (auto* label = dynamic_cast<juce::Label*> (&c))
            return "label '" + label->getText() + "'"
                   + (dynamic_cast<juce::Slider*> (c.getParentComponent()) != nullptr ? " (a slider's text box)" : "");

        if (dynamic_cast<juce::ComboBox*> (&c) != nullptr)
            return "combo box";

        if (dynamic_cast<juce::Slider*> (&c) != nullptr)
            return "slider";

        if (dynamic_cast<juce::MidiKeyboardComponent*> (&c) != nullptr)
            return "on-screen keyboard";

        return "component";
    }

    void collect (juce::Component& c, std::vector<juce::Component*>& out, std::set<juce::Component*>& seen)
    {
        if (! seen.insert (&c).second)
            return;

        out.push_back (&c);

        for (auto* child : c.getChildren())
            collect (*child, out, seen);
    }
}

TEST_F (KeyboardFocus, NothingInTheEditorOrOnItsPagesTakesTheKeyboardFocus)
{
    // The editor's tree, then each panel's pages: the bound widgets the tree
    // does not hold, with the components they stand on.
    std::vector<juce::Component*> components;
    std::set<juce::Component*> seen;
    collect (*editor, components, seen);

    for (int slot = 0; slot <= EditorLayout::information; ++slot)
        if (auto* panel = dynamic_cast<PanelBase*> (editor->getChildInSlot ((EditorLayout::Slot) slot)))
            for (auto [widget, parameter] : panel->getBoundWidgets())
                collect (*widget->getTopLevelComponent(), components, seen);

    int buttons = 0;

    for (auto* c : components)
    {
        const auto where = editor->isParentOf (c) ? " at " + editor->getLocalArea (c, c->getLocalBounds()).toString()
                                                  : juce::String (" on a page");
        // The on-screen keyboard keeps JUCE's own: clicked, it takes the
        // focus and plays notes from the computer's letter keys.
        if (dynamic_cast<juce::MidiKeyboardComponent*> (c) != nullptr)
        {
            EXPECT_TRUE (c->getWantsKeyboardFocus()) << describe (*c);
            continue;
        }

        EXPECT_FALSE (c->getWantsKeyboardFocus()) << describe (*c) << where;

        // Nor, clicked, do they hand it to another.
        if (dynamic_cast<juce::Button*> (c) != nullptr || dynamic_cast<juce::ComboBox*> (c) != nullptr
            || dynamic_cast<juce::Slider*> (c) != nullptr)
        {
            EXPECT_FALSE (c->getMouseClickGrabsKeyboardFocus()) << describe (*c) << where;
        }

        buttons += dynamic_cast<juce::Button*> (c) != nullptr ? 1 : 0;
    }

    // Every power, routing and page button, the destination buttons, the
    // arrows, Init and About.
    EXPECT_GE (buttons, 40);
}

TEST_F (KeyboardFocus, TextTypedIntoAWidgetThatTheTimerHidesIsDroppedAndTheNextKeysDoNothing)
{
    auto& lfo1 = panel<LFO1Component> (EditorLayout::lfo1);
    auto& voicing = panel<VoicingComponent> (EditorLayout::voicing);
    auto& unison = panel<UnisonComponent> (EditorLayout::unison);

    const struct
    {
        const char* what;
        PanelBase& panel;
        juce::Label* box;              // the caption or text box typed into
        const char* typed;             // text it would write, confirmed
        std::function<void()> hide;    // what has the panel's timer hide it
    } cases[] = {
        { "LFO 1's note-value Frequency caption, swapped as the host turns sync off",
          lfo1, &lfo1.labels[LFOComponent::syncedFrequencyCaption], "1/16",
          [&] { PanelTest::setFromHost (*processor.lfo1Parameters.synchronize, 0.0); } },
        { "the Voices text box, hidden as the host turns mono on",
          voicing, textBoxOf (voicing.voices), "3",
          [&] { PanelTest::setFromHost (*processor.voicingParameters.monophonic, 1.0); } },
        // Pressed without a click (a screen reader's press), which would first
        // have confirmed the text.
        { "oscillator 1's unison Width text box, hidden as the page turns",
          unison, textBoxOf (unison.sliders[2]), "0.5",
          [&] { unison.rightArrow.triggerClick(); ASSERT_TRUE (EditorTest::deliverPostedMessages()); } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_NE (c.box, nullptr);

        PanelTest::OnScreen onScreen (*c.box);
        c.panel.stopTimer();   // ticked by hand from here: the hide comes where the test looks
        c.box->showEditor();
        ASSERT_NE (c.box->getCurrentTextEditor(), nullptr);
        c.box->getCurrentTextEditor()->setText (c.typed, false);

        c.hide();
        PanelTest::ParameterLog log (processor);
        const auto before = EditorTest::parameterValues (processor);
        c.panel.timerCallback();

        EXPECT_FALSE (c.box->isBeingEdited());
        EXPECT_TRUE (log.events.empty()) << log.describe();
        EXPECT_EQ (EditorTest::parameterValues (processor), before);

        // Return and Space, as the window hands keys to whatever holds the focus.
        for (auto key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
            c.panel.getPeer()->handleKeyPress (juce::KeyPress (key));

        EXPECT_TRUE (log.events.empty()) << log.describe();
        EXPECT_EQ (EditorTest::parameterValues (processor), before);
    }
}
