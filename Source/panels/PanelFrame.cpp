/*
 * Adds the frame panels' two set-ups on top of the base's: bar sliders whose text box defaults to
 * 64 x 16, and image buttons bound to no parameter that toggle on click.
 */
#include "PanelFrame.h"

void PanelFrame::setUpFrameBar (juce::Slider& bar, juce::RangedAudioParameter& parameter, juce::Rectangle<int> bounds,
                                double doubleClickValue, FrameBarOptions options)
{
    setUpBar (bar, parameter, bounds, doubleClickValue, options);
}

void PanelFrame::setUpActionButton (juce::DrawableButton& button, juce::Rectangle<int> bounds, Image image,
                                    const juce::String& tooltip, juce::Colour overlayUnderPointer)
{
    setUpImageButton (button, bounds, image, tooltip, PanelColours::toggleOff, overlayUnderPointer, true);
}
