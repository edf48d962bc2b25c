#pragma once

#include "DestinationPage.h"
#include "PanelPattern.h"
#include "Parameters.h"

class VelmoraAudioProcessor;

//==============================================================================
// An envelope: power, sensitivity, the four stages as vertical sliders, the
// level, and the call-out of the envelope's modulation depths. Envelopes 1
// and 2 differ in their texts, their separator, the fonts of their depth page
// and where the destination button stands in the stacking order.
class EnvelopeComponent : public EditableCaptionPanel
{
public:
    ~EnvelopeComponent() override;

    void timerCallback() override;

    enum Caption { title, sensitivityCaption, attackCaption, decayCaption, sustainCaption, releaseCaption,
                   levelCaption, numLabels };

protected:
    struct Look
    {
        juce::String title;
        juce::String destinationTooltip;
        bool smallOscillatorTitles;   // the depth page's first two group titles at 13, not 14
        bool destinationButtonLast;   // added after the sliders, not after the power button
        bool bottomSeparator;
    };

    EnvelopeComponent (VelmoraAudioProcessor&, EnvelopeParameters&, const Look&);

private:
    // Attack, decay, sustain and release: linear sliders filled from the bottom.
    void setUpStageSlider (CustomSlider&, juce::AudioParameterFloat&, juce::Rectangle<int> bounds,
                           double doubleClickValue, bool timeSkew);

    VelmoraAudioProcessor* processor;
    EnvelopeParameters* group;

public:
    CustomLabel labels[numLabels];
    PanelToggle powerButton;
    CustomSlider sensitivity, attack, decay, sustain, release, level;
    DestinationPage destinations;
};

class Envelope1Component : public EnvelopeComponent
{
public:
    Envelope1Component (VelmoraAudioProcessor&, Envelope1Parameters&);
};

class Envelope2Component : public EnvelopeComponent
{
public:
    Envelope2Component (VelmoraAudioProcessor&, Envelope2Parameters&);
};
