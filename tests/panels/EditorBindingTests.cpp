// The whole editor: every one of the 355 parameters has the widgets that edit
// it. Widgets are found by walking the editor's component tree and each
// panel's pages, and a widget counts as bound to a parameter when a user's
// edit of it writes that parameter and nothing else.

#include "PanelTestSupport.h"
#include "PluginEditor.h"

#include <iostream>
#include <map>
#include <set>

namespace
{
    // Which panel edits a parameter: the section before " | " (settings) or
    // the source before " > " (depths) of its display name.
    const std::map<juce::String, EditorLayout::Slot> panelOfSection {
        { "Oscillator 1", EditorLayout::oscillator1 }, { "Oscillator 2", EditorLayout::oscillator2 },
        { "Oscillator 3", EditorLayout::oscillator3 }, { "Oscillator 4", EditorLayout::oscillator4 },
        { "Drive", EditorLayout::drive },              { "Filter", EditorLayout::filter },
        { "Output", EditorLayout::output },            { "Envelope 1", EditorLayout::envelope1 },
        { "Envelope 2", EditorLayout::envelope2 },     { "LFO 1", EditorLayout::lfo1 },
        { "LFO 2", EditorLayout::lfo2 },               { "Glide", EditorLayout::glide },
        { "Voicing", EditorLayout::voicing },          { "Unison", EditorLayout::unison },
        { "Controller", EditorLayout::pitchwheel },    { "Velocity", EditorLayout::velocity },
        { "Aftertouch", EditorLayout::aftertouch },    { "Controller 1", EditorLayout::controller1 },
        { "Controller 2", EditorLayout::controller2 },
    };

    const char* const panelNames[] = {
        "oscillator 1", "oscillator 2", "oscillator 3", "oscillator 4", "drive", "filter", "output",
        "envelope 1", "envelope 2", "LFO 1", "LFO 2", "glide", "voicing", "unison", "pitch wheel",
        "velocity", "aftertouch", "controller 1", "controller 2", "information",
    };

    std::optional<EditorLayout::Slot> panelOf (const juce::String& parameterName)
    {
        for (auto* separator : { " | ", " > " })
        {
            if (parameterName.contains (separator))
            {
                const auto found = panelOfSection.find (parameterName.upToFirstOccurrenceOf (separator, false, false));
                return found != panelOfSection.end() ? std::optional (found->second) : std::nullopt;
            }
        }

        return std::nullopt;
    }

    // The parameters that have two controls: the LFOs' rate and fade-in, each
    // as a knob and as a note value.
    int expectedWidgetCount (const juce::String& parameterName)
    {
        for (auto* twice : { "LFO 1 | Frequency", "LFO 1 | Fade In", "LFO 2 | Frequency", "LFO 2 | Fade In" })
            if (parameterName == twice)
                return 2;

        return 1;
    }

    struct Widget
    {
        juce::Component* component;
        EditorLayout::Slot panel;
        bool onPage;   // on a page the panel shows in a pop-up, not in the editor itself

        juce::String describe() const
        {
            auto kind = dynamic_cast<juce::Slider*> (component) != nullptr     ? "slider"
                        : dynamic_cast<juce::ComboBox*> (component) != nullptr ? "combo box"
                                                                                : "button";
            auto text = juce::String (panelNames[panel]) + (onPage ? " page " : " ") + kind;
            return component->getBounds().isEmpty() ? text : text + " at " + component->getBounds().toString();
        }
    };

    void collect (juce::Component& c, EditorLayout::Slot panel, bool onPage, std::vector<Widget>& out,
                  std::set<juce::Component*>& seen)
    {
        if (! seen.insert (&c).second)
            return;

        if (dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr
            || dynamic_cast<juce::Button*> (&c) != nullptr)
        {
            out.push_back ({ &c, panel, onPage });
            return;   // a slider's text box and a combo box's label are part of it
        }

        for (auto* child : c.getChildren())
            collect (*child, panel, onPage, out, seen);
    }

    // Widgets of the panels in the editor, then those of their pages: the
    // panel's bound widgets that the editor's tree does not hold, with the
    // components they stand on.
    std::vector<Widget> collectWidgets (VelmoraAudioProcessorEditor& editor)
    {
        std::vector<Widget> widgets;
        std::set<juce::Component*> seen;

        for (int slot = 0; slot <= EditorLayout::information; ++slot)
            if (auto* panel = editor.getChildInSlot ((EditorLayout::Slot) slot))
                collect (*panel, (EditorLayout::Slot) slot, false, widgets, seen);

        for (int slot = 0; slot <= EditorLayout::information; ++slot)
            if (auto* panel = dynamic_cast<PanelBase*> (editor.getChildInSlot ((EditorLayout::Slot) slot)))
                for (auto [widget, parameter] : panel->getBoundWidgets())
                    collect (*widget->getTopLevelComponent(), (EditorLayout::Slot) slot, true, widgets, seen);

        return widgets;
    }

    // A widget that does something other than write a parameter when
    // clicked (opens a page, resets everything, turns a page) is not driven.
    bool isDrivable (const Widget& w, VelmoraAudioProcessorEditor& editor)
    {
        if (dynamic_cast<juce::Button*> (w.component) == nullptr)
            return true;

        auto* panel = dynamic_cast<PanelBase*> (editor.getChildInSlot (w.panel));
        return panel != nullptr && panel->getParameterOf (*w.component) != nullptr;
    }

    // Drives the widget to a value other than the one it shows; returns the
    // IDs of the parameters written, then puts the old value back.
    std::set<int> parametersWrittenBy (juce::Component& widget, PanelTest::ParameterLog& log)
    {
        const auto before = PanelTest::shownValue (widget);
        auto other = 1.0 - before;

        if (auto* slider = dynamic_cast<juce::Slider*> (&widget))
            other = before != slider->getMaximum() ? slider->getMaximum() : slider->getMinimum();
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&widget))
            other = before != 0.0 ? 0.0 : (double) box->getNumItems() - 1.0;

        log.clear();
        PanelTest::userSets (widget, other);

        std::set<int> written;

        for (auto& e : log.events)
            if (e.kind == PanelTest::ParameterLog::Kind::value)
                written.insert (e.id);

        PanelTest::userSets (widget, before);
        return written;
    }
}

TEST (EditorBindings, EveryParameterHasTheWidgetsThatEditIt)
{
    VelmoraAudioProcessor processor;
    std::unique_ptr<VelmoraAudioProcessorEditor> editor (
        dynamic_cast<VelmoraAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);

    // Closed as a host closes it, whichever way the test ends.
    struct Closer
    {
        std::unique_ptr<VelmoraAudioProcessorEditor>& editor;
        ~Closer() { EditorTest::closeEditor (editor); }
    } closer { editor };

    // Toggles show their parameters from the first tick on.
    for (int slot = 0; slot <= EditorLayout::information; ++slot)
        if (auto* timer = dynamic_cast<juce::Timer*> (editor->getChildInSlot ((EditorLayout::Slot) slot)))
            timer->timerCallback();

    std::map<int, std::vector<Widget>> widgetsOf;
    PanelTest::ParameterLog log (processor);

    for (auto& widget : collectWidgets (*editor))
    {
        if (! isDrivable (widget, *editor))
            continue;

        const auto written = parametersWrittenBy (*widget.component, log);
        EXPECT_LE (written.size(), 1u) << widget.describe() << " writes more than one parameter";

        if (written.size() == 1)
            widgetsOf[*written.begin()].push_back (widget);
    }

    ASSERT_EQ (processor.getParameters().size(), 355);

    std::map<juce::String, int> awaited;   // panels not in this editor yet: parameters waiting for them
    int covered = 0;
    std::cout << "parameter | widgets bound to it\n";

    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);

        const auto id = ranged->getParameterID().getIntValue();
        const auto name = ranged->getName (100);
        const auto panel = panelOf (name);
        ASSERT_TRUE (panel.has_value()) << name;

        auto& widgets = widgetsOf[id];
        juce::StringArray where;

        for (auto& w : widgets)
        {
            where.add (w.describe());
            EXPECT_EQ (w.panel, *panel) << name << " is edited on another section's panel";
        }

        if (editor->getChildInSlot (*panel) == nullptr)
        {
            // Expected to be covered once that panel is merged in.
            ++awaited[panelNames[*panel]];
            where.add ("(none yet: the " + juce::String (panelNames[*panel]) + " panel is not in the editor)");
        }
        else
        {
            EXPECT_EQ ((int) widgets.size(), expectedWidgetCount (name)) << id << " " << name << ": " << where.joinIntoString ("; ");
            covered += widgets.empty() ? 0 : 1;
        }

        std::cout << id << " " << name << " | " << (where.isEmpty() ? juce::String ("NONE") : where.joinIntoString ("; ")) << "\n";
    }

    std::cout << covered << " of " << processor.getParameters().size() << " parameters have their widgets";

    for (auto& [panelName, count] : awaited)
        std::cout << "; " << count << " await the " << panelName << " panel";

    std::cout << std::endl;
}
