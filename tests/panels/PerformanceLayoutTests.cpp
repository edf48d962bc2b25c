// What the lower strip's performance panels look like in the editor: bounds,
// tooltips, the texts their bars show at the defaults, and separators.

#include "PanelTestSupport.h"
#include "PerformancePanels.h"

namespace
{
    // Each accessor looks up a panel by its slot; a wrong type records a failure through the base
    // fixture's EXPECT_NE.
    struct PerformanceLayout : public PanelTest::EditorFixture
    {
        GlideComponent& glide() { return panel<GlideComponent> (EditorLayout::glide); }
        VoicingComponent& voicing() { return panel<VoicingComponent> (EditorLayout::voicing); }
        UnisonComponent& unison() { return panel<UnisonComponent> (EditorLayout::unison); }
        PitchwheelComponent& pitchwheel() { return panel<PitchwheelComponent> (EditorLayout::pitchwheel); }
    };

    // Within rounding of the renderer's blending.
    bool near (juce::Colour a, juce::Colour b)
    {
        // Tolerance of 1 per channel, ignoring alpha: a channel 1 off matches, 2 off fails.
        return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getGreen() - b.getGreen()) <= 1
               && std::abs (a.getBlue() - b.getBlue()) <= 1;
    }

    // Returns a label's own text, else the first Label child's text, which for a slider is the box
    // showing its value, else an empty string.
    juce::String textOf (juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            return label->getText();

        for (auto* child : c.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label->getText();

        return {};
    }
}

TEST_F (PerformanceLayout, WidgetsSitAtTheirBoundsWithTheirTextsAndTooltips)
{
    auto& g = glide();
    auto& v = voicing();
    auto& u = unison();
    auto& pw = pitchwheel();

    // Ticks these four panels so the texts shown reflect the parameters' defaults.
    for (auto* p : std::initializer_list<juce::Component*> { &g, &v, &u, &pw })
        dynamic_cast<PanelBase*> (p)->timerCallback();

    // Rows with a null text skip the text check, but the tooltip check runs on every tooltip
    // client, so there a null tooltip means the tooltip must be empty. Voices and legato captions,
    // and sliders 4 and 12, share bounds; only positions are checked here.
    const struct { juce::Component& widget; juce::Rectangle<int> bounds; const char* text; const char* tooltip; } table[] = {
        { g.title, { 0, 8, 184, 24 }, "Glide", nullptr },
        { g.oscillator1, { 8, 10, 18, 18 }, nullptr, "When on, routes Oscillator 1 to the Glide." },
        { g.oscillator2, { 26, 10, 18, 18 }, nullptr, "When on, routes Oscillator 2 to the Glide." },
        { g.oscillator3, { 44, 10, 18, 18 }, nullptr, "When on, routes Oscillator 3 to the Glide." },
        { g.modeCaption, { 8, 40, 112, 16 }, "Mode", nullptr },
        { g.mode, { 12, 66, 104, 20 }, nullptr, nullptr },
        { g.timeCaption, { 120, 40, 56, 16 }, "Time", nullptr },
        { g.time, { 117, 68, 62, 16 }, "0.00 ms", nullptr },
        { v.title, { 0, 8, 240, 24 }, "Voicing", nullptr },
        { v.monophonicCaption, { 4, 40, 64, 16 }, "Monophonic", nullptr },
        { v.monophonic, { 27, 67, 18, 18 }, nullptr, "When on, it operates as a monophonic synthesizer." },
        { v.voicesCaption, { 64, 40, 56, 16 }, "Voices", nullptr },
        { v.voices, { 65, 68, 54, 16 }, "8", nullptr },
        { v.legatoCaption, { 64, 40, 56, 16 }, "Legato", nullptr },
        { v.legato, { 83, 67, 18, 18 }, nullptr,
          "When on, a note-on will not be retriggered even if another note-on occurs during a note-on." },
        { v.transposeCaption, { 120, 40, 56, 16 }, "Transpose", nullptr },
        { v.transpose, { 121, 68, 55, 16 }, "0.00", nullptr },
        { v.rangeOfDetuneCaption, { 176, 38, 56, 20 }, "Range\nOf Detune", nullptr },
        { v.rangeOfDetune, { 177, 68, 54, 16 }, "0.50", nullptr },
        { u.title, { 0, 8, 480, 24 }, "Unison", nullptr },
        { u.heading1, { 0, 24, 240, 16 }, "- Oscillator 1 -", nullptr },
        { u.heading2, { 240, 24, 240, 16 }, "- Oscillator 2 -", nullptr },
        { u.captions[0], { 8, 40, 56, 20 }, "Voices", nullptr },
        { u.captions[4], { 248, 40, 56, 20 }, "Unison", nullptr },
        { u.captions[6], { 360, 40, 58, 20 }, "Width", nullptr },
        { u.sliders[3], { 177, 68, 54, 16 }, "0.20", nullptr },
        { u.sliders[4], { 249, 68, 54, 16 }, "1", nullptr },
        { u.sliders[7], { 417, 68, 54, 16 }, "0.20", nullptr },
        { u.sliders[8], { 9, 68, 54, 16 }, "1", nullptr },
        { u.sliders[12], { 249, 68, 54, 16 }, "1", nullptr },
        { u.sliders[13], { 361, 68, 54, 16 }, "1.00", nullptr },
        { u.rightArrow, { 454, 10, 18, 18 }, nullptr, "Switches the display to unison settings for oscillators 3 and 4." },
        { u.leftArrow, { 8, 10, 18, 18 }, nullptr, "Switches the display to unison settings for oscillators 1 and 2." },
        { pw.title, { 0, 8, 352, 16 }, "Controller", nullptr },
        { pw.pbPlusCaption, { 8, 40, 56, 20 }, "PB +", nullptr },
        { pw.pbPlus, { 9, 68, 54, 16 }, "2.00", nullptr },
        { pw.pbMinusCaption, { 64, 40, 56, 16 }, "PB -", nullptr },
        { pw.pbMinus, { 65, 68, 54, 16 }, "-2.00", nullptr },
    };

    for (auto& row : table)
    {
        // The trace names the row by its text, else its tooltip, else nothing.
        SCOPED_TRACE (row.text != nullptr ? row.text : row.tooltip != nullptr ? row.tooltip : "");
        EXPECT_EQ (row.widget.getBounds(), row.bounds);

        if (row.text != nullptr)
        {
            EXPECT_EQ (textOf (row.widget), juce::String (row.text));
        }

        // Labels, sliders and buttons are all tooltip clients, so no widget escapes this check.
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (&row.widget))
        {
            EXPECT_EQ (client->getTooltip(), juce::String (row.tooltip != nullptr ? row.tooltip : ""));
        }
    }

    // The mode box shows "Always" at the default selection, with "Legato" as item 1.
    EXPECT_EQ (g.mode.getText(), "Always");
    EXPECT_EQ (g.mode.getItemText (1), "Legato");

    // Text boxes are 64 x 16 below the bar, the pitch wheel's 56 x 16; all editable.
    const struct { juce::Slider& bar; int width; } boxes[] = {
        { g.time, 64 }, { v.voices, 64 }, { u.sliders[0], 64 }, { pw.pbPlus, 56 }, { pw.pbMinus, 56 },
    };

    // Every listed bar has its text box below it, 16 high and editable by typing.
    for (auto& b : boxes)
    {
        EXPECT_EQ (b.bar.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (b.bar.getTextBoxWidth(), b.width);
        EXPECT_EQ (b.bar.getTextBoxHeight(), 16);
        EXPECT_TRUE (b.bar.isTextBoxEditable());
    }
}

TEST_F (PerformanceLayout, SeparatorsStandAtTheRightEdgesOfGlideVoicingAndUnison)
{
    const auto image = EditorTest::snapshot (*editor);
    // The lower strip's background, checked exactly as the upper panels use a different shade.
    const juce::Colour background (0xff292929);
    const auto separator = background.overlaidWith (juce::Colour (0x10f9f9f9));

    // The strip's panels are 112 high: the line runs from y 28 to 83 of the panel.
    const struct { const char* where; int x; bool drawn; } table[] = {
        { "glide", 183, true }, { "voicing", 423, true }, { "unison", 903, true },
        { "left of glide's", 182, false }, { "pitch wheel has none", 1255, false },
    };

    // The strip starts at y 336, so each line is checked at 364 and 419, its first and last rows.
    for (auto& row : table)
        for (int y : { 336 + 28, 336 + 83 })
        {
            const auto pixel = image.getPixelAt (row.x, y);
            EXPECT_TRUE (near (pixel, row.drawn ? separator : background))
                << row.where << " at " << row.x << ", " << y << ": " << pixel.toDisplayString (false);
        }

    // Background one pixel above and below glide's line pins its length to 56 pixels, rows 28 to
    // 83.
    EXPECT_TRUE (near (image.getPixelAt (183, 336 + 27), background));
    EXPECT_TRUE (near (image.getPixelAt (183, 336 + 84), background));
}

TEST_F (PerformanceLayout, TogglesAndArrowsCarryTheirOverlays)
{
    auto& g = glide();
    auto& v = voicing();
    auto& u = unison();

    // Returns 0 for a null or non-DrawableImage picture; no expected value is 0, so a missing
    // overlay fails.
    auto overlayOf = [] (const juce::Drawable* d) -> juce::uint32 {
        auto* image = dynamic_cast<const juce::DrawableImage*> (d);
        return image != nullptr ? image->getOverlayColour().getARGB() : 0u;
    };

    // Alphas 0x66 and 0xcc make the 0.4 dim and 0.8 bright overlays.
    constexpr juce::uint32 dim = 0x66ffffff, bright = 0xccffffff, white = 0xffffffff;

    // The picture at rest when off and when on, and under the pointer when
    // on: toggles keep their picture under the pointer, the arrows light up.
    const struct { const char* name; juce::DrawableButton& button; juce::uint32 off, on, overWhenOn; } table[] = {
        { "glide 1", g.oscillator1, dim, 0xffcf3883, 0xffcf3883 },
        { "glide 2", g.oscillator2, dim, 0xff8039c7, 0xff8039c7 },
        { "glide 3", g.oscillator3, dim, bright, bright },
        { "monophonic", v.monophonic, dim, bright, bright },
        { "legato", v.legato, dim, bright, bright },
        { "right arrow", u.rightArrow, dim, dim, white },
        { "left arrow", u.leftArrow, dim, dim, white },
    };

    for (auto& row : table)
    {
        SCOPED_TRACE (row.name);
        // Without notification no listener runs, so the pictures must follow the toggle state
        // itself.
        row.button.setToggleState (false, juce::dontSendNotification);
        EXPECT_EQ (overlayOf (row.button.getNormalImage()), row.off);
        row.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_EQ (overlayOf (row.button.getNormalImage()), row.on);
        // JUCE draws the normal picture under the pointer when there is no other.
        const auto* over = row.button.getOverImage();
        // For toggles overWhenOn equals on; arrows stay dim at rest but turn white under the
        // pointer.
        EXPECT_EQ (overlayOf (over != nullptr ? over : row.button.getNormalImage()), row.overWhenOn);
    }
}
