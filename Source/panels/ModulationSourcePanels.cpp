#include "ModulationSourcePanels.h"

#include "EmbeddedImages.h"

namespace
{
    const ModulationSourceComponent::Source velocitySource {
        "Velocity", { BinaryData::downArrow_png, BinaryData::downArrow_pngSize },
        "Specifies the destination for Velocity modulation.", { 19, 67, 18, 18 }, false
    };

    const ModulationSourceComponent::Source aftertouchSource {
        "Aftertouch", { BinaryData::downDoubleArrow_png, BinaryData::downDoubleArrow_pngSize },
        "Specifies the destination for Aftertouch modulation.", { 19, 67, 18, 18 }, false
    };

    ModulationSourceComponent::Source controllerSource (bool separator)
    {
        return { "CC#", { BinaryData::control_png, BinaryData::control_pngSize },
                 "Specifies the destination for CC modulation.", { 19, 75, 18, 18 }, separator };
    }
}

//==============================================================================
ModulationSourceComponent::ModulationSourceComponent (VelmoraAudioProcessor& p, ParameterList& g,
                                                      ModulationDepths& d, juce::AudioParameterInt* number,
                                                      const Source& source)
    : processor (&p), group (&g), depths (&d), controllerNumberParameter (number), buttonImage (source.buttonImage)
{
    juce::ignoreUnused (processor, group);

    setUpCaption (caption, source.caption, { 0, 40, 56, 16 });

    // Dim at rest and bright under the pointer until the timer finds a depth
    // set. Its toggle state flips on every click; the controller panels'
    // timer sets it back from the controller number.
    setUpImageButton (destinationButton, source.buttonBounds, buttonImage, source.tooltip,
                      PanelColours::toggleOff, PanelColours::toggleOn, true);

    if (controllerNumberParameter != nullptr)
        setUpFrameBar (controllerNumber, *controllerNumberParameter, { 1, 59, 54, 16 }, 0.0);

    if (source.separator)
        setSeparators ({ Edge::right });

    startPanelTimer();
}

juce::AudioParameterFloat& ModulationSourceComponent::getDepthParameter (int destination) const noexcept
{
    auto* depth = depths->getDepth (destination);
    jassert (depth != nullptr);   // the performance sources have all 32
    return *depth;
}

bool ModulationSourceComponent::isRouted() const noexcept
{
    for (int d = 0; d < ModulationDestination::count; ++d)
    {
        const auto depth = getDepthParameter (d).get();

        if ((double) depth < -0.01 || depth > 0.0f)
            return true;
    }

    return false;
}

void ModulationSourceComponent::buttonClicked (juce::Button* button)
{
    PanelBase::buttonClicked (button);
}

void ModulationSourceComponent::timerCallback()
{
    if (controllerNumberParameter != nullptr)
        destinationButton.setToggleState (controllerNumberParameter->get() != 0, juce::dontSendNotification);

    copyParametersToWidgets();
    updateTint();
}

void ModulationSourceComponent::updateTint()
{
    // The images are swapped only when the look changes: the same pixels
    // every tick would cost an allocation and a repaint each time.
    const auto routed = isRouted();

    if (routed == showsRouted)
        return;

    const auto bright = makeOverlaidImage (buttonImage, PanelColours::toggleOn);
    const auto dim = makeOverlaidImage (buttonImage, PanelColours::toggleOff);
    destinationButton.setImages (routed ? bright.get() : dim.get(), bright.get());
    showsRouted = routed;
}

//==============================================================================
VelocityComponent::VelocityComponent (VelmoraAudioProcessor& p, VelocityParameters& g)
    : ModulationSourceComponent (p, g, g, nullptr, velocitySource)
{
}

AftertouchComponent::AftertouchComponent (VelmoraAudioProcessor& p, AftertouchParameters& g)
    : ModulationSourceComponent (p, g, g, nullptr, aftertouchSource)
{
}

Controller1Component::Controller1Component (VelmoraAudioProcessor& p, Controller1Parameters& g)
    : ModulationSourceComponent (p, g, g, g.ccNumber, controllerSource (false))
{
}

Controller2Component::Controller2Component (VelmoraAudioProcessor& p, Controller2Parameters& g)
    : ModulationSourceComponent (p, g, g, g.ccNumber, controllerSource (true))
{
}
