#pragma once

#include "DestinationPage.h"
#include "PanelFrame.h"
#include "Parameters.h"

class VelmoraAudioProcessor;

//==============================================================================
// The four performance sources of the modulation matrix at the right end of
// the lower strip: velocity, aftertouch and the two MIDI controllers. Each
// shows a caption and the button of its destination page, which routes the
// source to any of the 32 destinations; the controller panels add the
// controller number. The button is bright while any of the source's depths is
// set; on the controller panels it is toggled on while a controller number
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

    ~ModulationSourceComponent() override;

    void timerCallback() override;

protected:
    // controllerNumber is null on the velocity and aftertouch panels.
    ModulationSourceComponent (VelmoraAudioProcessor&, ParameterList& group, ModulationDepths& depths,
                               juce::AudioParameterInt* controllerNumber, const Source&);

private:
    VelmoraAudioProcessor* processor;
    ParameterList* group;
    juce::AudioParameterInt* controllerNumberParameter;

public:
    juce::Label caption;
    PanelBarSlider controllerNumber;   // a child only on the controller panels
    DestinationPage destinations;      // holds the destination button

    juce::DrawableButton& getDestinationButton() noexcept { return destinations.getButton(); }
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
