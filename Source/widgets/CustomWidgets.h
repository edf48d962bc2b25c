#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
// A caption or title that records whether the mouse is over it. The owning
// panel's timer reads the flag to show the value of the caption's knob while
// either of them is hovered. Otherwise it is a plain juce::Label.
class CustomLabel : public juce::Label
{
public:
    bool isHovered = false;

    // Only the flag is kept: the base class does nothing on enter or exit.
    void mouseEnter (const juce::MouseEvent&) override { isHovered = true; }
    void mouseExit (const juce::MouseEvent&) override { isHovered = false; }
};

//==============================================================================
// A knob that records whether the mouse is over it. JUCE sends no enter or exit
// while a button is held, so a knob being dragged stays hovered until release.
class CustomSlider : public juce::Slider
{
public:
    bool isHovered = false;

    // The base versions only drive JUCE's pop-up value display on hover, which
    // no panel enables, so they are not called.
    void mouseEnter (const juce::MouseEvent&) override { isHovered = true; }
    void mouseExit (const juce::MouseEvent&) override { isHovered = false; }
};
