/*
 * Tests the four performance panels (glide, voicing, unison, pitch wheel) against a processor's
 * parameters. The first group passes binding tables to PanelTest::checkBindingTable to check that
 * each widget writes only the parameter with its id. The second group builds a Strip of all four
 * panels and drives sliders by typing, double-clicking and dragging, then checks the stored value,
 * the shown text and the gesture log. Panels copy parameter values into their widgets only when
 * timerCallback runs, so the tests call it directly, often through Strip::tick, at the points
 * where a refresh is meant to happen.
 */
#include "PerformancePanels.h"
#include "PanelTestSupport.h"

using PanelTest::Binding;

namespace
{
    // One processor per test; tests whose cases each need default values build their own processor
    // per case instead.
    struct PerformancePanels : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
    };

    // Turns a pointer to member into the accessor a binding row takes, returning the widget as a
    // juce::Component; member is captured by value so the lambda outlives the call.
    template <typename Panel, typename Widget>
    std::function<juce::Component& (Panel&)> widgetOf (Widget Panel::* member)
    {
        return [member] (Panel& p) -> juce::Component& { return p.*member; };
    }

    using PanelTest::textBoxOf;

    // Return reaches the text box through the message loop.
    void pressReturn (juce::Label& box)
    {
        // Return is only sent to an editor that is open; the loop then runs until the label has
        // dropped its editor, which is how the commit is seen to have finished.
        ASSERT_NE (box.getCurrentTextEditor(), nullptr);
        box.getCurrentTextEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (EditorTest::runUntil ([&box] { return box.getCurrentTextEditor() == nullptr; }));
    }

    // Types into a slider's text box as a user does: a click opens it, the
    // text replaces what it shows, and return applies it.
    void typeInto (juce::Slider& slider, const juce::String& text)
    {
        auto* box = textBoxOf (slider);
        ASSERT_NE (box, nullptr);
        // Held until the function returns, across opening the editor and pressing return.
        PanelTest::OnScreen onScreen (slider);
        slider.showTextBox();
        auto* editor = box->getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // The false passes no text-change message, so nothing reaches the slider until return
        // applies the text.
        editor->setText (text, false);
        pressReturn (*box);
    }
}

//==============================================================================
TEST_F (PerformancePanels, EachGlideWidgetWritesOnlyItsOwnParameter)
{
    GlideComponent panel (processor.glideParameters);
    // Each row gives a widget, its parameter id (199 to 203 here, in widget order) and two values,
    // which are equal in every row of this file.
    PanelTest::checkBindingTable<GlideComponent> (processor, panel, {
        { "oscillator 1", widgetOf (&GlideComponent::oscillator1), 199, 0.0, 0.0 },   // all three are on by default
        { "oscillator 2", widgetOf (&GlideComponent::oscillator2), 200, 0.0, 0.0 },
        { "oscillator 3", widgetOf (&GlideComponent::oscillator3), 201, 0.0, 0.0 },
        { "mode",         widgetOf (&GlideComponent::mode),        202, 1.0, 1.0 },   // "Legato"
        { "time",         widgetOf (&GlideComponent::time),        203, 250.0, 250.0 },
    });
}

TEST_F (PerformancePanels, EachVoicingWidgetWritesOnlyItsOwnParameter)
{
    VoicingComponent panel (processor, processor.voicingParameters);
    PanelTest::checkBindingTable<VoicingComponent> (processor, panel, {
        { "monophonic",      widgetOf (&VoicingComponent::monophonic),    204, 1.0, 1.0 },
        { "voices",          widgetOf (&VoicingComponent::voices),        205, 20.0, 20.0 },
        { "legato",          widgetOf (&VoicingComponent::legato),        206, 1.0, 1.0 },
        { "transpose",       widgetOf (&VoicingComponent::transpose),     207, -12.5, -12.5 },
        { "range of detune", widgetOf (&VoicingComponent::rangeOfDetune), 208, 3.25, 3.25 },
    });
}

TEST_F (PerformancePanels, EachUnisonSliderOnBothPagesWritesOnlyItsOwnParameter)
{
    // The 14 rows are built in a loop, because slider i is bound to parameter 209 + i; for example
    // i = 13 is oscillator 4's Width, id 222, written 0.4.
    UnisonComponent panel (processor, processor.unisonParameters);
    std::vector<Binding<UnisonComponent>> table;
    // Voices, Randomize, Width, Detune per oscillator; oscillator 4 has Voices and Width.
    const double written[] = { 5.0, 0.3, 0.4, 0.75, 5.0, 0.3, 0.4, 0.75, 5.0, 0.3, 0.4, 0.75, 5.0, 0.4 };

    // written has one entry per slider, so numSliders must not exceed its 14 entries.
    for (int i = 0; i < UnisonComponent::numSliders; ++i)
        table.push_back ({ "slider", [i] (UnisonComponent& p) -> juce::Component& { return p.sliders[(size_t) i]; },
                           209 + i, written[i], written[i] });

    PanelTest::checkBindingTable (processor, panel, table);
}

TEST_F (PerformancePanels, EachPitchWheelSliderWritesOnlyItsOwnRange)
{
    PitchwheelComponent panel (processor, processor.pitchwheelParameters);
    // The two rows write values of the opposite sign to the ranges' defaults (2 and -2 in the
    // double-click test), ids 223 and 224.
    PanelTest::checkBindingTable<PitchwheelComponent> (processor, panel, {
        { "PB +", widgetOf (&PitchwheelComponent::pbPlus),  223, -12.0, -12.0 },   // the upward range may go below 0
        { "PB -", widgetOf (&PitchwheelComponent::pbMinus), 224, 7.5, 7.5 },
    });
}

//==============================================================================
namespace
{
    // All four panels at once, laid out as in the editor.
    struct Strip
    {
        // Builds all four panels on one processor so a single tick refreshes them together.
        explicit Strip (VelmoraAudioProcessor& p)
            : glide (p.glideParameters), voicing (p, p.voicingParameters), unison (p, p.unisonParameters),
              pitchwheel (p, p.pitchwheelParameters)
        {
            // Each setBounds lays out its panel; the drag tests depend on the glide panel being
            // 184 by 112, which puts time at (117, 68, 62, 16).
            glide.setBounds (0, 0, 184, 112);
            voicing.setBounds (0, 0, 240, 112);
            unison.setBounds (0, 0, 480, 112);
            pitchwheel.setBounds (0, 0, 352, 112);
            // The first tick makes every widget show its parameter before a test acts.
            tick();
        }

        void tick()
        {
            glide.timerCallback();
            voicing.timerCallback();
            unison.timerCallback();
            pitchwheel.timerCallback();
        }

        GlideComponent glide;
        VoicingComponent voicing;
        UnisonComponent unison;
        PitchwheelComponent pitchwheel;
    };

    // A slider reached through a Strip, with its name for traces and the parameter id it writes.
    struct SliderRow
    {
        const char* name;
        std::function<juce::Slider& (Strip&)> slider;
        int parameterId;
    };

    const SliderRow timeSlider { "glide time", [] (Strip& s) -> juce::Slider& { return s.glide.time; }, 203 };
    const SliderRow voicesSlider { "voices", [] (Strip& s) -> juce::Slider& { return s.voicing.voices; }, 205 };
    const SliderRow transposeSlider { "transpose", [] (Strip& s) -> juce::Slider& { return s.voicing.transpose; }, 207 };
    const SliderRow rangeSlider { "range of detune", [] (Strip& s) -> juce::Slider& { return s.voicing.rangeOfDetune; },
                                  208 };
    const SliderRow pbPlusSlider { "PB +", [] (Strip& s) -> juce::Slider& { return s.pitchwheel.pbPlus; }, 223 };
    const SliderRow pbMinusSlider { "PB -", [] (Strip& s) -> juce::Slider& { return s.pitchwheel.pbMinus; }, 224 };

    // Index i maps to id 209 + i, the same mapping as the unison binding table.
    SliderRow unisonSlider (int index)
    {
        return { "unison", [index] (Strip& s) -> juce::Slider& { return s.unison.sliders[(size_t) index]; },
                 209 + index };
    }
}

TEST_F (PerformancePanels, TypedValuesAreReadClampedAndSnapped)
{
    // A 1 followed by 400 zeros is above the largest double, which the pbPlus case expects to be
    // read as no number.
    const juce::String hugeNumber = "1" + juce::String::repeatedString ("0", 400);

    // Each case gives the slider, the text typed, the plain value expected after return and the
    // text the box then shows; for example "+12.345" on transpose expects 12.35 and "0.333" on a
    // Detune slider expects 0.33.
    const struct
    {
        SliderRow row;
        const char* typed;
        double stored;
        const char* shown;
    } cases[] = {
        { timeSlider,       "250",       250.0,  "250.00 ms" },
        { timeSlider,       "250 ms",    250.0,  "250.00 ms" },   // the unit suffix
        { timeSlider,       "1234.5ms",  1234.5, "1234.50 ms" },
        { timeSlider,       "6000",      5000.0, "5000.00 ms" },  // beyond the top
        { timeSlider,       "-3",        0.0,    "0.00 ms" },     // beyond the bottom
        { voicesSlider,     "7.6",       8.0,    "8" },           // a fraction on a whole-number slider
        { voicesSlider,     "200",       128.0,  "128" },
        { voicesSlider,     "0",         1.0,    "1" },
        { voicesSlider,     "twelve",    1.0,    "1" },           // garbage reads as 0, clamped
        { transposeSlider,  "+12.345",   12.35,  "12.35" },
        { transposeSlider,  "-100",      -64.0,  "-64.00" },
        { rangeSlider,      "nan",       0.0,    "0.00" },
        { pbPlusSlider,     "inf",       0.0,    "0.00" },
        { pbPlusSlider,     hugeNumber.toRawUTF8(), 0.0, "0.00" },   // too long for a double: no number
        { pbMinusSlider,    "64",        64.0,   "64.00" },       // the downward range may go above 0
        { unisonSlider (0), "16.4",      16.0,   "16" },
        { unisonSlider (3), "0.333",     0.33,   "0.33" },
        { unisonSlider (13), "2",        1.0,    "1.00" },        // a hidden page's slider takes typing too
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.row.name) + " <- " + c.typed);
        // A fresh processor per case, so every case starts from defaults and the log sees only
        // this case.
        VelmoraAudioProcessor fresh;
        Strip strip (fresh);
        auto& slider = c.row.slider (strip);
        auto& p = PanelTest::parameter (fresh, c.row.parameterId);
        // True when typing should move the parameter; for example "2" on slider 13 clamps to 1.0,
        // its default, so no event may be logged.
        const auto changes = std::abs (PanelTest::plainValue (p) - c.stored) > 1.0e-6;

        PanelTest::ParameterLog log (fresh);
        typeInto (slider, c.typed);

        // The tolerance allows for the value passing through a float parameter.
        EXPECT_NEAR (PanelTest::plainValue (p), c.stored, 1.0e-3);   // as a float
        EXPECT_EQ (textBoxOf (slider)->getText(), juce::String (c.shown));

        // A change must arrive as one gesture on this id only; an unchanged value must log
        // nothing.
        if (changes)
            EXPECT_TRUE (log.isOneGestureOn (c.row.parameterId)) << log.describe();
        else
            EXPECT_TRUE (log.events.empty()) << log.describe();

        // The next tick leaves it as typed.
        strip.tick();
        // Checks the slider, not the parameter, so a tick that reverted the widget would show
        // here.
        EXPECT_NEAR (slider.getValue(), c.stored, 1.0e-3);
    }
}

// The user has typed "33" but not pressed return when the host writes 5 and the timer ticks.
TEST_F (PerformancePanels, ATextBoxBeingTypedIntoIsNotOverwrittenByTheTimer)
{
    Strip strip (processor);
    auto& slider = strip.pitchwheel.pbPlus;
    PanelTest::OnScreen onScreen (slider);
    slider.showTextBox();
    auto* editor = textBoxOf (slider)->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("33", false);

    PanelTest::setFromHost (*processor.pitchwheelParameters.pbPlus, 5.0);
    strip.tick();
    // The same editor pointer shows the tick neither closed nor reopened the text box.
    ASSERT_EQ (textBoxOf (slider)->getCurrentTextEditor(), editor);
    EXPECT_EQ (editor->getText(), "33");

    pressReturn (*textBoxOf (slider));
    // Return then commits the typed text over the host's 5.
    EXPECT_NEAR (processor.pitchwheelParameters.pbPlus->get(), 33.0, 1.0e-4);
}

TEST_F (PerformancePanels, DoubleClickReturnsEachSliderToItsDefault)
{
    const struct
    {
        SliderRow row;
        double moved, defaultValue;
    } cases[] = {
        { timeSlider, 1200.0, 0.0 },
        { voicesSlider, 30.0, 8.0 },
        { transposeSlider, 5.0, 0.0 },
        { rangeSlider, 7.0, 0.5 },
        { pbPlusSlider, 12.0, 2.0 },
        { pbMinusSlider, -12.0, -2.0 },
        { unisonSlider (0), 4.0, 1.0 },  { unisonSlider (1), 0.5, 0.0 },  { unisonSlider (2), 0.5, 1.0 },
        { unisonSlider (3), 0.5, 0.2 },  { unisonSlider (4), 4.0, 1.0 },  { unisonSlider (5), 0.5, 0.0 },
        { unisonSlider (6), 0.5, 1.0 },  { unisonSlider (7), 0.5, 0.2 },  { unisonSlider (8), 4.0, 1.0 },
        { unisonSlider (9), 0.5, 0.0 },  { unisonSlider (10), 0.5, 1.0 }, { unisonSlider (11), 0.5, 0.2 },
        { unisonSlider (12), 4.0, 1.0 }, { unisonSlider (13), 0.5, 1.0 },
    };

    // One strip for all cases; each case moves and resets only its own parameter.
    Strip strip (processor);

    for (auto& c : cases)
    {
        // The id goes into the trace because every unison row shares the name "unison".
        SCOPED_TRACE (c.row.name + std::to_string (c.row.parameterId));
        auto& slider = c.row.slider (strip);
        auto& p = PanelTest::parameter (processor, c.row.parameterId);
        PanelTest::setFromHost (p, c.moved);
        // The tick puts the moved value on the slider, so the double-click starts away from the
        // default.
        strip.tick();

        // The log starts after the host's move, so only the double-click's events are counted.
        PanelTest::ParameterLog log (processor);
        slider.mouseDoubleClick (EditorTest::mouseEventAt (slider, { 20.0f, 8.0f }));
        EXPECT_NEAR (PanelTest::plainValue (p), c.defaultValue, 1.0e-4);
        EXPECT_TRUE (log.isOneGestureOn (c.row.parameterId)) << log.describe();
    }
}

// The cases trace the skew: a quarter of the travel gives 50 ms, half gives 500, all of it 5000,
// and 400 pixels stays at the 5000 top.
TEST_F (PerformancePanels, GlideTimeDragIsSkewedToFiveHundredMillisecondsAtHalfTravel)
{
    // JUCE's full drag travel is 250 pixels.
    const struct { float pixelsUp; double milliseconds; } cases[] = {
        { 0.0f, 0.0 }, { 62.5f, 50.0 }, { 125.0f, 500.0 }, { 250.0f, 5000.0 }, { 400.0f, 5000.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.pixelsUp);
        VelmoraAudioProcessor fresh;
        Strip strip (fresh);
        auto& time = strip.glide.time;
        // The pixel counts only mean a fraction of the travel if the slider has this known layout.
        ASSERT_EQ (time.getBounds(), juce::Rectangle<int> (117, 68, 62, 16));

        // The press is at the centre of the 62 by 16 slider.
        const juce::Point<float> down { 31.0f, 8.0f };
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        time.mouseDown (EditorTest::mouseEventAt (time, down, {}, mods));
        time.mouseDrag (EditorTest::mouseEventAt (time, down.translated (0.0f, -c.pixelsUp), down, mods));
        time.mouseUp (EditorTest::mouseEventAt (time, down.translated (0.0f, -c.pixelsUp), down));

        EXPECT_NEAR (fresh.glideParameters.time->get(), c.milliseconds, 0.01);
    }
}

TEST_F (PerformancePanels, OnlyTheDetuneBarsFollowThePointer)
{
    // Pressed low on a 16-pixel bar and dragged 4 pixels up to its middle:
    // Detune takes the pointer's place on the bar (0.5); Width and Randomize
    // move by the drag alone (4 of JUCE's 250 pixels of travel: 0.02 after
    // snapping).
    const struct { SliderRow row; double start, afterDrag; } cases[] = {
        { unisonSlider (3), 0.2, 0.5 },
        { unisonSlider (11), 0.9, 0.5 },
        { unisonSlider (2), 0.2, 0.22 },
        { unisonSlider (1), 0.2, 0.22 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.row.parameterId);
        VelmoraAudioProcessor fresh;
        Strip strip (fresh);
        auto& p = PanelTest::parameter (fresh, c.row.parameterId);
        PanelTest::setFromHost (p, c.start);
        // The tick moves the bar to the start value before it is pressed.
        strip.tick();

        auto& slider = c.row.slider (strip);
        // From y = 12 to y = 8 is the 4-pixel upward drag.
        const juce::Point<float> down { 27.0f, 12.0f }, to { 27.0f, 8.0f };
        const auto mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (EditorTest::mouseEventAt (slider, down, {}, mods));
        EXPECT_NEAR (PanelTest::plainValue (p), c.start, 1.0e-4);   // a press alone moves no bar
        slider.mouseDrag (EditorTest::mouseEventAt (slider, to, down, mods));
        slider.mouseUp (EditorTest::mouseEventAt (slider, to, down));
        EXPECT_NEAR (PanelTest::plainValue (p), c.afterDrag, 1.0e-4);
    }
}

//==============================================================================
TEST_F (PerformancePanels, MonophonicSwapsVoicesForLegatoAfterOneTick)
{
    // Reads the visibility of Voices and Legato with their captions, in that order.
    VoicingComponent panel (processor, processor.voicingParameters);
    auto shared = [&panel] {
        return std::vector<bool> { panel.voicesCaption.isVisible(), panel.voices.isVisible(),
                                   panel.legatoCaption.isVisible(), panel.legato.isVisible() };
    };
    const std::vector<bool> poly { true, true, false, false }, mono { false, false, true, true };

    // All four widgets are visible until the first tick hides the Legato pair.
    EXPECT_EQ (shared(), (std::vector<bool> { true, true, true, true }));   // before the first tick
    panel.timerCallback();
    EXPECT_EQ (shared(), poly);

    // A click changes the parameter at once and the widgets at the next tick.
    PanelTest::userSets (panel.monophonic, 1.0);
    // The parameter is already on while the widgets still show the polyphonic layout.
    EXPECT_TRUE (processor.voicingParameters.monophonic->get());
    EXPECT_EQ (shared(), poly);
    panel.timerCallback();
    EXPECT_EQ (shared(), mono);

    // Automation while mono reaches the hidden Voices slider.
    PanelTest::setFromHost (*processor.voicingParameters.voices, 42.0);
    panel.timerCallback();
    // An exact compare, since 42 is a whole number of voices.
    EXPECT_EQ (panel.voices.getValue(), 42.0);

    // Automation swaps back in the same way.
    PanelTest::setFromHost (*processor.voicingParameters.monophonic, 0.0);
    panel.timerCallback();
    EXPECT_EQ (shared(), poly);
    // The toggle follows the host's value at the same tick.
    EXPECT_FALSE (panel.monophonic.getToggleState());
}
