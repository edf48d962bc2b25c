// How the signal-chain panels behave for a user: dragging, typing into
// captions, hovering, double-clicking, and values arriving from the host.

#include "OscillatorPanels.h"
#include "PanelTestSupport.h"
#include "SignalChainPanels.h"

#include <cmath>

using PanelTest::ParameterLog;

namespace
{
    // The six panels, built standalone on one processor.
    struct Panels : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        Oscillator1Component oscillator1 { processor, processor.oscillator1Parameters };
        Oscillator2Component oscillator2 { processor, processor.oscillator2Parameters };
        Oscillator3Component oscillator3 { processor, processor.oscillator3Parameters };
        Oscillator4Component oscillator4 { processor, processor.oscillator4Parameters };
        DriveComponent drive { processor, processor.driveParameters };
        FilterComponent filter { processor, processor.filterParameters };
        OutputComponent output { processor.outputParameters };

        // Runs every panel's timer callback once, synchronously, so a test can make all panels
        // read the processor at a known point instead of waiting for real timers.
        void tickAll()
        {
            // The explicit initializer_list converts each panel to its juce::Timer base, so the
            // loop compiles only while every panel listed derives from juce::Timer.
            for (juce::Timer* t : std::initializer_list<juce::Timer*> { &oscillator1, &oscillator2, &oscillator3,
                                                                        &oscillator4, &drive, &filter, &output })
                t->timerCallback();
        }
    };

    // A knob with its editable caption, the panel that owns them and the
    // parameter they show.
    struct CaptionedKnob
    {
        const char* name;
        juce::Timer& panel;
        CustomSlider& knob;
        CustomLabel& caption;
        int parameterId;
    };

    // Clicks into a label (a caption or a slider's text box), types the text
    // and presses return.
    void typeInto (juce::Label& label, const juce::String& text)
    {
        PanelTest::OnScreen onScreen (label);
        label.showEditor();
        // ASSERT_NE in a void helper returns from typeInto only. The caller carries on, and gtest
        // still records the failure.
        ASSERT_NE (label.getCurrentTextEditor(), nullptr);
        label.getCurrentTextEditor()->setText (text, false);
        // In JUCE, hideEditor(false) keeps the typed text, so the label commits it and notifies
        // its listeners as a return key would.
        label.hideEditor (false);
    }

    juce::MouseEvent leftButtonAt (juce::Component& c, juce::Point<float> at, juce::Point<float> down)
    {
        // The left-button modifier makes the slider treat the events as a button drag rather than
        // a hover.
        return EditorTest::mouseEventAt (c, at, down, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }
}

//==============================================================================
TEST_F (Panels, AKnobDragIsOneGestureAndADragThatChangesNothingSendsNothing)
{
    auto& level = oscillator1.level;
    level.setBounds (0, 0, 56, 40);
    ParameterLog log (processor);
    const juce::Point<float> centre (28.0f, 20.0f);

    // The drag moves up in 10-pixel steps from the knob's centre, with the down position fixed at
    // the centre. An upward drag raises the knob.
    level.mouseDown (leftButtonAt (level, centre, centre));
    level.mouseDrag (leftButtonAt (level, centre.translated (0.0f, -10.0f), centre));
    level.mouseDrag (leftButtonAt (level, centre.translated (0.0f, -20.0f), centre));
    oscillator1.timerCallback();     // a tick in the middle of the drag writes nothing
    level.mouseDrag (leftButtonAt (level, centre.translated (0.0f, -30.0f), centre));
    level.mouseUp (leftButtonAt (level, centre.translated (0.0f, -30.0f), centre));

    // At least a begin, one value and an end must have been logged before the front and back
    // checks below mean anything.
    ASSERT_GE (log.events.size(), 3u) << log.describe();
    EXPECT_EQ (log.count (ParameterLog::Kind::begin), 1);
    EXPECT_EQ (log.count (ParameterLog::Kind::end), 1);
    EXPECT_EQ (log.events.front().kind, ParameterLog::Kind::begin);
    EXPECT_EQ (log.events.back().kind, ParameterLog::Kind::end);
    // ID 9 is oscillator 1's level (IDs 0 to 9 belong to oscillator 1). Every logged value change
    // must be on it.
    EXPECT_EQ (log.count (ParameterLog::Kind::value, 9), log.valueChanges()) << "only Level is written";
    EXPECT_GT (processor.oscillator1Parameters.level->get(), 0.5f);

    log.clear();
    // A press and release with no movement changes no value, so it must open no gesture either.
    level.mouseDown (leftButtonAt (level, centre, centre));
    level.mouseUp (leftButtonAt (level, centre, centre));
    EXPECT_TRUE (log.events.empty()) << log.describe();
}

//==============================================================================
TEST_F (Panels, HoveredCaptionsShowTheValueWithTwoDecimalsAndTheirUnit)
{
    const struct { CaptionedKnob k; double value; const char* shown; } table[] = {
        { { "osc 1 pan", oscillator1, oscillator1.pan, oscillator1.labels[Oscillator1Component::panCaption], 8 }, 0.5, "0.50" },
        { { "osc 2 shape", oscillator2, oscillator2.shape, oscillator2.labels[Oscillator2Component::shapeCaption], 15 }, 0.25, "0.25" },
        { { "osc 3 transpose", oscillator3, oscillator3.transpose, oscillator3.labels[Oscillator3Component::transposeCaption], 22 }, -0.004, "0.00" },
        { { "osc 3 transpose", oscillator3, oscillator3.transpose, oscillator3.labels[Oscillator3Component::transposeCaption], 22 }, -0.01, "-0.01" },
        { { "osc 4 cutoff", oscillator4, oscillator4.cutoff, oscillator4.labels[Oscillator4Component::cutoffCaption], 28 }, 20000.0, "20000.00 Hz" },
        { { "drive gain", drive, drive.gain, drive.labels[DriveComponent::gainCaption], 31 }, 12.0, "12.00 dB" },
        { { "filter cutoff", filter, filter.cutoff, filter.labels[FilterComponent::cutoffCaption], 35 }, 1000.0, "1000.00 Hz" },
        { { "filter resonance", filter, filter.resonance, filter.labels[FilterComponent::resonanceCaption], 36 }, 0.3, "0.30" },
        { { "filter gain", filter, filter.gain, filter.labels[FilterComponent::gainCaption], 37 }, -0.0049, "0.00 dB" },
        { { "filter gain", filter, filter.gain, filter.labels[FilterComponent::gainCaption], 37 }, -0.01, "-0.01 dB" },
        { { "filter mix", filter, filter.mix, filter.labels[FilterComponent::mixCaption], 38 }, 1.0, "1.00" },
        { { "output gain", output, output.gain, output.labels[OutputComponent::gainCaption], 44 }, -100.0, "-100.00 dB" },
        { { "output gain", output, output.gain, output.labels[OutputComponent::gainCaption], 44 }, 0.004, "0.00 dB" },
    };

    for (auto& row : table)
    {
        SCOPED_TRACE (std::string (row.k.name) + " at " + std::to_string (row.value));
        auto& parameter = PanelTest::parameter (processor, row.k.parameterId);
        // Read before the host change, so the last check compares against the caption's own text
        // and not a leftover value.
        const auto ownText = row.k.caption.getText();
        PanelTest::setFromHost (parameter, row.value);

        // Over the knob, then straight onto the caption: the value stays.
        row.k.knob.isHovered = true;
        row.k.panel.timerCallback();
        // The expected strings show rounding to two decimals without a negative zero. -0.004 and
        // -0.0049 both show as 0.00, while -0.01 keeps its sign.
        EXPECT_EQ (row.k.caption.getText(), juce::String (row.shown));

        row.k.knob.isHovered = false;
        row.k.caption.isHovered = true;
        row.k.panel.timerCallback();
        EXPECT_EQ (row.k.caption.getText(), juce::String (row.shown));

        row.k.caption.isHovered = false;
        row.k.panel.timerCallback();
        EXPECT_EQ (row.k.caption.getText(), ownText);
    }
}

TEST_F (Panels, CaptionsThatAreNotEditableAreNeverChanged)
{
    // The waveform caption gets a mouse-enter event and a tick, the same hover that makes editable
    // captions show a value. The check further down shows this caption still reads "Waveform"
    // afterwards.
    oscillator1.waveform.setBounds (0, 0, 10, 10);
    oscillator1.labels[Oscillator1Component::waveformCaption].mouseEnter (EditorTest::mouseEventAt (oscillator1, {}));
    oscillator1.timerCallback();

    for (auto* caption : { &oscillator1.labels[Oscillator1Component::transposeCaption],
                           &oscillator1.labels[Oscillator1Component::waveformCaption],
                           &oscillator3.labels[Oscillator3Component::waveformCaption],
                           &drive.labels[DriveComponent::backwardCaption],
                           &filter.labels[FilterComponent::typeCaption] })
    {
        EXPECT_FALSE (caption->isEditableOnSingleClick()) << caption->getText();
        EXPECT_FALSE (caption->isEditableOnDoubleClick()) << caption->getText();
    }

    EXPECT_EQ (oscillator1.labels[Oscillator1Component::waveformCaption].getText(), "Waveform");
    EXPECT_TRUE (oscillator1.labels[Oscillator1Component::shapeCaption].isEditableOnSingleClick());
    // The shape caption keeps typed text when it loses focus, so clicking away commits the edit.
    EXPECT_FALSE (oscillator1.labels[Oscillator1Component::shapeCaption].doesLossOfFocusDiscardChanges());
}

//==============================================================================
TEST_F (Panels, TypingIntoACaptionSetsItsKnobAndParameterAsOneGesture)
{
    // Shape's range is 0 to 1, so 7 and 1e3 clamp to 1 and -5 clamps to 0.
    const struct { const char* typed; double shape; } table[] = {
        { "0.3", 0.3 },
        { "abc", 0.0 },           // no number: 0
        { "7", 1.0 },             // clamped to the end of the range
        { "0.25 word", 0.25 },    // text after the number is ignored
        { "-5", 0.0 },
        { "1e3", 1.0 },
        { "nan", 0.0 },           // reads as not-a-number: treated as no number
        { "information", 0.0 },   // reads as infinity: treated as no number
        { "  0.6", 0.6 },
    };

    auto& caption = oscillator1.labels[Oscillator1Component::shapeCaption];
    auto& shape = *processor.oscillator1Parameters.shape;
    ParameterLog log (processor);

    for (auto& row : table)
    {
        SCOPED_TRACE (row.typed);
        // Before each row the parameter goes back to 0.8, with a tick, so the knob shows 0.8 too.
        // No row expects 0.8, so every row must produce one gesture.
        shape = 0.8f;
        oscillator1.timerCallback();
        log.clear();

        typeInto (caption, row.typed);

        EXPECT_NEAR (shape.get(), row.shape, 1.0e-6);
        EXPECT_NEAR (oscillator1.shape.getValue(), row.shape, 1.0e-6);
        // ID 5 is oscillator 1's shape.
        EXPECT_TRUE (log.isOneGestureOn (5)) << log.describe();
    }

    // Typing the value the knob already has sends nothing.
    log.clear();
    // The last row left the shape at 0.6, so "0.60" matches the knob and changes nothing.
    typeInto (caption, "0.60");
    EXPECT_TRUE (log.events.empty()) << log.describe();
}

TEST_F (Panels, TypedCutoffsKeepTheirNumberAndTextWithoutOneIsTheMinimum)
{
    const struct { const char* typed; double cutoff; } table[] = {
        { "1000", 1000.0 },
        { "1000 Hz", 1000.0 },
        { "Hz", 20.0 },
        { "inf", 20.0 },
        { "99999", 20000.0 },
    };

    for (auto* knobAndCaption : { &oscillator4.labels[Oscillator4Component::cutoffCaption],
                                  &filter.labels[FilterComponent::cutoffCaption] })
    {
        // Picks the cutoff parameter that belongs to the caption under test, so one table serves
        // both panels.
        auto& cutoff = knobAndCaption == &filter.labels[FilterComponent::cutoffCaption]
                           ? *processor.filterParameters.cutoff : *processor.oscillator4Parameters.cutoff;

        for (auto& row : table)
        {
            SCOPED_TRACE (row.typed);
            cutoff = 5000.0f;
            tickAll();
            // Setting the caption's text with a synchronous notification skips the editor and goes
            // straight through the label's listener.
            knobAndCaption->setText (row.typed, juce::sendNotificationSync);
            // The tolerance scales with the expected value, because the cutoff is stored as a
            // float. 20000 allows 0.2 Hz and 20 allows 0.0002 Hz.
            EXPECT_NEAR (cutoff.get(), row.cutoff, row.cutoff * 1.0e-5);
        }
    }
}

TEST_F (Panels, ACaptionBeingEditedIsNotOverwrittenEvenWhileItsKnobIsHovered)
{
    auto& caption = oscillator1.labels[Oscillator1Component::panCaption];
    PanelTest::OnScreen onScreen (oscillator1);
    // The editor is opened directly while the panel is on screen, with text typed but not
    // committed.
    caption.showEditor();
    caption.getCurrentTextEditor()->setText ("0.4", false);
    oscillator1.pan.isHovered = true;

    oscillator1.timerCallback();
    oscillator1.timerCallback();

    ASSERT_TRUE (caption.isBeingEdited());
    // getText(true) returns the editor's contents, so this shows the two ticks did not replace the
    // typed text with the hovered knob's value.
    EXPECT_EQ (caption.getText (true), "0.4");

    caption.hideEditor (false);
    EXPECT_NEAR (processor.oscillator1Parameters.pan->get(), 0.4f, 1.0e-6);
    oscillator1.timerCallback();
    // The knob is still hovered, so after the commit the caption shows the new value with two
    // decimals.
    EXPECT_EQ (caption.getText(), "0.40");
}

//==============================================================================
TEST_F (Panels, ADoubleClickReturnsEachSliderToItsValue)
{
    const struct { const char* name; juce::Slider& slider; int id; double returned; } table[] = {
        { "osc 1 transpose", oscillator1.transpose, 1, 0.0 },
        { "osc 1 phase", oscillator1.phase, 2, 0.0 },
        { "osc 1 shape", oscillator1.shape, 5, 0.5 },
        { "osc 1 modulation", oscillator1.modulation, 7, 0.0 },
        { "osc 1 pan", oscillator1.pan, 8, 0.5 },
        { "osc 1 level", oscillator1.level, 9, 0.5 },
        { "osc 2 shape", oscillator2.shape, 15, 0.5 },
        { "osc 3 transpose", oscillator3.transpose, 22, 0.0 },
        { "osc 3 phase", oscillator3.phase, 23, 0.0 },
        { "osc 3 pan", oscillator3.pan, 24, 0.5 },
        { "osc 3 level", oscillator3.level, 25, 0.5 },
        { "osc 4 cutoff", oscillator4.cutoff, 28, 20000.0 },
        { "osc 4 pan", oscillator4.pan, 29, 0.5 },
        { "osc 4 level", oscillator4.level, 30, 0.5 },
        { "drive gain", drive.gain, 31, 0.0 },
        { "filter cutoff", filter.cutoff, 35, 20000.0 },
        { "filter resonance", filter.resonance, 36, 0.0 },
        { "filter gain", filter.gain, 37, 0.0 },
        { "filter mix", filter.mix, 38, 1.0 },
        { "output gain", output.gain, 44, 0.0 },
    };

    ParameterLog log (processor);

    for (auto& row : table)
    {
        SCOPED_TRACE (row.name);
        auto& parameter = PanelTest::parameter (processor, row.id);
        // Each parameter starts at 0.3 of its normalised range, so a double-click has something to
        // return from.
        PanelTest::setFromHost (parameter, parameter.convertFrom0to1 (0.3f));
        tickAll();
        log.clear();

        row.slider.setBounds (0, 0, 56, 40);
        row.slider.mouseDoubleClick (EditorTest::mouseEventAt (row.slider, { 28.0f, 20.0f }));

        // The tolerance comes from the expected value, so the checks on 20000 Hz cutoffs are not
        // held to the same absolute margin as those on 0.
        EXPECT_NEAR (PanelTest::plainValue (parameter), row.returned, PanelTest::tolerance (row.returned));
        EXPECT_TRUE (log.isOneGestureOn (row.id)) << log.describe();
    }
}

TEST_F (Panels, SkewedKnobsHaveTheirMidPointAtHalfTravel)
{
    // 632.455 is the square root of 20 × 20000, the geometric middle of the cutoff range that the
    // typing test shows runs from 20 to 20000.
    EXPECT_NEAR (filter.cutoff.proportionOfLengthToValue (0.5), 632.455, 0.01);
    EXPECT_NEAR (oscillator4.cutoff.proportionOfLengthToValue (0.5), 632.455, 0.01);
    EXPECT_NEAR (output.gain.proportionOfLengthToValue (0.5), 0.0, 1.0e-6);
    // In JUCE, half travel lands on min + (max - min) × 0.5^(1/skew). With 0 at half travel on a
    // span of 112 whose lower end is 100 below it, 100/112 = 0.5^(1/skew), which gives this
    // factor.
    EXPECT_NEAR (output.gain.getSkewFactor(), std::log (0.5) / std::log (100.0 / 112.0), 1.0e-4);

    // The others move evenly, in steps of 0.01.
    EXPECT_NEAR (oscillator1.transpose.proportionOfLengthToValue (0.75), 32.0, 1.0e-9);
    EXPECT_NEAR (drive.gain.proportionOfLengthToValue (0.5), 12.0, 1.0e-9);
    oscillator1.transpose.setValue (100.0, juce::dontSendNotification);
    // 100 is beyond the range, so the slider clamps it to 64.
    EXPECT_EQ (oscillator1.transpose.getValue(), 64.0);
    oscillator1.transpose.setValue (1.234, juce::dontSendNotification);
    // The 0.01 interval snaps 1.234 to 1.23.
    EXPECT_NEAR (oscillator1.transpose.getValue(), 1.23, 1.0e-9);
}

//==============================================================================
TEST_F (Panels, HostChangesShowAfterOneTickWithoutBeingWrittenBack)
{
    // Widgets that construction leaves unset take their values at the first tick.
    EXPECT_EQ (oscillator1.waveform.getSelectedItemIndex(), -1);
    EXPECT_FALSE (oscillator1.powerButton.getToggleState());
    tickAll();
    // Before the first tick the box has no selection and the power button is off. After it, the
    // box and button match the parameters, here index 2 and on.
    EXPECT_EQ (oscillator1.waveform.getSelectedItemIndex(), 2);
    EXPECT_TRUE (oscillator1.powerButton.getToggleState());

    ParameterLog log (processor);
    PanelTest::setFromHost (*processor.oscillator2Parameters.waveform, 0);
    PanelTest::setFromHost (*processor.oscillator4Parameters.filterType, 1);
    PanelTest::setFromHost (*processor.filterParameters.type, 5);
    PanelTest::setFromHost (*processor.filterParameters.oscillator4, 0);
    PanelTest::setFromHost (*processor.driveParameters.backward, 1);
    PanelTest::setFromHost (*processor.outputParameters.gain, -6.0);
    // The host writes are cleared from the log, so only what the tick itself sends is checked.
    log.clear();
    tickAll();

    EXPECT_TRUE (log.events.empty()) << log.describe();
    EXPECT_EQ (oscillator2.waveform.getSelectedItemIndex(), 0);
    EXPECT_TRUE (oscillator4.filterType.getToggleState());
    EXPECT_EQ (filter.type.getText(), "Notch 12dB");
    EXPECT_FALSE (filter.oscillator4.getToggleState()) << "the toggle shows ID 43, not 42";
    EXPECT_TRUE (filter.oscillator3.getToggleState());
    EXPECT_TRUE (drive.backward.getToggleState());
    EXPECT_NEAR (output.gain.getValue(), -6.0, 1.0e-4);
}

TEST_F (Panels, APendingComboBoxChoiceIsNotUndoneByATick)
{
    tickAll();

    // The pop-up has set the box; its notification is still on its way.
    filter.type.setSelectedItemIndex (9, juce::dontSendNotification);
    filter.timerCallback();
    EXPECT_EQ (filter.type.getSelectedItemIndex(), 9);

    ParameterLog log (processor);
    // Delivers the notification by hand. The write it makes must be one gesture on ID 34, the
    // filter type.
    filter.comboBoxChanged (&filter.type);
    EXPECT_TRUE (log.isOneGestureOn (34)) << log.describe();
    EXPECT_EQ (processor.filterParameters.type->getIndex(), 9);

    // No selection writes nothing.
    log.clear();
    // Index -1 is "no selection", and it leaves the parameter at its last choice, 9.
    filter.type.setSelectedItemIndex (-1, juce::dontSendNotification);
    filter.comboBoxChanged (&filter.type);
    EXPECT_TRUE (log.events.empty()) << log.describe();
    EXPECT_EQ (processor.filterParameters.type->getIndex(), 9);

    // A change from the host still reaches the box.
    PanelTest::setFromHost (*processor.filterParameters.type, 2);
    filter.timerCallback();
    EXPECT_EQ (filter.type.getSelectedItemIndex(), 2);
}

TEST_F (Panels, ATextBoxBeingTypedIntoIsNotOverwrittenByATick)
{
    auto& transpose = oscillator1.transpose;
    transpose.setBounds (0, 0, 56, 16);
    PanelTest::OnScreen onScreen (oscillator1);
    // The open text box counts as being typed into, so the tick must leave the slider at 0 even
    // though the host has set 12.
    transpose.showTextBox();
    PanelTest::setFromHost (*processor.oscillator1Parameters.transpose, 12.0);
    oscillator1.timerCallback();
    EXPECT_EQ (transpose.getValue(), 0.0);

    // In JUCE, hideTextBox(true) discards the edit. Only then does the next tick take the host's
    // 12.
    transpose.hideTextBox (true);
    oscillator1.timerCallback();
    EXPECT_EQ (transpose.getValue(), 12.0);
}

TEST_F (Panels, TogglesClickedByTheUserWriteTheirStateAsOneGesture)
{
    tickAll();
    ParameterLog log (processor);

    // Oscillator 4's filter type is a choice: off is "LP 6dB", on is "HP 6dB".
    oscillator4.filterType.triggerClick();
    // deliverPostedMessages must return true here, or the click never ran and the checks below
    // would test nothing.
    ASSERT_TRUE (EditorTest::deliverPostedMessages());   // a click is delivered as a message
    EXPECT_TRUE (log.isOneGestureOn (27)) << log.describe();
    EXPECT_EQ (processor.oscillator4Parameters.filterType->getIndex(), 1);
    EXPECT_TRUE (oscillator4.filterType.getToggleState());

    log.clear();
    // A second click turns the toggle off again and writes index 0 as its own gesture.
    oscillator4.filterType.triggerClick();
    ASSERT_TRUE (EditorTest::deliverPostedMessages());
    EXPECT_TRUE (log.isOneGestureOn (27)) << log.describe();
    EXPECT_EQ (processor.oscillator4Parameters.filterType->getIndex(), 0);
}

TEST_F (Panels, ABarSliderTakesTypedTextAsOneGestureAndTextWithoutANumberAsZero)
{
    const struct { const char* typed; double transpose; } table[] = {
        { "12.5", 12.5 },
        { "100", 64.0 },          // limited to the range
        { "-3.456", -3.46 },      // snapped to 0.01
        { "nan", 0.0 },
        { "information", 0.0 },
        { "inf", 0.0 },
        { "abc", 0.0 },
    };

    auto& bar = oscillator1.transpose;
    bar.setBounds (0, 0, 56, 16);
    auto& transpose = *processor.oscillator1Parameters.transpose;
    ParameterLog log (processor);

    for (auto& row : table)
    {
        SCOPED_TRACE (row.typed);
        // Before each row the parameter goes back to 30, with a tick. No row expects 30, so each
        // typed text must cause exactly one gesture on ID 1.
        transpose = 30.0f;
        oscillator1.timerCallback();
        log.clear();

        // The bar slider's first child is taken to be its text box. The ASSERT stops this test if
        // it is not a Label.
        auto* box = dynamic_cast<juce::Label*> (bar.getChildComponent (0));
        ASSERT_NE (box, nullptr);
        typeInto (*box, row.typed);

        EXPECT_NEAR (transpose.get(), row.transpose, 1.0e-5);
        EXPECT_TRUE (log.isOneGestureOn (1)) << log.describe();
    }
}
