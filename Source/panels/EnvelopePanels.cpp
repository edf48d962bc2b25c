/*
 * Builds the envelope panels. EnvelopeComponent places the title, six captions, the power button,
 * four stage sliders, two knobs and the destination button, in the way its Look selects, and binds
 * each control to its parameter. Its copy-back order ends with the destination page's depth knobs.
 * On each timer tick it copies parameters to widgets, then refreshes the destination button's
 * tint, then updates hovered captions. The destructor stops the timer before closing the call-out.
 * The two concrete panels differ only in the Look they pass.
 */
#include "EnvelopePanels.h"

#include "EmbeddedImages.h"

namespace
{
    // The time stages' sliders put 1000 ms at half their travel.
    constexpr double stageMidPointMs = 1000.0;

    // Background colour of the stage sliders; the track itself is drawn in the text colour.
    constexpr juce::uint32 stageTrack = 0x109f9f9f;   // the faint track

    // Uses the up-arrow glyph for the button. Group titles stay at the default 14 except
    // oscillators 1 and 2, which drop to 13 when asked.
    DestinationPageOptions destinationOptions (const juce::String& tooltip, bool smallOscillatorTitles)
    {
        DestinationPageOptions options;
        options.buttonImage = { BinaryData::upArrow_png, BinaryData::upArrow_pngSize };
        options.tooltip = tooltip;

        if (smallOscillatorTitles)
        {
            options.groupTitleFontHeights[DestinationGroup::oscillator1] = 13.0f;
            options.groupTitleFontHeights[DestinationGroup::oscillator2] = 13.0f;
        }

        return options;
    }
}

//==============================================================================
EnvelopeComponent::EnvelopeComponent (VelmoraAudioProcessor& p, EnvelopeParameters& g, const Look& look)
    : processor (&p), group (&g),
      destinations (g, destinationOptions (look.destinationTooltip, look.smallOscillatorTitles))
{
    juce::ignoreUnused (processor);

    // Bounds are in panel pixels. The captions line up at y 144 under their controls.
    setUpTitle (labels[title], look.title, { 0, 8, 352, 24 });
    setUpEditableCaption (labels[sensitivityCaption], "Sensitivity", { 8, 144, 56, 16 });
    setUpEditableCaption (labels[attackCaption], "Attack", { 60, 144, 64, 16 });
    setUpEditableCaption (labels[decayCaption], "Decay", { 116, 144, 64, 16 });
    setUpEditableCaption (labels[sustainCaption], "Sustain", { 176, 144, 56, 16 });
    setUpEditableCaption (labels[releaseCaption], "Release", { 228, 144, 64, 16 });
    setUpEditableCaption (labels[levelCaption], "Level", { 288, 144, 56, 16 });

    setUpPowerButton (powerButton, *group->power, { 8, 11, 18, 18 });

    const juce::Rectangle<int> destinationButtonBounds { 326, 11, 18, 18 };

    // The button has the same bounds either way; the Look only chooses whether it is added before
    // or after the six controls.
    if (! look.destinationButtonLast)
        addAndPlace (destinations.getButton(), destinationButtonBounds);

    // Sensitivity and level are knobs; their last argument is 0.5 and 1.0.
    setUpKnob (sensitivity, *group->sensitivity, { 8, 104, 56, 40 }, 0.5);
    // Attack, decay and release use the time skew and reset to 0. Sustain stays linear and resets
    // to 1.
    setUpStageSlider (attack, *group->attack, { 64, 48, 56, 96 }, 0.0, true);
    setUpStageSlider (decay, *group->decay, { 120, 48, 56, 96 }, 0.0, true);
    setUpStageSlider (sustain, *group->sustain, { 176, 48, 56, 96 }, 1.0, false);
    setUpStageSlider (release, *group->release, { 232, 48, 56, 96 }, 0.0, true);
    setUpKnob (level, *group->level, { 288, 104, 56, 40 }, 1.0);

    if (look.destinationButtonLast)
        addAndPlace (destinations.getButton(), destinationButtonBounds);

    // Binds the depth knobs to this panel. This must run before getKnobs is read below, so they
    // join the copy-back order.
    destinations.setUpPage (*this, getDepthKnobLookAndFeel());

    linkCaption (labels[sensitivityCaption], sensitivity);
    linkCaption (labels[attackCaption], attack, { " ms" });
    linkCaption (labels[decayCaption], decay, { " ms" });
    linkCaption (labels[sustainCaption], sustain);
    linkCaption (labels[releaseCaption], release, { " ms" });
    linkCaption (labels[levelCaption], level);

    // The panel's own controls come first and the depth knobs after, so each tick copies the depth
    // knobs last.
    std::vector<const juce::Component*> copyBackOrder { &powerButton, &attack, &decay, &sustain, &release,
                                                        &sensitivity, &level };
    const auto knobs = destinations.getKnobs();
    copyBackOrder.insert (copyBackOrder.end(), knobs.begin(), knobs.end());
    setCopyBackOrder (copyBackOrder);

    if (look.bottomSeparator)
        setSeparators ({ Edge::bottom });

    // Started last, once every binding and the copy-back order are in place.
    startPanelTimer();
}

EnvelopeComponent::~EnvelopeComponent()
{
    // Stopped first, so no timerCallback reaches destinations while the call-out is being closed.
    stopTimer();
    destinations.closeIfOpen();
}

void EnvelopeComponent::setUpStageSlider (CustomSlider& slider, juce::AudioParameterFloat& parameter,
                                          juce::Rectangle<int> bounds, double doubleClickValue, bool timeSkew)
{
    slider.setLookAndFeel (&getSliderLookAndFeel());
    slider.setSliderStyle (juce::Slider::LinearVertical);
    const auto& range = parameter.getNormalisableRange();
    // The slider copies the parameter's range, stepped in 0.01, and starts at its value without a
    // notification.
    slider.setRange (range.start, range.end, 0.01);
    slider.setValue (parameter.get(), juce::dontSendNotification);

    // Only the time stages are skewed; sustain keeps linear travel.
    if (timeSkew)
        slider.setSkewFactorFromMidPoint (stageMidPointMs);

    // No text box: the values appear through the captions linked in the constructor, with " ms" on
    // the time stages.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 56, 16);
    // Alt-double-click returns the slider to the value given for its stage.
    slider.setDoubleClickReturnValue (true, doubleClickValue, juce::ModifierKeys::altModifier);
    slider.setColour (juce::Slider::thumbColourId, juce::Colour (PanelColours::knobThumb));
    slider.setColour (juce::Slider::backgroundColourId, juce::Colour (stageTrack));
    slider.setColour (juce::Slider::trackColourId, juce::Colour (PanelColours::text));
    // Bound before it is added, like the other controls.
    bindSlider (slider, parameter);
    addAndPlace (slider, bounds);
}

void EnvelopeComponent::timerCallback()
{
    // The bound widgets (the depth knobs last), then the button's tint, then
    // the hovered captions.
    copyParametersToWidgets();
    destinations.refresh();
    updateHoveredCaptions();
}

//==============================================================================
Envelope1Component::Envelope1Component (VelmoraAudioProcessor& p, Envelope1Parameters& g)
    : EnvelopeComponent (p, g, { "Output Envelope", "Specifies the destination for Output Envelope modulation.",
                                 true, false, true })
{
}

// Passes the opposite Look flags from Envelope1Component and its own title and tooltip.
Envelope2Component::Envelope2Component (VelmoraAudioProcessor& p, Envelope2Parameters& g)
    : EnvelopeComponent (p, g, { "Envelope 2", "Specifies the destination for Envelope 2 modulation.",
                                 false, true, false })
{
}
