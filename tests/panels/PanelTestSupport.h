#pragma once

#include "EditorTestSupport.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace PanelTest
{
    // Everything the host hears about parameters, in order: value changes and
    // the beginnings and ends of change gestures.
    class ParameterLog : private juce::AudioProcessorParameter::Listener
    {
    public:
        enum class Kind { begin, value, end };

        struct Event
        {
            Kind kind;
            int id;   // the parameter ID as a number
        };

        explicit ParameterLog (juce::AudioProcessor& p) : processor (p)
        {
            for (auto* parameter : processor.getParameters())
                parameter->addListener (this);
        }

        ~ParameterLog() override
        {
            for (auto* parameter : processor.getParameters())
                parameter->removeListener (this);
        }

        std::vector<Event> events;

        void clear() { events.clear(); }

        int count (Kind kind, int id = -1) const
        {
            int n = 0;

            for (auto& e : events)
                if (e.kind == kind && (id < 0 || e.id == id))
                    ++n;

            return n;
        }

        int valueChanges() const { return count (Kind::value); }

        // True when the log holds exactly begin, value, end on one parameter.
        bool isOneGestureOn (int id) const
        {
            return events.size() == 3 && events[0].kind == Kind::begin && events[1].kind == Kind::value
                   && events[2].kind == Kind::end && events[0].id == id && events[1].id == id && events[2].id == id;
        }

        std::string describe() const
        {
            std::string s;

            for (auto& e : events)
                s += (e.kind == Kind::begin ? "begin " : e.kind == Kind::end ? "end " : "value ")
                     + std::to_string (e.id) + "; ";

            return s;
        }

    private:
        int idOf (int index) const
        {
            if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]))
                return p->getParameterID().getIntValue();

            return -1;
        }

        void parameterValueChanged (int index, float) override { events.push_back ({ Kind::value, idOf (index) }); }

        void parameterGestureChanged (int index, bool starting) override
        {
            events.push_back ({ starting ? Kind::begin : Kind::end, idOf (index) });
        }

        juce::AudioProcessor& processor;
    };

    inline juce::RangedAudioParameter& parameter (VelmoraAudioProcessor& processor, int id)
    {
        for (auto* p : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                if (ranged->getParameterID().getIntValue() == id)
                    return *ranged;

        throw std::runtime_error ("no parameter " + std::to_string (id));
    }

    // The parameter's value in its own terms: float or int value, bool as
    // 0 or 1, choice index.
    inline double plainValue (juce::RangedAudioParameter& p)
    {
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (&p))
            return (double) f->get();

        return (double) p.convertFrom0to1 (p.getValue());
    }

    // JUCE keeps a float parameter's value through its normalised form.
    inline double tolerance (double expected) { return 1.0e-4 * juce::jmax (1.0, std::abs (expected)); }

    // Sets a parameter as the host (automation, state restore) would.
    inline void setFromHost (juce::RangedAudioParameter& p, double plain)
    {
        p.setValueNotifyingHost (p.convertTo0to1 ((float) plain));
    }

    // Drives a widget as a user edit reaches the panel: the value, choice
    // index or toggle state, with a synchronous notification.
    inline void userSets (juce::Component& widget, double value)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&widget))
            slider->setValue (value, juce::sendNotificationSync);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&widget))
            box->setSelectedItemIndex ((int) value, juce::sendNotificationSync);
        else if (auto* button = dynamic_cast<juce::Button*> (&widget))
            button->setToggleState (value >= 0.5, juce::sendNotificationSync);
        else
            FAIL() << "not a bound widget";
    }

    // What a widget shows: slider value, selected index, toggle state.
    inline double shownValue (juce::Component& widget)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (&widget))
            return slider->getValue();

        if (auto* box = dynamic_cast<juce::ComboBox*> (&widget))
            return (double) box->getSelectedItemIndex();

        if (auto* button = dynamic_cast<juce::Button*> (&widget))
            return button->getToggleState() ? 1.0 : 0.0;

        ADD_FAILURE() << "not a bound widget";
        return -1.0;
    }

    // Puts the standalone panel holding a widget on screen for as long as it
    // lives, the way the editor's window holds it, and shows the page the
    // widget is on (and the widget, if its page hides it), as a user switches
    // to it: the text editor a click into a
    // caption opens takes the keyboard focus, which only a component on
    // screen can have. Holds the screen lock the other window-opening tests take.
    class OnScreen
    {
    public:
        explicit OnScreen (juce::Component& widget) : panel (*widget.getTopLevelComponent())
        {
            for (auto* c = &widget; c != nullptr && c != &panel; c = c->getParentComponent())
                if (! c->isVisible())
                    hiddenPages.push_back (c);

            for (auto* page : hiddenPages)
                page->setVisible (true);

            EXPECT_TRUE (EditorTest::showOnDesktop (panel, panel.getPosition())) << "the panel's window never showed";
        }

        ~OnScreen()
        {
            panel.removeFromDesktop();

            for (auto* page : hiddenPages)
                page->setVisible (false);
        }

        OnScreen (const OnScreen&) = delete;
        OnScreen& operator= (const OnScreen&) = delete;

    private:
        EditorTest::ScreenLock lock;
        juce::Component& panel;
        std::vector<juce::Component*> hiddenPages;
    };

    // The label a slider shows its value in and takes typed text in.
    inline juce::Label* textBoxOf (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // One row of a panel's binding table.
    template <typename Panel>
    struct Binding
    {
        const char* name;
        std::function<juce::Component& (Panel&)> widget;
        int parameterId;
        double written;    // what the user sets
        double readBack;   // what the parameter then holds
    };

    // Every widget written with notification changes exactly its own parameter,
    // once, inside one gesture; writing the same value again sends nothing;
    // a value set from the host shows after one tick and is not written back.
    template <typename Panel>
    void checkBindingTable (VelmoraAudioProcessor& processor, Panel& panel, const std::vector<Binding<Panel>>& table)
    {
        ParameterLog log (processor);
        panel.timerCallback();   // toggles and unselected boxes take their values

        for (auto& row : table)
        {
            SCOPED_TRACE (row.name);
            auto& widget = row.widget (panel);
            auto& p = parameter (processor, row.parameterId);

            log.clear();
            userSets (widget, row.written);
            EXPECT_TRUE (log.isOneGestureOn (row.parameterId)) << log.describe();
            EXPECT_NEAR (plainValue (p), row.readBack, tolerance (row.readBack));

            log.clear();
            userSets (widget, row.written);
            panel.timerCallback();
            EXPECT_TRUE (log.events.empty()) << log.describe();

            // From the host: the default comes back into the widget, and the
            // tick writes nothing.
            const auto def = (double) p.convertFrom0to1 (p.getDefaultValue());
            setFromHost (p, def);
            log.clear();
            panel.timerCallback();
            EXPECT_TRUE (log.events.empty()) << log.describe();
            EXPECT_NEAR (shownValue (widget), def, tolerance (def));
        }
    }

    // One tick of every panel of the editor, as their timers would give.
    inline void tickEveryPanel (VelmoraAudioProcessorEditor& editor, int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            for (int slot = 0; slot < EditorLayout::numSlots; ++slot)
                if (auto* panel = dynamic_cast<PanelBase*> (editor.getChildInSlot ((EditorLayout::Slot) slot)))
                    panel->timerCallback();
    }

    // The white overlay's alpha of a destination button's image at rest and
    // under the pointer: 0.8 bright, 0.4 dim; -1 without an image.
    inline float overlayAlpha (const juce::Drawable* image)
    {
        auto* drawable = dynamic_cast<const juce::DrawableImage*> (image);
        return drawable != nullptr ? drawable->getOverlayColour().getFloatAlpha() : -1.0f;
    }

    inline float restingAlpha (juce::DrawableButton& button) { return overlayAlpha (button.getNormalImage()); }
    inline float overAlpha (juce::DrawableButton& button) { return overlayAlpha (button.getOverImage()); }

    // A processor with its editor open (not on the screen), and its panels by slot.
    struct EditorFixture : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        std::unique_ptr<VelmoraAudioProcessorEditor> editor {
            dynamic_cast<VelmoraAudioProcessorEditor*> (processor.createEditorIfNeeded()) };

        void TearDown() override { EditorTest::closeEditor (editor); }

        template <typename Panel>
        Panel& panel (EditorLayout::Slot slot)
        {
            auto* p = dynamic_cast<Panel*> (editor->getChildInSlot (slot));
            EXPECT_NE (p, nullptr);
            return *p;
        }
    };
}
