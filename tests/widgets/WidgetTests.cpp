/*
 * Tests the editor's widgets and look-and-feels with GoogleTest. Some tests call mouse handlers
 * directly or move the real pointer over an on-screen window, and check the hover flags and slider
 * values that result. Others check the arc-knob geometry numbers, or draw into images and judge
 * the pixels by alpha and colour thresholds. Knob pictures use distinct colours for each part, so
 * one sampled pixel shows which part was drawn there. Every test that sets a look-and-feel on a
 * component resets it to nullptr before that look-and-feel object goes out of scope.
 */
#include "CustomLookAndFeels.h"
#include "CustomWidgets.h"
#include "EditorTypeface.h"
#include "EditorTestSupport.h"
#include "NoteValueSliders.h"

#include <cmath>
#include <memory>

namespace
{
    // Angles in these tests are in radians, measured clockwise from twelve o'clock.
    constexpr float pi = juce::MathConstants<float>::pi;

    // Counts the pixels of an image with a visible amount of ink.
    int countInkedPixels (const juce::Image& image)
    {
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 64)
                    ++count;

        return count;
    }

    // Each channel is compared on its own, and the bound is inclusive: with tolerance 3, 0x9f
    // against 0xa2 passes but 0xa3 fails.
    bool isCloseTo (juce::Colour actual, juce::Colour expected, int tolerance = 3)
    {
        return std::abs (actual.getRed() - expected.getRed()) <= tolerance
            && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
            && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance
            && std::abs (actual.getAlpha() - expected.getAlpha()) <= tolerance;
    }
}

//==============================================================================
// Hover flags

template <typename Widget>
struct HoverFlagTest : public ::testing::Test {};

using HoverWidgets = ::testing::Types<CustomLabel, CustomSlider, StringToValueSlider, StringToValueSliderForFadeIn>;
// Each typed test runs once per widget type listed, so every type must be default-constructible
// and expose a public isHovered.
TYPED_TEST_SUITE (HoverFlagTest, HoverWidgets);

// The handlers are called directly, with no window, and the exit point x = 70 lies outside the
// 56-pixel-wide bounds; a move inside must leave the flag set.
TYPED_TEST (HoverFlagTest, IsSetBetweenEnterAndExitOnly)
{
    TypeParam widget;
    widget.setBounds (0, 0, 56, 40);
    EXPECT_FALSE (widget.isHovered);

    widget.mouseEnter (EditorTest::mouseEventAt (widget, { 10.0f, 10.0f }));
    EXPECT_TRUE (widget.isHovered);

    widget.mouseMove (EditorTest::mouseEventAt (widget, { 12.0f, 10.0f }));
    EXPECT_TRUE (widget.isHovered);

    widget.mouseExit (EditorTest::mouseEventAt (widget, { 70.0f, 10.0f }));
    EXPECT_FALSE (widget.isHovered);
}

TEST (CustomSliderDrag, DragsExactlyLikeAPlainSlider)
{
    // Both sliders get identical setup and the same event sequence, so any difference in the
    // result comes from the class alone; every drag event carries the mouse-down point as its
    // origin.
    auto drag = [] (juce::Slider& slider)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 56, 16);
        slider.setRange (0.0, 1.0, 0.01);
        slider.setValue (0.5, juce::dontSendNotification);
        slider.setBounds (0, 0, 56, 40);

        const juce::Point<float> down (28.0f, 20.0f);
        slider.mouseDown (EditorTest::mouseEventAt (slider, down));
        slider.mouseDrag (EditorTest::mouseEventAt (slider, { 28.0f, 0.0f }, down));
        slider.mouseDrag (EditorTest::mouseEventAt (slider, { 40.0f, -30.0f }, down));
        slider.mouseUp (EditorTest::mouseEventAt (slider, { 40.0f, -30.0f }, down));
        return slider.getValue();
    };

    juce::Slider plain;
    CustomSlider custom;
    const auto plainValue = drag (plain);

    // The value must actually move, otherwise the equality below would pass trivially; the exact
    // EXPECT_EQ means CustomSlider may not change the drag mapping at all.
    EXPECT_GT (plainValue, 0.5);
    EXPECT_EQ (drag (custom), plainValue);
}

TEST (CustomWidgetsInAWindow, FollowTheRealMousePointer)
{
    SKIP_WITHOUT_DISPLAY();

    EditorTest::ScreenLock screenLock;
    juce::Component window;
    CustomSlider knob;
    CustomLabel caption;
    window.setSize (200, 120);
    window.addAndMakeVisible (knob);
    window.addAndMakeVisible (caption);
    knob.setBounds (20, 20, 56, 40);
    caption.setBounds (20, 60, 56, 16);
    // Without a shown window the pointer checks mean nothing, so the test stops here.
    ASSERT_TRUE (EditorTest::showOnDesktop (window)) << "the window never showed";

    // JUCE sends the pointer warp to the X server with the next flush, which
    // a repaint brings about; the warp is repeated until the pointer arrives.
    auto moveTo = [&] (juce::Point<int> p, juce::Component* expectedUnderMouse)
    {
        const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
        // The check comes before the warp, so once the pointer reports the expected component the
        // loop ends with no further moves; the expectation fails if runUntil gives up.
        EXPECT_TRUE (EditorTest::runUntil ([&]
        {
            if (mouse.getComponentUnderMouse() == expectedUnderMouse)
                return true;

            // setMousePosition takes screen coordinates, hence the conversion from window-local
            // ones.
            juce::Desktop::setMousePosition (window.localPointToGlobal (p));
            window.repaint();
            return false;
        }));
    };

    // (48, 40) lies inside the knob's bounds of x 20..76, y 20..60.
    moveTo ({ 48, 40 }, &knob);
    EXPECT_TRUE (knob.isHovered);
    EXPECT_FALSE (caption.isHovered);

    // Straight from the knob onto its caption below it.
    moveTo ({ 48, 68 }, &caption);
    EXPECT_FALSE (knob.isHovered);
    EXPECT_TRUE (caption.isHovered);

    // (150, 100) is outside both children, so the component under the pointer is the window
    // itself.
    moveTo ({ 150, 100 }, &window);
    EXPECT_FALSE (knob.isHovered);
    EXPECT_FALSE (caption.isHovered);

    window.removeFromDesktop();
}

//==============================================================================
// Arc knob geometry: the drawing area is used whole, the track is 0.12 of the
// shorter side up to 8 pixels, the thumb twice the track across.

TEST (ArcKnobGeometry, MatchesTheWorkedValues)
{
    struct Case { float x, y, w, h, trackWidth, arcRadius, thumb, centreX, centreY; };

    // trackWidth is min(0.12 × shorter side, 8); arcRadius is half the shorter side minus half the
    // track; the thumb is twice the track; the centre is the area's centre. For 56×40: 0.12 × 40 =
    // 4.8, and 20 − 2.4 = 17.6. For 100×70: 8.4 is capped to 8, and 35 − 4 = 31. For the offset
    // case: centre (10 + 20, 20 + 28) = (30, 48).
    const Case cases[] = {
        {  0,  0,  56,  40, 4.8f,  17.6f,  9.6f,  28.0f, 20.0f },
        {  0,  0,  56,  56, 6.72f, 24.64f, 13.44f, 28.0f, 28.0f },
        { 10, 20,  40,  56, 4.8f,  17.6f,  9.6f,  30.0f, 48.0f },
        {  0,  0, 100,  70, 8.0f,  31.0f,  16.0f,  50.0f, 35.0f },     // capped at 8
        {  0,  0,  66.0f, 66.0f, 7.92f, 29.04f, 15.84f, 33.0f, 33.0f }, // just under the cap
        {  0,  0,   0,  40, 0.0f,  0.0f,   0.0f,   0.0f, 20.0f },      // empty area
        {  0,  0, -10,  40, 0.0f,  0.0f,   0.0f,   0.0f, 20.0f },      // negative width held at 0
    };

    for (const auto& c : cases)
    {
        const auto g = ArcKnobGeometry::forArea ({ c.x, c.y, c.w, c.h });
        SCOPED_TRACE (juce::Rectangle<float> (c.x, c.y, c.w, c.h).toString().toStdString());
        EXPECT_NEAR (g.trackWidth, c.trackWidth, 1.0e-4f);
        EXPECT_NEAR (g.arcRadius, c.arcRadius, 1.0e-4f);
        EXPECT_NEAR (g.getThumbDiameter(), c.thumb, 1.0e-4f);
        EXPECT_NEAR (g.centre.x, c.centreX, 1.0e-4f);
        EXPECT_NEAR (g.centre.y, c.centreY, 1.0e-4f);
    }
}

TEST (ArcKnobGeometry, PointsOnTheArcAreMeasuredClockwiseFromTwelve)
{
    const auto g = ArcKnobGeometry::forArea ({ 0, 0, 56, 56 });

    // Screen y grows downward, so angle 0 lies radius 24.64 above the centre (28, 28), and π/2
    // lies to its right.
    const struct { float angle, x, y; } cases[] = {
        { 0.0f,        28.0f,          28.0f - 24.64f },
        { pi * 0.5f,   28.0f + 24.64f, 28.0f },
        { pi,          28.0f,          28.0f + 24.64f },
        { pi * 1.5f,   28.0f - 24.64f, 28.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (g.getPointOnArc (c.angle).x, c.x, 1.0e-3f) << c.angle;
        EXPECT_NEAR (g.getPointOnArc (c.angle).y, c.y, 1.0e-3f) << c.angle;
    }
}

//==============================================================================
// Knob drawing, looked at in pixels. The value arc is red, the track fully
// transparent and the thumb blue, so each part can be told apart.

namespace
{
    // The track is transparent, so a sampled pixel that is opaque is either arc (red) or thumb
    // (blue).
    const juce::Colour arcColour (0xffff0000);
    const juce::Colour thumbColour (0xff0000ff);

    struct KnobPicture
    {
        juce::Image image;
        // Sampled points only land on the drawn knob while these bounds match the 56×56 bounds set
        // in drawKnob.
        ArcKnobGeometry geometry = ArcKnobGeometry::forArea ({ 0, 0, 56, 56 });

        // Rotary angles run from JUCE's default start 1.2 pi to end 2.8 pi.
        bool hasArcAt (float angleFromTwelve) const
        {
            // For example, angle 0 gives (28, 3.36), which rounds to pixel (28, 3).
            const auto p = geometry.getPointOnArc (angleFromTwelve).roundToInt();
            const auto c = image.getPixelAt (p.x, p.y);
            // A pixel counts as arc only if it is strongly red and low in blue, so a blue thumb
            // pixel at the same point is not mistaken for arc.
            return c.getAlpha() > 128 && c.getRed() > 128 && c.getBlue() < 64;
        }

        bool hasThumbAt (float angleFromTwelve) const
        {
            const auto p = geometry.getPointOnArc (angleFromTwelve).roundToInt();
            const auto c = image.getPixelAt (p.x, p.y);
            return c.getAlpha() > 128 && c.getBlue() > 128 && c.getRed() < 64;
        }
    };

    // The range interval of 0 keeps the position unquantised, and no notification is sent, so only
    // the drawing depends on the value.
    KnobPicture drawKnob (juce::LookAndFeel& lookAndFeel, double position, bool enabled = true)
    {
        juce::Slider knob;
        knob.setLookAndFeel (&lookAndFeel);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 56, 16);
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (position, juce::dontSendNotification);
        knob.setColour (juce::Slider::rotarySliderFillColourId, arcColour);
        knob.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
        knob.setColour (juce::Slider::thumbColourId, thumbColour);
        knob.setEnabled (enabled);
        knob.setBounds (0, 0, 56, 56);

        KnobPicture picture;
        // snapshot renders the slider at its own bounds, so image pixels match the geometry above.
        picture.image = EditorTest::snapshot (knob);
        knob.setLookAndFeel (nullptr);
        return picture;
    }

    // The end angle 2.8π is 0.8π past a full turn. Position 0.5 maps to 1.2π + 0.5 × 1.6π = 2π,
    // which is twelve o'clock.
    constexpr float startAngle = 1.2f * pi;
    constexpr float endAngle = 2.8f * pi;
    // π/3 clockwise is two o'clock and −π/3 is ten o'clock, one point on each side of twelve.
    constexpr float twoOClock = pi / 3.0f;
    constexpr float tenOClock = -pi / 3.0f;
}

TEST (CustomSliderUI, TheValueArcGrowsFromTheStartOfTheRange)
{
    CustomSliderUI lookAndFeel;

    const auto atStart = drawKnob (lookAndFeel, 0.0);
    EXPECT_TRUE (atStart.hasThumbAt (startAngle));
    EXPECT_FALSE (atStart.hasArcAt (tenOClock));
    EXPECT_FALSE (atStart.hasArcAt (twoOClock));

    const auto atMiddle = drawKnob (lookAndFeel, 0.5);
    // At 0.5 the arc spans 1.2π to 2π, which passes ten o'clock (5π/3) but stops before two
    // o'clock.
    EXPECT_TRUE (atMiddle.hasArcAt (tenOClock));
    EXPECT_FALSE (atMiddle.hasArcAt (twoOClock));
    EXPECT_TRUE (atMiddle.hasThumbAt (0.0f));

    const auto atEnd = drawKnob (lookAndFeel, 1.0);
    EXPECT_TRUE (atEnd.hasArcAt (tenOClock));
    EXPECT_TRUE (atEnd.hasArcAt (twoOClock));
    EXPECT_TRUE (atEnd.hasThumbAt (endAngle));
}

TEST (AnotherCustomSliderUI, TheValueArcGrowsBothWaysFromTheMiddle)
{
    AnotherCustomSliderUI lookAndFeel;

    // Position 0.8 puts the thumb at 1.2π + 0.8 × 1.6π = 2.48π, that is 0.48π clockwise from
    // twelve, so an arc starting at twelve passes two o'clock (π/3). Position 0.2 gives 1.52π, so
    // the arc back to twelve passes ten o'clock.
    const struct { double position; bool arcAtTen, arcAtTwo; float thumbAngle; } cases[] = {
        { 0.5, false, false, 0.0f },        // zero length at 12 o'clock
        { 1.0, false, true,  endAngle },    // clockwise from 12 o'clock
        { 0.0, true,  false, startAngle },  // counter-clockwise from 12 o'clock
        { 0.8, false, true,  startAngle + 0.8f * (endAngle - startAngle) },
        { 0.2, true,  false, startAngle + 0.2f * (endAngle - startAngle) },
    };

    for (const auto& c : cases)
    {
        const auto picture = drawKnob (lookAndFeel, c.position);
        EXPECT_EQ (picture.hasArcAt (tenOClock), c.arcAtTen) << "position " << c.position;
        EXPECT_EQ (picture.hasArcAt (twoOClock), c.arcAtTwo) << "position " << c.position;
        EXPECT_TRUE (picture.hasThumbAt (c.thumbAngle)) << "position " << c.position;
    }
}

// Position 1.0 would give the longest arc, so its absence here comes from the disabled state, not
// from the value.
TEST (KnobLookAndFeels, ADisabledKnobShowsItsThumbButNoValueArc)
{
    CustomSliderUI custom;
    AnotherCustomSliderUI another;

    for (auto* lookAndFeel : { static_cast<juce::LookAndFeel*> (&custom), static_cast<juce::LookAndFeel*> (&another) })
    {
        const auto picture = drawKnob (*lookAndFeel, 1.0, false);
        EXPECT_FALSE (picture.hasArcAt (twoOClock));
        EXPECT_FALSE (picture.hasArcAt (tenOClock));
        EXPECT_TRUE (picture.hasThumbAt (endAngle));
    }
}

//==============================================================================
// Text boxes and combo boxes

namespace
{
    // Only direct children are searched, and the first Label found is returned; with none, the
    // result is nullptr.
    juce::Label* findTextBox (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }
}

TEST (SliderLookAndFeels, BarSliderTextBoxesUseTheSmallFontAndATransparentGround)
{
    CustomSliderUI custom;
    AnotherCustomSliderUI another;

    for (auto* lookAndFeel : { static_cast<juce::LookAndFeel*> (&custom), static_cast<juce::LookAndFeel*> (&another) })
    {
        juce::Slider bar (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
        bar.setLookAndFeel (lookAndFeel);
        bar.setRange (-64.0, 64.0, 0.01);
        bar.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 56, 16);
        bar.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff9f9f9f));
        bar.setBounds (0, 0, 56, 16);

        auto* textBox = findTextBox (bar);
        ASSERT_NE (textBox, nullptr);
        EXPECT_FLOAT_EQ (textBox->getFont().getHeight(), 10.5f);
        EXPECT_EQ (textBox->getFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
        EXPECT_FALSE (textBox->getFont().isBold());
        EXPECT_EQ (textBox->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (textBox->findColour (juce::Label::textColourId), juce::Colour (0xff9f9f9f));

        bar.setLookAndFeel (nullptr);
    }
}

TEST (CustomComboBoxUI, TheFontIsAtMostTwelveHighAndOtherwiseFollowsTheBox)
{
    CustomComboBoxUI lookAndFeel;

    // The expected height is min(12, 0.85 × box height): 10 gives 8.5, 14 gives 11.9, and 20 gives
    // 17, which is held at 12.
    const struct { int boxHeight; float fontHeight; } cases[] = {
        { 10, 8.5f }, { 14, 11.9f }, { 20, 12.0f }, { 40, 12.0f },
    };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.setLookAndFeel (&lookAndFeel);
        box.addItemList ({ "Sine", "Triangle" }, 1);
        box.setSelectedItemIndex (1, juce::dontSendNotification);
        box.setBounds (0, 0, 104, c.boxHeight);

        EXPECT_NEAR (lookAndFeel.getComboBoxFont (box).getHeight(), c.fontHeight, 1.0e-4f) << c.boxHeight;

        // The box's shown text takes that font.
        auto* text = findTextBox (box);
        ASSERT_NE (text, nullptr);
        // The label the box shows must carry the same height the look-and-feel reports.
        EXPECT_NEAR (text->getFont().getHeight(), c.fontHeight, 1.0e-4f) << c.boxHeight;

        box.setLookAndFeel (nullptr);
    }
}

namespace
{
    // The fixed arguments are: not a separator, no submenu, an empty shortcut text and no icon. A
    // null textColour means the item has no colour of its own.
    juce::Image drawMenuItem (CustomComboBoxUI& lookAndFeel, bool isActive, bool isHighlighted, bool isTicked,
                              const juce::Colour* textColour = nullptr, const juce::String& text = "Sawtooth")
    {
        juce::Image image (juce::Image::ARGB, 120, 24, true);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, isActive, isHighlighted, isTicked, false,
                                       text, {}, nullptr, textColour);
        return image;
    }

    // The most opaque pixel of the image: the colour its text is drawn in.
    juce::Colour inkColour (const juce::Image& image)
    {
        // This starts at alpha 0 and replaces the pick only on strictly greater alpha, so ties
        // keep the first pixel in row-major order; an image with no ink returns alpha 0.
        juce::Colour best;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);

        return best;
    }
}

TEST (CustomComboBoxUI, PopUpItemsAreGreyOnTheDarkListAndTheHighlightIsItsOwnColour)
{
    CustomComboBoxUI lookAndFeel;

    // A highlighted, active item is filled inside a 1-pixel margin.
    const auto highlighted = drawMenuItem (lookAndFeel, true, true, false);
    // The fill covers x 1..118 and y 1..22, so (1, 1) and (118, 22) are its corners, while (0, 0)
    // in the margin stays transparent.
    EXPECT_EQ (highlighted.getPixelAt (1, 1), juce::Colour (0xff34373f));
    EXPECT_EQ (highlighted.getPixelAt (118, 22), juce::Colour (0xff34373f));
    EXPECT_EQ (highlighted.getPixelAt (0, 0).getAlpha(), 0);

    // A disabled item under the mouse is not filled; its text is at half alpha.
    const auto disabled = drawMenuItem (lookAndFeel, false, true, false);
    EXPECT_EQ (disabled.getPixelAt (1, 1).getAlpha(), 0);
    // Half alpha of 255 rounds to 127 or 128, hence the wider tolerance of 4.
    EXPECT_TRUE (isCloseTo (inkColour (disabled), juce::Colour (0xff9f9f9f).withAlpha (0.5f), 4))
        << inkColour (disabled).toString();

    // Items without a colour of their own are grey; an item's own colour wins.
    const auto plain = drawMenuItem (lookAndFeel, true, false, false);
    EXPECT_EQ (plain.getPixelAt (1, 1).getAlpha(), 0);
    EXPECT_TRUE (isCloseTo (inkColour (plain), juce::Colour (0xff9f9f9f))) << inkColour (plain).toString();

    const juce::Colour own (0xff20c020);
    EXPECT_TRUE (isCloseTo (inkColour (drawMenuItem (lookAndFeel, true, false, false, &own)), own));

    // The current choice carries a tick left of its text.
    const auto ticked = drawMenuItem (lookAndFeel, true, false, true, nullptr, {});
    const auto unticked = drawMenuItem (lookAndFeel, true, false, false, nullptr, {});
    EXPECT_GT (countInkedPixels (ticked), 10);
    EXPECT_EQ (countInkedPixels (unticked), 0);
}

TEST (CustomComboBoxUI, ThePopUpListIsFilledDarkWithAFaintFrame)
{
    CustomComboBoxUI lookAndFeel;
    juce::Image image (juce::Image::ARGB, 100, 60, true);

    {
        juce::Graphics g (image);
        // The block ends the Graphics before the image's pixels are read.
        lookAndFeel.drawPopupMenuBackground (g, 100, 60);
    }

    EXPECT_EQ (image.getPixelAt (50, 30), juce::Colour (0xff272727));

    // The expected frame is the look-and-feel's popup text colour at 0.6 alpha laid over the dark
    // fill. It is sampled at the midpoint of each outermost row and column.
    const auto frame = lookAndFeel.findColour (juce::PopupMenu::textColourId).withAlpha (0.6f);
    const auto expectedFrame = juce::Colour (0xff272727).overlaidWith (frame);

    for (auto p : { juce::Point<int> (0, 30), juce::Point<int> (99, 30), juce::Point<int> (50, 0), juce::Point<int> (50, 59) })
        EXPECT_TRUE (isCloseTo (image.getPixelAt (p.x, p.y), expectedFrame)) << p.toString();
}

//==============================================================================
// The editor's typeface draws text on this system.

TEST (EditorTypeface, IsInstalledAndDrawsInk)
{
    const auto& name = getEditorTypefaceName();
    // Either name is accepted, so the test passes wherever one of the two is the resolved editor
    // typeface.
    EXPECT_TRUE (name == "Arial" || name == "Liberation Sans") << name;

    const juce::Font font (name, 18.0f, juce::Font::plain);
    // This fails if the system substituted another typeface for the requested name.
    EXPECT_EQ (font.getTypefacePtr()->getName(), name);

    CustomLabel label;
    label.setFont (font);
    label.setText ("Oscillator 1", juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setBounds (0, 0, 160, 24);

    // White text on a transparent ground leaves ink only where glyphs were drawn, so more than 60
    // inked pixels shows the text was rendered.
    EXPECT_GT (countInkedPixels (EditorTest::snapshot (label)), 60);
}
