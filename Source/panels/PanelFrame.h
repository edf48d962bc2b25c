#pragma once

#include "PanelPattern.h"

//==============================================================================
// The frame of the editor's lower strip (glide, voicing, unison, pitch wheel
// and the four modulation sources): the shared panel machinery with plain
// captions that cannot be edited, bar sliders that take typed values in
// their own text box below the bar, and action buttons that light up under
// the pointer.
//
// A frame panel sets its widgets up with the base's set-ups (setUpTitle,
// setUpCaption, setUpToggle, setUpComboBox) and the frame's setUpFrameBar and
// setUpActionButton, in its construction order, then gives its separator and
// starts the timer. Binding, copy-back and paint are the base's.
class PanelFrame : public PanelBase
{
public:
    static constexpr int barTextBoxWidth = 64;
    static constexpr int barTextBoxHeight = 16;

    // Overlays of an action button: dim, and fully white under the pointer.
    static juce::Colour actionButtonNormal() { return juce::Colours::white.withAlpha (0.4f); }
    static juce::Colour actionButtonOver() { return juce::Colours::white; }

protected:
    PanelFrame() = default;

    // The bar sliders of the strip: a 64 x 16 text box below the bar unless
    // a panel gives another size.
    struct FrameBarOptions : public BarOptions
    {
        FrameBarOptions() { textBoxWidth = barTextBoxWidth; textBoxHeight = barTextBoxHeight; }
    };

    void setUpFrameBar (juce::Slider&, juce::RangedAudioParameter&, juce::Rectangle<int> bounds,
                        double doubleClickValue, FrameBarOptions = {});

    // A button that does something other than set a parameter (page arrows,
    // destination buttons). Its clicks reach the panel's buttonClicked.
    void setUpActionButton (juce::DrawableButton&, juce::Rectangle<int> bounds, Image, const juce::String& tooltip);
};
