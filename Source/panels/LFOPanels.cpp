/*
 * Builds an LFO panel from one parameter group and keeps it in step through a timer. On each tick
 * the timer copies parameter values into widgets, swaps the free-running and tempo-synced rate and
 * fade-in controls, refreshes the destination page and updates the captions. The reset point knob
 * and the amplitude type box live on a separate page, which openResetPointCallOut fills and shows
 * in a call-out. Both call-outs are closed in the destructor. LFO 1 and LFO 2 differ only in their
 * title and separators.
 */
#include "LFOPanels.h"

#include "EmbeddedImages.h"

#include <limits>

namespace
{
    // The waveform index at which the pulse width caption reads "Glide" instead of "Pulsewidth".
    constexpr int randomWaveform = 5;
    constexpr juce::uint32 resetPointTextBoxOutline = 0x01001700;

    // The page size fits what the call-out places on it: the amplitude box ends at x 172 and the
    // reset point knob at y 80.
    const juce::Rectangle<int> resetPointPageBounds { 0, 0, 184, 88 };

    // Both LFOs use the up arrow image, and the tooltip names the panel, for example "Specifies
    // the destination for LFO 1 modulation.".
    DestinationPageOptions destinationOptions (const juce::String& title)
    {
        DestinationPageOptions options;
        options.buttonImage = { BinaryData::upArrow_png, BinaryData::upArrow_pngSize };
        options.tooltip = "Specifies the destination for " + title + " modulation.";
        return options;
    }

    // Typed into a note-value caption: an exact name, or nothing at all.
    double valueOrNothing (std::optional<double> value)
    {
        // An unrecognised name gives NaN, so the caption receives no usable number instead of a
        // made-up value.
        return value.value_or (std::numeric_limits<double>::quiet_NaN());
    }
}

//==============================================================================
LFOComponent::LFOComponent (VelmoraAudioProcessor& p, LFOParameters& g, const juce::String& titleText)
    : processor (&p), group (&g), destinations (g, destinationOptions (titleText))
{
    juce::ignoreUnused (processor);

    setUpTitle (labels[title], titleText, { 0, 8, 128, 24 });
    setUpCaption (labels[waveformCaption], "Waveform", { 8, 88, 112, 16 });
    setUpEditableCaption (labels[pulsewidthCaption], "Pulsewidth", { 8, 168, 56, 16 });
    setUpEditableCaption (labels[frequencyCaption], "Frequency", { 8, 240, 56, 16 });
    // The plain and synced frequency captions share one place, and applySynchronisation shows only
    // one of them.
    setUpEditableCaption (labels[syncedFrequencyCaption], "Frequency", { 8, 240, 56, 16 });
    setUpEditableCaption (labels[fadeInCaption], "Fade In", { 4, 312, 64, 16 });
    setUpEditableCaption (labels[syncedFadeInCaption], "Fade In", { 8, 312, 56, 16 });
    setUpEditableCaption (labels[levelCaption], "Level", { 64, 240, 56, 16 });
    // These two stand on the Reset Point page, which places them when it opens.
    setUpCaption (labels[resetPointCaption], "Reset Point", {});
    setUpCaption (labels[amplitudeCaption], "Amplitude", {});

    setUpPowerButton (powerButton, *group->power, { 8, 11, 18, 18 });
    setUpComboBox (waveform, *group->waveform, { 12, 58, 104, 20 }, InitialSelection::fromParameter);

    setUpKnob (pulsewidth, *group->pulsewidth, { 8, 128, 56, 40 }, 0.5);
    // The plain and synced knobs of each pair take the same bounds and the same parameter, so both
    // follow one value; only the one that is shown differs.
    setUpKnob (frequency, *group->frequency, { 8, 200, 56, 40 }, frequencyDoubleClickValue, { 10.0 });
    frequency.setTextValueSuffix (" Hz");
    // The middle of the note-value knob is where "1/4" begins.
    setUpKnob (syncedFrequency, *group->frequency, { 8, 200, 56, 40 }, frequencyDoubleClickValue, { 51.72 });
    setUpKnob (fadeIn, *group->fadeIn, { 8, 272, 56, 40 }, 0.0, { 1000.0 });
    fadeIn.setTextValueSuffix (" ms");
    setUpKnob (syncedFadeIn, *group->fadeIn, { 8, 272, 56, 40 }, 0.0);
    setUpKnob (level, *group->level, { 64, 200, 56, 40 }, 0.5);

    setUpToggle (synchronize, *group->synchronize, { 65, 310, 18, 18 },
                 { BinaryData::quarternote_png, BinaryData::quarternote_pngSize },
                 "When on, the LFO synchronizes with the BPM.");
    setUpToggle (reset, *group->reset, { 83, 310, 18, 18 }, { BinaryData::reset_png, BinaryData::reset_pngSize },
                 "When on, the LFO phase is reset when the input signal exceeds the threshold.");

    addAndPlace (destinations.getButton(), { 102, 11, 18, 18 });
    setUpImageButton (resetPointButton, { 101, 310, 18, 18 }, { BinaryData::upArrow_png, BinaryData::upArrow_pngSize },
                      "Specify the reset position and amplitude type.",
                      PanelColours::toggleOff, PanelColours::toggleOn, false);

    // The Reset Point page's knob carries its own value text box.
    resetPoint.setLookAndFeel (&getSliderLookAndFeel());
    // The knob runs from 0 to 1 in steps of 0.01. It starts from the parameter's current value
    // without sending a notification, and bindSlider below binds it to the parameter.
    resetPoint.setRange (0.0, 1.0, 0.01);
    resetPoint.setValue ((double) group->resetPoint->get(), juce::dontSendNotification);
    setUpTextBox (resetPoint, 56, 16);
    // A double click, or a single click with Alt held, returns the knob to 0.
    resetPoint.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    resetPoint.setColour (juce::Slider::thumbColourId, juce::Colour (PanelColours::knobThumb));
    resetPoint.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (PanelColours::text));
    resetPoint.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (PanelColours::knobOutline));
    resetPoint.setColour (juce::Slider::textBoxTextColourId, juce::Colour (PanelColours::text));
    resetPoint.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (PanelColours::textBoxBackground));
    resetPoint.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (resetPointTextBoxOutline));
    bindSlider (resetPoint, *group->resetPoint);

    // Like the two page captions, the amplitude type box gets no bounds here, because the call-out
    // page places it.
    setUpComboBoxOnPage (amplitudeType, *group->amplitudeType, InitialSelection::fromParameter);
    destinations.setUpPage (*this, getDepthKnobLookAndFeel());

    linkCaption (labels[pulsewidthCaption], pulsewidth);
    linkCaption (labels[frequencyCaption], frequency, { " Hz" });
    // Each synced caption takes a hover test, a formatter that names the note value, and a parser
    // that turns a typed name back into a value.
    linkCaption (labels[syncedFrequencyCaption], syncedFrequency, [this] { return syncedFrequency.isHovered; },
                 NoteValueNames::ofRate,
                 [] (const juce::String& text) { return valueOrNothing (NoteValueNames::rateOfName (text)); });
    linkCaption (labels[fadeInCaption], fadeIn, { " ms" });
    linkCaption (labels[syncedFadeInCaption], syncedFadeIn, [this] { return syncedFadeIn.isHovered; },
                 NoteValueNames::ofFadeIn,
                 [] (const juce::String& text) { return valueOrNothing (NoteValueNames::fadeInOfName (text)); });
    linkCaption (labels[levelCaption], level);

    // This is the order in which the timer copies parameters into widgets; the destination page's
    // depth knobs are appended after these.
    std::vector<const juce::Component*> copyBackOrder { &powerButton, &waveform, &pulsewidth, &frequency,
                                                        &syncedFrequency, &fadeIn, &syncedFadeIn, &level,
                                                        &synchronize, &reset, &resetPoint, &amplitudeType };
    const auto knobs = destinations.getKnobs();
    copyBackOrder.insert (copyBackOrder.end(), knobs.begin(), knobs.end());
    setCopyBackOrder (copyBackOrder);
    startPanelTimer();
}

LFOComponent::~LFOComponent()
{
    // The timer is stopped first. Then both call-outs are closed if open, since each shows a page
    // that is a member of this panel.
    stopTimer();
    destinations.closeIfOpen();
    resetPointCallOut.closeIfOpen();
}

void LFOComponent::resized()
{
    EditableCaptionPanel::resized();
    // After the base layout, the pulse width text and the sync swap are applied at once. The first
    // frame then shows "Glide" or "Pulsewidth" and only one control of each synced pair, before
    // any timer tick.
    updatePulsewidthCaptionText();
    labels[pulsewidthCaption].setText (pulsewidthCaptionText(), juce::dontSendNotification);
    applySynchronisation();
}

const juce::String& LFOComponent::pulsewidthCaptionText() const
{
    // "Random" glides between its values; the same knob sets the glide time.
    return group->waveform->getIndex() == randomWaveform ? glideText : pulsewidthText;
}

void LFOComponent::updatePulsewidthCaptionText()
{
    // Ticks set only the caption's own text; resized also writes that text straight into the
    // label.
    setCaptionOwnText (labels[pulsewidthCaption], pulsewidthCaptionText());
}

void LFOComponent::applySynchronisation()
{
    // The sync flag picks the visible pair: off shows the Hz and ms controls, on shows the
    // note-value controls, each with its caption.
    const bool synced = group->synchronize->get();

    setWidgetVisible (labels[fadeInCaption], ! synced);
    setWidgetVisible (fadeIn, ! synced);
    setWidgetVisible (labels[syncedFadeInCaption], synced);
    setWidgetVisible (syncedFadeIn, synced);
    setWidgetVisible (labels[frequencyCaption], ! synced);
    setWidgetVisible (frequency, ! synced);
    setWidgetVisible (labels[syncedFrequencyCaption], synced);
    setWidgetVisible (syncedFrequency, synced);
}

void LFOComponent::timerCallback()
{
    // The bound widgets (the depth knobs last), the swap of the synchronised
    // sliders, the destination button's tint, then the captions.
    copyParametersToWidgets();
    applySynchronisation();
    destinations.refresh();
    updatePulsewidthCaptionText();
    updateHoveredCaptions();
}

void LFOComponent::buttonClicked (juce::Button* button)
{
    // Only the reset point button is handled here; every other button goes to the base panel.
    if (button == &resetPointButton)
        openResetPointCallOut();
    else
        EditableCaptionPanel::buttonClicked (button);
}

void LFOComponent::openResetPointCallOut()
{
    // The box is modal: a click outside it closes it, and it is never opened
    // twice around the one page.
    if (resetPointCallOut.isOpen())
        return;

    // Bounds are in page coordinates and are set again on every open; addAndMakeVisible then makes
    // the four widgets children of the page.
    labels[resetPointCaption].setBounds (8, 8, 56, 16);
    resetPoint.setBounds (8, 24, 56, 56);
    labels[amplitudeCaption].setBounds (64, 8, 112, 16);
    amplitudeType.setBounds (68, 24, 104, 20);

    resetPointPage.addAndMakeVisible (labels[resetPointCaption]);
    resetPointPage.addAndMakeVisible (resetPoint);
    resetPointPage.addAndMakeVisible (labels[amplitudeCaption]);
    resetPointPage.addAndMakeVisible (amplitudeType);

    // The call-out shows the 184 by 88 page, anchored to the reset point button's bounds on
    // screen.
    resetPointCallOut.open (resetPointPage, resetPointPageBounds, resetPointButton.getScreenBounds());
}

//==============================================================================
LFO1Component::LFO1Component (VelmoraAudioProcessor& p, LFO1Parameters& g)
    : LFOComponent (p, g, "LFO 1")
{
    // The short line between the two LFO panels is this panel's right edge.
    setSeparators ({ Edge::right, Edge::left });
}

// LFO 2 sets no separators of its own; the line between the two panels belongs to LFO 1.
LFO2Component::LFO2Component (VelmoraAudioProcessor& p, LFO2Parameters& g)
    : LFOComponent (p, g, "LFO 2")
{
}
