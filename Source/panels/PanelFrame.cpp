#include "PanelFrame.h"

void PanelFrame::setUpFrameBar (juce::Slider& bar, juce::RangedAudioParameter& parameter, juce::Rectangle<int> bounds,
                                double doubleClickValue, FrameBarOptions options)
{
    setUpBar (bar, parameter, bounds, doubleClickValue, options);
}

void PanelFrame::setUpActionButton (juce::DrawableButton& button, juce::Rectangle<int> bounds, Image image,
                                    const juce::String& tooltip)
{
    setUpImageButton (button, bounds, image, tooltip, actionButtonNormal(), actionButtonOver(), true);
}
