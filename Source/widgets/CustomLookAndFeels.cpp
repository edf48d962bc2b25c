/*
 * Draws the panels' rotary knobs and the combo boxes' pop-up menus. ArcKnobGeometry::forArea turns
 * a knob's bounds into a centre, track width and arc radius. drawArcKnob uses that geometry to
 * stroke the whole track, then the value arc, then a round thumb at the value's angle. The two
 * slider look-and-feels differ only in where the value arc starts, and both give their text-box
 * labels one font. CustomComboBoxUI paints the pop-up list's background and items itself, and
 * sizes the box's font from its height.
 */
#include "CustomLookAndFeels.h"

namespace
{
    // The track is 12% of the knob's shorter side, capped at 8 pixels: a 40-pixel knob gets 4.8,
    // and any knob from about 67 pixels up gets 8.
    constexpr float maxTrackWidth = 8.0f;
    constexpr float trackWidthPerSide = 0.12f;
    constexpr float sliderTextBoxFontHeight = 10.5f;
    constexpr float maxComboBoxFontHeight = 12.0f;

    // Where the value arc begins: at the start of the rotary range, or at its middle so that the
    // arc grows either way from the centre value.
    enum class ValueArcOrigin { rangeStart, rangeMiddle };

    // The stroke is centred on arcRadius, so half the track width lies outside it.
    void strokeArc (juce::Graphics& g, const ArcKnobGeometry& geometry, float fromAngle, float toAngle)
    {
        juce::Path arc;
        arc.addCentredArc (geometry.centre.x, geometry.centre.y, geometry.arcRadius, geometry.arcRadius,
                           0.0f, fromAngle, toAngle, true);
        g.strokePath (arc, juce::PathStrokeType (geometry.trackWidth, juce::PathStrokeType::curved,
                                                 juce::PathStrokeType::rounded));
    }

    void drawArcKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                      float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider, ValueArcOrigin origin)
    {
        const auto geometry = ArcKnobGeometry::forArea (juce::Rectangle<int> (x, y, juce::jmax (0, width), juce::jmax (0, height)).toFloat());
        // The value's angle is interpolated across the rotary range: with a range of -2.4 to 2.4
        // radians and sliderPos 0.25, it is -1.2.
        const auto toAngle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
        strokeArc (g, geometry, rotaryStartAngle, rotaryEndAngle);

        // A disabled knob shows only its track and thumb, with no value arc.
        if (slider.isEnabled())
        {
            // The middle of the range is 0 for the range above. When toAngle is below fromAngle,
            // addCentredArc runs counter-clockwise, so values under the centre draw leftward.
            const auto fromAngle = origin == ValueArcOrigin::rangeStart
                                       ? rotaryStartAngle
                                       : rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * 0.5f;
            g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
            strokeArc (g, geometry, fromAngle, toAngle);
        }

        // The thumb is twice the track width across and sits on the arc at the value's angle. It
        // is drawn last so it covers the end of the arc.
        const auto thumbDiameter = geometry.getThumbDiameter();
        g.setColour (slider.findColour (juce::Slider::thumbColourId));
        g.fillEllipse (juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre (geometry.getPointOnArc (toAngle)));
    }

    // Gives a label made by LookAndFeel_V4 the shared text-box font and hands the same pointer
    // back; the label must not be null.
    juce::Label* withTextBoxFont (juce::Label* label)
    {
        label->setFont (juce::Font (sliderTextBoxFontHeight));
        return label;
    }
}

//==============================================================================
juce::Point<float> ArcKnobGeometry::getPointOnArc (float angle) const noexcept
{
    // Subtracting a quarter turn moves angle 0 from 3 o'clock to 12 o'clock, and because screen y
    // grows downward, growing angles run clockwise. Angle 0 gives (centre.x, centre.y -
    // arcRadius).
    return { centre.x + arcRadius * std::cos (angle - juce::MathConstants<float>::halfPi),
             centre.y + arcRadius * std::sin (angle - juce::MathConstants<float>::halfPi) };
}

ArcKnobGeometry ArcKnobGeometry::forArea (juce::Rectangle<float> area) noexcept
{
    // Negative sizes are clamped to 0, so trackWidth and arcRadius never go below 0.
    area.setSize (juce::jmax (0.0f, area.getWidth()), juce::jmax (0.0f, area.getHeight()));

    const auto side = juce::jmin (area.getWidth(), area.getHeight());

    ArcKnobGeometry geometry;
    geometry.centre = area.getCentre();
    geometry.trackWidth = juce::jmin (maxTrackWidth, trackWidthPerSide * side);
    // For a 50 by 40 area: side 40, track 4.8, radius 17.6, so the stroke's outer edge meets the
    // area's shorter side.
    geometry.arcRadius = (side - geometry.trackWidth) * 0.5f;
    return geometry;
}

//==============================================================================
void CustomSliderUI::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawArcKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, ValueArcOrigin::rangeStart);
}

juce::Label* CustomSliderUI::createSliderTextBox (juce::Slider& slider)
{
    return withTextBoxFont (juce::LookAndFeel_V4::createSliderTextBox (slider));
}

//==============================================================================
void AnotherCustomSliderUI::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    drawArcKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, ValueArcOrigin::rangeMiddle);
}

juce::Label* AnotherCustomSliderUI::createSliderTextBox (juce::Slider& slider)
{
    return withTextBoxFont (juce::LookAndFeel_V4::createSliderTextBox (slider));
}

//==============================================================================
void CustomComboBoxUI::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    // Outlined one pixel wide in the menu text colour at 60% opacity.
    g.fillAll (juce::Colour (menuBackgroundColour));
    g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

void CustomComboBoxUI::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                          bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                          bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                                          const juce::Drawable* icon, const juce::Colour* textColour)
{
    // A separator is a one-pixel line, inset 5 pixels on each side, at the item's vertical middle:
    // in a 9-pixel item, 4 rows are skipped and the line is row 4.
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));

        g.setColour (findColour (juce::PopupMenu::textColourId).withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    const auto itemColour = textColour != nullptr ? *textColour : juce::Colour (itemTextColour);
    auto r = area.reduced (1);

    // Only an active item gets the highlight fill. An inactive item is drawn at half opacity even
    // while hovered.
    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (highlightedItemColour));
        g.fillRect (r);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour (itemColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));
    }

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = getPopupMenuFont();
    // The font may fill at most 1/1.3 of the row's height: a 20-pixel row allows about 15.4.
    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    g.setFont (font);

    // This column is taken whether or not there is an icon or tick, so every item's text starts at
    // the same x.
    const auto iconArea = r.removeFromLeft (juce::roundToInt (maxFontHeight)).toFloat();

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));
    }
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // The tick is fitted, keeping its proportions, to the icon column narrowed by a fifth of
        // its width on each side.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0), true));
    }

    if (hasSubMenu)
    {
        // The chevron's size follows the unreduced menu font's ascent. Its space is removed from
        // the right, so the text cannot run under it.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto arrowX = (float) r.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) r.getCentreY();

        juce::Path chevron;
        chevron.startNewSubPath (arrowX, halfH - arrowH * 0.5f);
        chevron.lineTo (arrowX + arrowH * 0.6f, halfH);
        chevron.lineTo (arrowX, halfH + arrowH * 0.5f);
        g.strokePath (chevron, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is drawn right-aligned in the same area as the item text, in a font 75% as
        // tall and slightly condensed.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font CustomComboBoxUI::getComboBoxFont (juce::ComboBox& box)
{
    // The font is 85% of the box's height, at most 12: a 10-pixel box gets 8.5.
    return { juce::jmin (maxComboBoxFontHeight, (float) box.getHeight() * 0.85f) };
}
