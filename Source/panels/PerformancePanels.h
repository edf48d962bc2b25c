#pragma once

#include "PanelFrame.h"
#include "Parameters.h"

#include <array>

class VelmoraAudioProcessor;

//==============================================================================
// Which of oscillators 1 to 3 glide, when (always, or only between legato
// notes) and how long the glide takes.
class GlideComponent : public PanelFrame
{
public:
    explicit GlideComponent (GlideParameters&);
    ~GlideComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

    // Half of the Time slider's drag travel is this many milliseconds.
    static constexpr double timeMidPoint = 500.0;

private:
    GlideParameters* group;

public:
    juce::Label title;
    PanelToggle oscillator1, oscillator2, oscillator3;
    juce::Label modeCaption;
    juce::ComboBox mode;
    juce::Label timeCaption;
    PanelBarSlider time;
};

//==============================================================================
// Mono or poly play, the voice count (poly) or legato (mono) in one place,
// the transpose and the range of detune.
class VoicingComponent : public PanelFrame
{
public:
    VoicingComponent (VelmoraAudioProcessor&, VoicingParameters&);
    ~VoicingComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

    // After the copy-back, shows the Voices slider in poly play and the
    // Legato toggle in mono play, whoever switched the mode.
    void timerCallback() override;

private:
    VelmoraAudioProcessor* processor;
    VoicingParameters* group;

public:
    juce::Label title;
    juce::Label monophonicCaption;
    PanelToggle monophonic;
    juce::Label voicesCaption;
    PanelBarSlider voices;
    juce::Label legatoCaption;
    PanelToggle legato;
    juce::Label transposeCaption;
    PanelBarSlider transpose;
    juce::Label rangeOfDetuneCaption;
    PanelBarSlider rangeOfDetune;
};

//==============================================================================
// The unison settings of the four oscillators, two at a time: page 0 shows
// oscillators 1 and 2, page 1 oscillators 3 and 4. The processor keeps the
// page, so that a reopened editor shows the page it was left on.
class UnisonComponent : public PanelFrame
{
public:
    UnisonComponent (VelmoraAudioProcessor&, UnisonParameters&);
    ~UnisonComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

    void resized() override;
    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    // Sliders in parameter order: Voices, Randomize, Width and Detune of
    // oscillators 1, 2 and 3, then Voices and Width of oscillator 4.
    static constexpr int numSliders = 14;
    // Two groups of four places; page 1 reuses the places of page 0.
    static constexpr int numPlaces = 8;

private:
    void showPage();

    VelmoraAudioProcessor* processor;
    UnisonParameters* group;

public:
    juce::Label title;
    juce::Label heading1, heading2;
    std::array<juce::Label, numPlaces> captions;
    std::array<PanelBarSlider, numSliders> sliders;
    PanelToggle rightArrow, leftArrow;

private:
    int displayPage = 0;
    bool displayPageApplied = false;
};

//==============================================================================
// The pitch wheel's upward and downward bend ranges. Its title heads the whole
// controller strip, over the modulation-source panels the editor lays on the
// right-hand part of this panel.
class PitchwheelComponent : public PanelFrame
{
public:
    PitchwheelComponent (VelmoraAudioProcessor&, PitchwheelParameters&);
    ~PitchwheelComponent() override { stopTimer(); }   // no tick may reach the widgets as they go

private:
    VelmoraAudioProcessor* processor;
    PitchwheelParameters* group;

public:
    juce::Label title;
    juce::Label pbPlusCaption;
    PanelBarSlider pbPlus;
    juce::Label pbMinusCaption;
    PanelBarSlider pbMinus;
};
