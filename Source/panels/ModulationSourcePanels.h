#pragma once

#include "PanelFrame.h"
#include "Parameters.h"

class VelmoraAudioProcessor;

//==============================================================================
// The four performance sources of the modulation matrix at the right end of
// the lower strip: velocity, aftertouch and the two MIDI controllers. Each
// shows a caption and a destination button; the controller panels add the
// controller number. The button is bright while any of the source's 32 depths
// is set; on the controller panels it is toggled on while a controller number
// other than 0 is chosen.
class ModulationSourceComponent : public PanelFrame
{
public:
    // What tells the four panels apart.
    struct Source
    {
        juce::String caption;
        PanelImage buttonImage;
        juce::String tooltip;
        juce::Rectangle<int> buttonBounds;
        bool separator = false;
    };

    void buttonClicked (juce::Button*) override;
    void timerCallback() override;

    // Whether any depth of the source counts as set: below -0.01 (compared in
    // double precision) or above 0.
    bool isRouted() const noexcept;

    // The depth parameter of destination d (0..31).
    juce::AudioParameterFloat& getDepthParameter (int destination) const noexcept;

protected:
    // controllerNumber is null on the velocity and aftertouch panels.
    ModulationSourceComponent (VelmoraAudioProcessor&, ParameterList& group, ModulationDepths& depths,
                               juce::AudioParameterInt* controllerNumber, const Source&);

private:
    void updateTint();

    VelmoraAudioProcessor* processor;
    ParameterList* group;
    ModulationDepths* depths;
    juce::AudioParameterInt* controllerNumberParameter;
    PanelImage buttonImage;
    bool showsRouted = false;   // the look the button's images give now

public:
    juce::Label caption;
    PanelBarSlider controllerNumber;   // a child only on the controller panels
    PanelToggle destinationButton;
};

//==============================================================================
class VelocityComponent : public ModulationSourceComponent
{
public:
    VelocityComponent (VelmoraAudioProcessor&, VelocityParameters&);
};

class AftertouchComponent : public ModulationSourceComponent
{
public:
    AftertouchComponent (VelmoraAudioProcessor&, AftertouchParameters&);
};

class Controller1Component : public ModulationSourceComponent
{
public:
    Controller1Component (VelmoraAudioProcessor&, Controller1Parameters&);
};

class Controller2Component : public ModulationSourceComponent
{
public:
    Controller2Component (VelmoraAudioProcessor&, Controller2Parameters&);
};
