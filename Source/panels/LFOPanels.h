#pragma once

#include "DestinationPage.h"
#include "NoteValueSliders.h"
#include "PanelPattern.h"
#include "Parameters.h"

class VelmoraAudioProcessor;

//==============================================================================
// An LFO: power, waveform, pulse width (the glide time of "Random"), rate,
// fade-in, level, tempo sync, phase reset with its reset point and amplitude
// type (on a call-out page of their own), and the destinations it modulates.
//
// While the LFO follows the host tempo, the rate and fade-in are shown as note
// values: plain knobs and note-value sliders, bound to the same parameters,
// share each place, and the timer shows whichever pair the sync setting asks
// for.
class LFOComponent : public EditableCaptionPanel
{
public:
    LFOComponent (VelmoraAudioProcessor&, LFOParameters&, const juce::String& title);
    ~LFOComponent() override;

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    // The Reset Point call-out's box while it is open or closing, else nullptr.
    juce::CallOutBox* getResetPointCallOut() const noexcept { return resetPointCallOut.getBox(); }

    enum Caption { title, waveformCaption, pulsewidthCaption, frequencyCaption, syncedFrequencyCaption,
                   fadeInCaption, syncedFadeInCaption, levelCaption, resetPointCaption, amplitudeCaption,
                   numLabels };

    static constexpr double frequencyDoubleClickValue = 51.7303734;

private:
    void applySynchronisation();
    const juce::String& pulsewidthCaptionText() const;
    void updatePulsewidthCaptionText();
    void openResetPointCallOut();

    VelmoraAudioProcessor* processor;
    LFOParameters* group;

    // The pulse width caption's two texts, made once rather than on every tick.
    const juce::String glideText { "Glide" }, pulsewidthText { "Pulsewidth" };

public:
    CustomLabel labels[numLabels];
    PanelToggle powerButton;
    DestinationPage destinations;   // its button, and the page of depth knobs
    juce::ComboBox waveform;
    CustomSlider pulsewidth;
    CustomSlider frequency;
    StringToValueSlider syncedFrequency;
    CustomSlider fadeIn;
    StringToValueSliderForFadeIn syncedFadeIn;
    CustomSlider level;
    PanelToggle synchronize;
    PanelToggle reset;
    PanelToggle resetPointButton;
    juce::Component resetPointPage;
    juce::Slider resetPoint { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
    juce::ComboBox amplitudeType;

private:
    PanelCallOut resetPointCallOut;
};

class LFO1Component : public LFOComponent
{
public:
    LFO1Component (VelmoraAudioProcessor&, LFO1Parameters&);
};

class LFO2Component : public LFOComponent
{
public:
    LFO2Component (VelmoraAudioProcessor&, LFO2Parameters&);
};
