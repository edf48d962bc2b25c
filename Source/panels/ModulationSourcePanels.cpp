/*
 * Builds the four modulation source panels from one base. Each panel gets a caption, a destination
 * button placed by its Source record, and a destination page of depth knobs. The two controller
 * panels also get a bar for the controller number. A timer keeps the button's toggle state, the
 * bound widgets and the page in step with the parameters.
 */
#include "ModulationSourcePanels.h"

#include "EmbeddedImages.h"

namespace
{
    // Velocity and aftertouch put the button at y 67. The controller panels put it at y 75, just
    // below the number bar, which spans y 59 to 75.
    const ModulationSourceComponent::Source velocitySource {
        "Velocity", { BinaryData::downArrow_png, BinaryData::downArrow_pngSize },
        "Specifies the destination for Velocity modulation.", { 19, 67, 18, 18 }, false
    };

    const ModulationSourceComponent::Source aftertouchSource {
        "Aftertouch", { BinaryData::downDoubleArrow_png, BinaryData::downDoubleArrow_pngSize },
        "Specifies the destination for Aftertouch modulation.", { 19, 67, 18, 18 }, false
    };

    // Only Controller 2 passes true, which gives it a separator on its right edge.
    ModulationSourceComponent::Source controllerSource (bool separator)
    {
        return { "CC#", { BinaryData::control_png, BinaryData::control_pngSize },
                 "Specifies the destination for CC modulation.", { 19, 75, 18, 18 }, separator };
    }

    DestinationPageOptions pageOptions (const ModulationSourceComponent::Source& source)
    {
        DestinationPageOptions options;
        options.buttonImage = source.buttonImage;
        options.tooltip = source.tooltip;
        options.buttonToggles = true;
        options.lfo2PulsewidthKnobX = 648;   // under its caption, unlike the envelope and LFO pages
        return options;
    }
}

//==============================================================================
ModulationSourceComponent::ModulationSourceComponent (VelmoraAudioProcessor& p, ParameterList& g,
                                                      ModulationDepths& depths, juce::AudioParameterInt* number,
                                                      const Source& source)
    : processor (&p), group (&g), controllerNumberParameter (number), destinations (depths, pageOptions (source))
{
    juce::ignoreUnused (processor, group);

    setUpCaption (caption, source.caption, { 0, 40, 56, 16 });
    addAndPlace (destinations.getButton(), source.buttonBounds);

    // Velocity and aftertouch pass no number parameter, so the bar is never set up on those
    // panels.
    if (controllerNumberParameter != nullptr)
        setUpFrameBar (controllerNumber, *controllerNumberParameter, { 1, 59, 54, 16 }, 0.0);

    destinations.setUpPage (*this, getDepthKnobLookAndFeel());

    if (source.separator)
        setSeparators ({ Edge::right });

    startPanelTimer();
}

ModulationSourceComponent::~ModulationSourceComponent()
{
    stopTimer();
    destinations.closeIfOpen();
}

void ModulationSourceComponent::timerCallback()
{
    // A click flips the button's state; on the controller panels it shows
    // again whether a controller is chosen from the next tick on.
    if (controllerNumberParameter != nullptr)
        getDestinationButton().setToggleState (controllerNumberParameter->get() != 0, juce::dontSendNotification);

    copyParametersToWidgets();   // the controller number, then the depth knobs
    destinations.refresh();
}

//==============================================================================
VelocityComponent::VelocityComponent (VelmoraAudioProcessor& p, VelocityParameters& g)
    : ModulationSourceComponent (p, g, g, nullptr, velocitySource)
{
}

// The group is passed twice: once as the parameter list and once as the modulation depths that the
// page binds.
AftertouchComponent::AftertouchComponent (VelmoraAudioProcessor& p, AftertouchParameters& g)
    : ModulationSourceComponent (p, g, g, nullptr, aftertouchSource)
{
}

// The controller panels also hand over their ccNumber parameter, which enables the number bar and
// the per-tick toggle update.
Controller1Component::Controller1Component (VelmoraAudioProcessor& p, Controller1Parameters& g)
    : ModulationSourceComponent (p, g, g, g.ccNumber, controllerSource (false))
{
}

Controller2Component::Controller2Component (VelmoraAudioProcessor& p, Controller2Parameters& g)
    : ModulationSourceComponent (p, g, g, g.ccNumber, controllerSource (true))
{
}
