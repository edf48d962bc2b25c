#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
// Where the parts of an arc knob sit inside its drawing area. The area is used
// whole (no inset); the track gets thinner with the knob, up to 8 pixels.
struct ArcKnobGeometry
{
    juce::Point<float> centre;
    float trackWidth = 0.0f;
    float arcRadius = 0.0f;

    float getThumbDiameter() const noexcept { return 2.0f * trackWidth; }

    // A point on the arc; angles are clockwise from 12 o'clock, in radians.
    juce::Point<float> getPointOnArc (float angle) const noexcept;

    static ArcKnobGeometry forArea (juce::Rectangle<float> area) noexcept;
};

//==============================================================================
// The panels' own sliders: arc knobs with a thin track, value text boxes in
// the 10.5 font. Every other drawing is LookAndFeel_V4's.
class CustomSliderUI : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Label* createSliderTextBox (juce::Slider&) override;
};

//==============================================================================
// The modulation-depth knobs: like CustomSliderUI's knob, but the value arc
// grows from the middle of the rotary range, clockwise for values above it and
// counter-clockwise for values below it.
class AnotherCustomSliderUI : public juce::LookAndFeel_V4
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    juce::Label* createSliderTextBox (juce::Slider&) override;
};

//==============================================================================
// The panels' combo boxes: a smaller font and a dark pop-up list with grey
// items. The pop-up menu of a combo box takes the box's look-and-feel.
class CustomComboBoxUI : public juce::LookAndFeel_V4
{
public:
    static constexpr juce::uint32 menuBackgroundColour = 0xff272727;
    static constexpr juce::uint32 itemTextColour = 0xff9f9f9f;
    static constexpr juce::uint32 highlightedItemColour = 0xff34373f;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
};
