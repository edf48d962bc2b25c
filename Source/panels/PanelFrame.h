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
    // destination buttons): its image dim at rest and lit with the given
    // overlay under the pointer, nothing of its own for the toggled-on state.
    // A click flips its toggle state and reaches the panel's buttonClicked.
    void setUpActionButton (juce::DrawableButton&, juce::Rectangle<int> bounds, Image, const juce::String& tooltip,
                            juce::Colour overlayUnderPointer);
};
