#pragma once

#include "PanelPattern.h"
#include "Parameters.h"

class VelmoraAudioProcessor;

//==============================================================================
// The lower right corner: the instrument's name, the host tempo, a row of
// coloured squares, the about box and ">> Init", which returns every
// parameter to its declared default.
class InformationComponent : public PanelBase
{
public:
    InformationComponent (VelmoraAudioProcessor&,
                          Oscillator1Parameters&, Oscillator2Parameters&, Oscillator3Parameters&,
                          Oscillator4Parameters&, DriveParameters&, FilterParameters&, OutputParameters&,
                          GlideParameters&, VoicingParameters&, UnisonParameters&, PitchwheelParameters&,
                          VelocityParameters&, AftertouchParameters&, Controller1Parameters&,
                          Controller2Parameters&, Envelope1Parameters&, Envelope2Parameters&,
                          LFO1Parameters&, LFO2Parameters&);
    ~InformationComponent() override;

    void paint (juce::Graphics&) override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    // Every parameter to its declared default, group by group in ID order,
    // each change as one gesture; then the program name is emptied and the
    // host asked to refresh.
    void initialise();

    // The open about box, if any.
    juce::AlertWindow* getAboutBox() const noexcept { return aboutBox.getComponent(); }

    // "120.00 BPM".
    static juce::String getTempoText (float bpm);

private:
    void openAboutBox();
    void showTempo (float bpm);

    float shownTempo = 0.0f;   // the tempo the readout's text was made from

    VelmoraAudioProcessor* processor;
    Oscillator1Parameters* oscillator1;
    Oscillator2Parameters* oscillator2;
    Oscillator3Parameters* oscillator3;
    Oscillator4Parameters* oscillator4;
    DriveParameters* drive;
    FilterParameters* filter;
    OutputParameters* output;
    GlideParameters* glide;
    VoicingParameters* voicing;
    UnisonParameters* unison;
    PitchwheelParameters* pitchwheel;
    VelocityParameters* velocity;
    AftertouchParameters* aftertouch;
    Controller1Parameters* controller1;
    Controller2Parameters* controller2;
    Envelope1Parameters* envelope1;
    Envelope2Parameters* envelope2;
    LFO1Parameters* lfo1;
    LFO2Parameters* lfo2;

    juce::Component::SafePointer<juce::AlertWindow> aboutBox;

public:
    juce::TextButton initButton;
    juce::Label subtitle, title;
    PanelToggle aboutButton;
    juce::Label tempoReadout;
};
