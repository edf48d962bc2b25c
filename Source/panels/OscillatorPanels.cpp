/*
 * Builds the four oscillator panels of the editor. Each constructor sets up its title and
 * captions, binds each control to a parameter of its group through the base's set-ups, links the
 * value-showing captions to their knobs, and starts the panel timer last. Oscillators 1 and 2
 * share one constructor and differ only in title text, title colour and group. The set-ups record
 * bindings in call order. setCopyBackOrder then reorders them for the timer's copy-back, so it has
 * to come after every set-up. It keeps the new order only when the widgets it names match the
 * count of bindings.
 */
#include "OscillatorPanels.h"

#include "EmbeddedImages.h"

//==============================================================================
ToneOscillatorComponent::ToneOscillatorComponent (VelmoraAudioProcessor& p, ToneOscillatorParameters& g,
                                                  const juce::String& titleText, juce::Colour titleColour)
    : processor (&p), group (&g)
{
    juce::ignoreUnused (processor);

    // The title spans the 576-pixel row and takes the oscillator's own colour; Oscillators 3 and 4
    // pass no colour and keep the look-and-feel's text colour.
    setUpTitle (labels[title], titleText, { 0, 8, 576, 24 }, { titleColour });
    // Transpose and phase are bars with their own text box, so their captions are plain ones, not
    // editable captions linked to a knob.
    setUpCaption (labels[transposeCaption], "Transpose", { 344, 12, 56, 16 });
    setUpCaption (labels[phaseCaption], "Phase", { 456, 12, 56, 16 });
    setUpCaption (labels[waveformCaption], "Waveform", { 8, 88, 112, 16 });
    setUpCaption (labels[waveshaperCaption], "Waveshaper", { 120, 88, 112, 16 });
    // An editable caption opens its editor on one click, and what is typed reaches the linked knob
    // through labelTextChanged.
    setUpEditableCaption (labels[shapeCaption], "Shape", { 232, 88, 56, 16 });
    setUpCaption (labels[modulatorCaption], "Modulator", { 288, 88, 112, 16 });
    setUpEditableCaption (labels[modulationCaption], "Modulation", { 400, 88, 56, 16 });
    setUpEditableCaption (labels[panCaption], "Pan", { 456, 88, 56, 16 });
    setUpEditableCaption (labels[levelCaption], "Level", { 512, 88, 56, 16 });

    setUpPowerButton (powerButton, *group->power);
    // The last argument is the value that a double-click or an Alt-click puts back: transpose and
    // phase return to 0.
    setUpBar (transpose, *group->transpose, { 400, 12, 56, 16 }, 0.0);
    setUpBar (phase, *group->phase, { 512, 12, 56, 16 }, 0.0);
    // Waveform starts with nothing selected here, while waveshaper and modulator take the
    // parameter's current index at once.
    setUpComboBox (waveform, *group->waveform, { 12, 58, 104, 20 }, InitialSelection::none);
    setUpComboBox (waveshaper, *group->waveshaper, { 124, 58, 104, 20 }, InitialSelection::fromParameter);
    // Shape, pan and level reset to 0.5, modulation to 0.
    setUpKnob (shape, *group->shape, { 232, 48, 56, 40 }, 0.5);
    setUpComboBox (modulator, *group->modulator, { 292, 58, 104, 20 }, InitialSelection::fromParameter);
    setUpKnob (modulation, *group->modulation, { 400, 48, 56, 40 }, 0.0);
    setUpKnob (pan, *group->pan, { 456, 48, 56, 40 }, 0.5);
    setUpKnob (level, *group->level, { 512, 48, 56, 40 }, 0.5);

    // While the knob or its caption is under the pointer, the caption shows the knob's parameter
    // value with two decimals in place of its own text.
    linkCaption (labels[shapeCaption], shape);
    linkCaption (labels[modulationCaption], modulation);
    linkCaption (labels[panCaption], pan);
    linkCaption (labels[levelCaption], level);

    // This order is the one used on every tick: the power state is copied before the waveform and
    // the bars.
    setCopyBackOrder ({ &powerButton, &waveform, &transpose, &phase, &waveshaper, &shape, &modulator,
                        &modulation, &pan, &level });
    // Draws a 1-pixel line over the middle half of the bottom edge; on a 576-wide panel that runs
    // from x = 144 to x = 432.
    setSeparators ({ Edge::bottom });
    // Started after every binding exists, so the first tick already finds all widgets bound.
    startPanelTimer();
}

Oscillator1Component::Oscillator1Component (VelmoraAudioProcessor& p, Oscillator1Parameters& g)
    : ToneOscillatorComponent (p, g, "Oscillator 1", juce::Colour (PanelColours::oscillator1))
{
}

Oscillator2Component::Oscillator2Component (VelmoraAudioProcessor& p, Oscillator2Parameters& g)
    : ToneOscillatorComponent (p, g, "Oscillator 2", juce::Colour (PanelColours::oscillator2))
{
}

//==============================================================================
Oscillator3Component::Oscillator3Component (VelmoraAudioProcessor& p, Oscillator3Parameters& g)
    : processor (&p), group (&g)
{
    juce::ignoreUnused (processor);

    // No colour is given, so the title keeps the default text colour.
    setUpTitle (labels[title], "Oscillator 3", { 0, 8, 352, 24 });
    setUpCaption (labels[waveformCaption], "Waveform", { 8, 88, 112, 16 });
    setUpEditableCaption (labels[transposeCaption], "Transpose", { 120, 88, 56, 16 });
    setUpEditableCaption (labels[phaseCaption], "Phase", { 176, 88, 56, 16 });
    setUpEditableCaption (labels[panCaption], "Pan", { 232, 88, 56, 16 });
    setUpEditableCaption (labels[levelCaption], "Level", { 288, 88, 56, 16 });

    setUpPowerButton (powerButton, *group->power);
    // Unlike on Oscillators 1 and 2, the waveform box shows the parameter's choice from the start.
    setUpComboBox (waveform, *group->waveform, { 12, 58, 104, 20 }, InitialSelection::fromParameter);
    setUpKnob (transpose, *group->transpose, { 120, 48, 56, 40 }, 0.0);
    setUpKnob (phase, *group->phase, { 176, 48, 56, 40 }, 0.0);
    setUpKnob (pan, *group->pan, { 232, 48, 56, 40 }, 0.5);
    setUpKnob (level, *group->level, { 288, 48, 56, 40 }, 0.5);

    // The zero band makes any value from -0.0049 to 0.0049 format as exactly 0, so a transpose of
    // -0.003 shows as 0.00.
    linkCaption (labels[transposeCaption], transpose, { {}, true });
    linkCaption (labels[phaseCaption], phase);
    linkCaption (labels[panCaption], pan);
    linkCaption (labels[levelCaption], level);

    // Set-up order puts waveform second; copy-back puts it after transpose and phase.
    setCopyBackOrder ({ &powerButton, &transpose, &phase, &waveform, &pan, &level });
    // The separator stands on the right edge, over the middle half of the panel's height.
    setSeparators ({ Edge::right });
    startPanelTimer();
}

//==============================================================================
Oscillator4Component::Oscillator4Component (VelmoraAudioProcessor& p, Oscillator4Parameters& g)
    : processor (&p), group (&g)
{
    juce::ignoreUnused (processor);

    setUpTitle (labels[title], "Oscillator 4", { 0, 8, 224, 24 });
    setUpEditableCaption (labels[cutoffCaption], "Cutoff", { 22, 88, 64, 16 });
    setUpEditableCaption (labels[panCaption], "Pan", { 93, 88, 56, 16 });
    setUpEditableCaption (labels[levelCaption], "Level", { 160, 88, 56, 16 });

    setUpPowerButton (powerButton, *group->power);

    // The picture tells which filter is chosen, so off is as bright as on.
    setUpToggle (filterType, *group->filterType, { 8, 86, 18, 18 },
                 { BinaryData::decreasingConcaveDown_png, BinaryData::decreasingConcaveDown_pngSize },
                 "Applies a low-pass or high-pass filter with a slope of 6 dB per octave.",
                 { PanelColours::toggleOn, PanelColours::toggleOn,
                   { BinaryData::increasingConcaveDown_png, BinaryData::increasingConcaveDown_pngSize } });

    // Cutoff resets to 20000 and its skew puts 632.455 at the knob's halfway point.
    setUpKnob (cutoff, *group->cutoff, { 26, 48, 56, 40 }, 20000.0, { 632.455 });
    setUpKnob (pan, *group->pan, { 93, 48, 56, 40 }, 0.5);
    setUpKnob (level, *group->level, { 160, 48, 56, 40 }, 0.5);

    // The suffix follows the two decimals, so a 1000 cutoff shows as "1000.00 Hz".
    linkCaption (labels[cutoffCaption], cutoff, { " Hz" });
    linkCaption (labels[panCaption], pan);
    linkCaption (labels[levelCaption], level);

    // With no setCopyBackOrder call, copy-back follows set-up order (power, filter type, cutoff,
    // pan, level). No separators are set, so nothing is drawn on the edges.
    startPanelTimer();
}
