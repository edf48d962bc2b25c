/*
 * Builds the drive, filter and output panels. Each constructor follows the same steps in the same
 * order. It binds each widget to one parameter of its group and places it at fixed pixel bounds.
 * It then links editable captions to their knobs with a unit suffix, sets the panel's separator
 * edges, and starts the panel timer. The timer starts only after every widget and caption link
 * exists, and each destructor in the header stops it again.
 */
#include "SignalChainPanels.h"

#include "EmbeddedImages.h"

namespace
{
    // 632.455 is the square root of 20 × 20000 = 400000. A knob centred there splits the range
    // into two spans of equal ratio: 20 to 632 and 632 to 20000, each about 31.6 times.
    constexpr double cutoffMidPoint = 632.455;   // the geometric middle of 20 Hz to 20 kHz
}

//==============================================================================
DriveComponent::DriveComponent (VelmoraAudioProcessor& p, DriveParameters& g)
    : processor (&p), group (&g)
{
    juce::ignoreUnused (processor);

    // Bounds are x, y, width and height in panel pixels. Each knob is 40 high and its caption sits
    // right beneath it: 128 + 40 = 168 here.
    setUpTitle (labels[title], "Drive", { 0, 8, 72, 24 });
    setUpEditableCaption (labels[gainCaption], "Gain", { 8, 168, 56, 16 });
    setUpCaption (labels[backwardCaption], "Backward", { 8, 240, 56, 16 });

    // The 0.0 matches the catalogue default of Drive | Gain.
    setUpKnob (gain, *group->gain, { 8, 128, 56, 40 }, 0.0);
    // x 27 centres the 18-pixel toggle under the 56-wide Backward caption at x 8: 8 + (56 − 18) /
    // 2 = 27.
    setUpToggle (backward, *group->backward, { 27, 211, 18, 18 },
                 { BinaryData::rightArrow_png, BinaryData::rightArrow_pngSize },
                 "When on, drive processing is performed on the filtered signal.");

    linkCaption (labels[gainCaption], gain, { " dB" });

    setSeparators ({ Edge::right, Edge::left });
    startPanelTimer();
}

//==============================================================================
FilterComponent::FilterComponent (VelmoraAudioProcessor& p, FilterParameters& g)
    : processor (&p), group (&g)
{
    juce::ignoreUnused (processor);

    // The title's box reaches past the panel's right edge.
    setUpTitle (labels[title], "Filter", { 8, 8, 128, 24 });
    setUpCaption (labels[typeCaption], "Type", { 8, 88, 112, 16 });
    setUpEditableCaption (labels[cutoffCaption], "Cutoff", { 4, 168, 64, 16 });
    setUpEditableCaption (labels[resonanceCaption], "Resonance", { 8, 240, 56, 16 });
    setUpEditableCaption (labels[gainCaption], "Gain", { 8, 312, 56, 16 });
    setUpEditableCaption (labels[mixCaption], "Mix", { 64, 240, 56, 16 });

    // y 11 centres the 18-pixel button in the 24-high title box at y 8: 8 + (24 − 18) / 2 = 11.
    // The button sits over the title's left end.
    setUpPowerButton (powerButton, *group->power, { 8, 11, 18, 18 });
    // The combo box is centred under the Type caption: 8 + (112 − 104) / 2 = 12.
    setUpComboBox (type, *group->type, { 12, 58, 104, 20 }, InitialSelection::fromParameter);
    // 20000.0 matches the catalogue default of Filter | Cutoff, the top of its 20 to 20000 range.
    // The next three knobs likewise pass the catalogue defaults of Resonance, Gain and Mix.
    setUpKnob (cutoff, *group->cutoff, { 8, 128, 56, 40 }, 20000.0, { cutoffMidPoint });
    setUpKnob (resonance, *group->resonance, { 8, 200, 56, 40 }, 0.0);
    setUpKnob (gain, *group->gain, { 8, 272, 56, 40 }, 0.0);
    setUpKnob (mix, *group->mix, { 64, 200, 56, 40 }, 1.0);

    // Lies over the last 3 pixels of the Cutoff caption.
    setUpToggle (keyfollow, *group->keyfollow, { 65, 166, 18, 18 },
                 { BinaryData::keyboard_png, BinaryData::keyboard_pngSize },
                 "When on, the cutoff point follows the note number.");

    // One funnel image serves all four routing toggles, and only the on colour differs.
    // Oscillators 1 and 2 light in their own panel colours, and 3 and 4 in the generic toggle
    // colour.
    const Image funnel { BinaryData::filter_png, BinaryData::filter_pngSize };
    const struct { PanelToggle& toggle; juce::AudioParameterBool* parameter; juce::Rectangle<int> bounds;
                   const char* tooltip; juce::Colour on; } routing[] = {
        { oscillator1, group->oscillator1, { 65, 292, 18, 18 }, "When on, routes Oscillator 1 to the Filter.",
          juce::Colour (PanelColours::oscillator1) },
        { oscillator2, group->oscillator2, { 83, 292, 18, 18 }, "When on, routes Oscillator 2 to the Filter.",
          juce::Colour (PanelColours::oscillator2) },
        { oscillator3, group->oscillator3, { 101, 292, 18, 18 }, "When on, routes Oscillator 3 to the Filter.",
          PanelColours::toggleOn },
        { oscillator4, group->oscillator4, { 65, 310, 18, 18 }, "When on, routes Oscillator 4 to the Filter.",
          PanelColours::toggleOn },
    };

    // Toggles are 18 pixels wide on an 18-pixel pitch. Oscillators 1 to 3 abut in a row at y 292,
    // and oscillator 4 starts a second row at y 310, beside the Gain caption.
    for (auto& r : routing)
        setUpToggle (r.toggle, *r.parameter, r.bounds, funnel, r.tooltip, { PanelColours::toggleOff, r.on });

    linkCaption (labels[cutoffCaption], cutoff, { " Hz" });
    linkCaption (labels[resonanceCaption], resonance);
    linkCaption (labels[gainCaption], gain, { " dB", true });
    linkCaption (labels[mixCaption], mix);

    // The list names each control of the panel once, captions excepted, with the power and routing
    // toggles ahead of the type box and the knobs.
    setCopyBackOrder ({ &powerButton, &oscillator1, &oscillator2, &oscillator3, &oscillator4, &keyfollow, &type,
                        &cutoff, &resonance, &gain, &mix });
    setSeparators ({ Edge::right });
    startPanelTimer();
}

//==============================================================================
OutputComponent::OutputComponent (OutputParameters& g)
    : group (&g)
{
    setUpTitle (labels[title], "Output", { 0, 8, 72, 24 });
    setUpEditableCaption (labels[gainCaption], "Gain", { 8, 204, 56, 16 });

    // 0 dB at the middle of the travel; the knob does not take the parameter's own skew.
    setUpKnob (gain, *group->gain, { 8, 164, 56, 40 }, 0.0, { 0.0 });

    linkCaption (labels[gainCaption], gain, { " dB", true });

    setSeparators ({ Edge::right });
    startPanelTimer();
}
