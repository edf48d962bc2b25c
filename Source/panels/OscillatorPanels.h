#pragma once

#include "PanelPattern.h"
#include "Parameters.h"

class VelmoraAudioProcessor;

//==============================================================================
// Oscillators 1 and 2: one design, differing in title, title colour and the
// group (whose modulator choices name the other oscillators).
class ToneOscillatorComponent : public EditableCaptionPanel
{
public:
    ToneOscillatorComponent (VelmoraAudioProcessor&, ToneOscillatorParameters&, const juce::String& title,
                             juce::Colour titleColour);
    ~ToneOscillatorComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

    // Read-only access for tests and tools.
    enum Caption { title, transposeCaption, phaseCaption, waveformCaption, waveshaperCaption, shapeCaption,
                   modulatorCaption, modulationCaption, panCaption, levelCaption, numLabels };

private:
    VelmoraAudioProcessor* processor;
    ToneOscillatorParameters* group;

public:
    CustomLabel labels[numLabels];
    PanelToggle powerButton;
    PanelBarSlider transpose, phase;
    juce::ComboBox waveform, waveshaper;
    CustomSlider shape;
    juce::ComboBox modulator;
    CustomSlider modulation, pan, level;
};

class Oscillator1Component : public ToneOscillatorComponent
{
public:
    Oscillator1Component (VelmoraAudioProcessor&, Oscillator1Parameters&);
};

class Oscillator2Component : public ToneOscillatorComponent
{
public:
    Oscillator2Component (VelmoraAudioProcessor&, Oscillator2Parameters&);
};

//==============================================================================
// Oscillator 3: power, waveform, transpose, phase, pan and level.
class Oscillator3Component : public EditableCaptionPanel
{
public:
    Oscillator3Component (VelmoraAudioProcessor&, Oscillator3Parameters&);
    ~Oscillator3Component() override { stopTimer(); }   // no tick may reach the widgets as they go

    enum Caption { title, waveformCaption, transposeCaption, phaseCaption, panCaption, levelCaption, numLabels };

private:
    VelmoraAudioProcessor* processor;
    Oscillator3Parameters* group;

public:
    CustomLabel labels[numLabels];
    PanelToggle powerButton;
    CustomSlider transpose, phase;
    juce::ComboBox waveform;
    CustomSlider pan, level;
};

//==============================================================================
// Oscillator 4, the noise oscillator: power, its low- or high-pass colour
// filter with the cutoff, pan and level.
class Oscillator4Component : public EditableCaptionPanel
{
public:
    Oscillator4Component (VelmoraAudioProcessor&, Oscillator4Parameters&);
    ~Oscillator4Component() override { stopTimer(); }   // no tick may reach the widgets as they go

    enum Caption { title, cutoffCaption, panCaption, levelCaption, numLabels };

private:
    VelmoraAudioProcessor* processor;
    Oscillator4Parameters* group;

public:
    CustomLabel labels[numLabels];
    PanelToggle powerButton;
    PanelToggle filterType;   // off: low-pass, on: high-pass
    CustomSlider cutoff, pan, level;
};
