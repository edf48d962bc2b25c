#pragma once

#include "PanelPattern.h"
#include "Parameters.h"

class VelmoraAudioProcessor;

//==============================================================================
// The drive stage: its gain, and whether it works on the filtered signal.
class DriveComponent : public EditableCaptionPanel
{
public:
    DriveComponent (VelmoraAudioProcessor&, DriveParameters&);
    ~DriveComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

    enum Caption { title, gainCaption, backwardCaption, numLabels };

private:
    VelmoraAudioProcessor* processor;
    DriveParameters* group;

public:
    CustomLabel labels[numLabels];
    CustomSlider gain;
    PanelToggle backward;
};

//==============================================================================
// The multi-mode filter: power, type, cutoff, resonance, gain, mix, key
// follow, and which oscillators feed it.
class FilterComponent : public EditableCaptionPanel
{
public:
    FilterComponent (VelmoraAudioProcessor&, FilterParameters&);
    ~FilterComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

    enum Caption { title, typeCaption, cutoffCaption, resonanceCaption, gainCaption, mixCaption, numLabels };

private:
    VelmoraAudioProcessor* processor;
    FilterParameters* group;

public:
    CustomLabel labels[numLabels];
    PanelToggle powerButton;
    juce::ComboBox type;
    CustomSlider cutoff, resonance, gain, mix;
    PanelToggle keyfollow;
    PanelToggle oscillator1, oscillator2, oscillator3, oscillator4;
};

//==============================================================================
// The output gain in decibels; its minimum, -100, is silence.
class OutputComponent : public EditableCaptionPanel
{
public:
    explicit OutputComponent (OutputParameters&);
    ~OutputComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

    enum Caption { title, gainCaption, numLabels };

private:
    OutputParameters* group;

public:
    CustomLabel labels[numLabels];
    CustomSlider gain;
};
