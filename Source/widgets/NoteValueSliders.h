#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

//==============================================================================
// Names of the tempo-synced note values, read from the engine's band table so
// that the sliders, the LFO captions and the voices agree on every bound.
namespace NoteValueNames
{
    // The name of the rate band that holds a position ("16 bars" .. "1/64t");
    // a position in no band (negative) as its number with two decimals.
    juce::String ofRate (double position);

    // "Off" for exactly 0, else the name of the fade-in band that holds the
    // time; a time in no band (negative) as its number with two decimals.
    juce::String ofFadeIn (double milliseconds);

    // The rate that a typed name stands for: its band's lower bound plus 0.01
    // ("16 bars": 0). Only an exact name matches.
    std::optional<double> rateOfName (const juce::String& name);

    // The fade-in time that a typed name stands for: its band's upper bound
    // minus 0.01 ("16 bars": 10000, "Off": 0). Only an exact name matches.
    std::optional<double> fadeInOfName (const juce::String& name);
}

//==============================================================================
// A knob for an LFO's rate position while it runs in sync with the host
// tempo: its value is named by a note value ("1/4", "2 bars"), and a note
// value's name can be entered as its value (through the slider's text entry
// or its accessibility value). Records whether the mouse is over it.
class StringToValueSlider : public juce::Slider
{
public:
    bool isHovered = false;

    // The base versions only drive JUCE's pop-up value display, which these
    // sliders never enable.
    void mouseEnter (const juce::MouseEvent&) override { isHovered = true; }
    void mouseExit (const juce::MouseEvent&) override { isHovered = false; }

    double getValueFromText (const juce::String&) override;
    juce::String getTextFromValue (double) override;

    static juce::String noteValueTextFromPosition (double position) { return NoteValueNames::ofRate (position); }
};

//==============================================================================
// The same for an LFO's fade-in time: "Off" at 0, otherwise a note value.
class StringToValueSliderForFadeIn : public juce::Slider
{
public:
    bool isHovered = false;

    void mouseEnter (const juce::MouseEvent&) override { isHovered = true; }
    void mouseExit (const juce::MouseEvent&) override { isHovered = false; }

    double getValueFromText (const juce::String&) override;
    juce::String getTextFromValue (double) override;

    static juce::String fadeInTextFromTime (double milliseconds) { return NoteValueNames::ofFadeIn (milliseconds); }
};
