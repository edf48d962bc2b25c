// What the signal-chain panels look like in the editor: stacking, tooltips,
// separators, toggle glyphs and the information panel's squares.

#include "OscillatorPanels.h"
#include "PanelTestSupport.h"
#include "PluginEditor.h"
#include "SignalChainPanels.h"

namespace
{
    using Children = std::vector<juce::Component*>;

    // Fixture that can run every panel's timer tick by hand, so toggles and combo boxes take their
    // parameters' values before a snapshot is rendered; the processor and editor come from the
    // base fixture.
    struct EditorPanels : public PanelTest::EditorFixture
    {
        // Visits slot indices 0 to numSlots - 1; a slot whose child is not a PanelBase, or holds
        // nothing, gives a null dynamic_cast and is skipped.
        void tickPanels()
        {
            for (int slot = 0; slot < EditorLayout::numSlots; ++slot)
                if (auto* timer = dynamic_cast<PanelBase*> (editor->getChildInSlot ((EditorLayout::Slot) slot)))
                    timer->timerCallback();
        }
    };

    // Copies the child pointers in the order JUCE stores them, which is z-order: the first entry
    // is the bottom-most child, the last the front-most.
    std::vector<juce::Component*> childrenOf (juce::Component& c)
    {
        return { c.getChildren().begin(), c.getChildren().end() };
    }

    // Taking the array by reference lets n be deduced from its declared size, and the pointers
    // point into the panel's own array, so they compare equal to the children the panel added.
    template <size_t n>
    std::vector<juce::Component*> labelsOf (CustomLabel (&labels)[n])
    {
        std::vector<juce::Component*> result;

        for (auto& l : labels)
            result.push_back (&l);

        return result;
    }

    // Takes a by value and appends b, so the labels come first and the listed widgets follow,
    // matching a stacking in which every caption lies below every control.
    std::vector<juce::Component*> operator+ (std::vector<juce::Component*> a, std::vector<juce::Component*> b)
    {
        a.insert (a.end(), b.begin(), b.end());
        return a;
    }

    // A separator pixel: 0x10f9f9f9 over the upper block's 0xff272727.
    const juce::Colour background (0xff272727);
    // Blending the light colour at alpha 0x10 over the background gives the barely lighter pixel
    // that a drawn separator leaves.
    const juce::Colour separator = background.overlaidWith (juce::Colour (0x10f9f9f9));

    // Compares red, green and blue only, ignoring alpha, and allows 2 per channel for blending
    // rounding: a channel 2 off still matches, 3 off fails.
    bool near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
               && std::abs (a.getBlue() - b.getBlue()) <= 2;
    }

    // The most saturated pixel in an area: red minus green and the brightness.
    struct Glyph { int redOverGreen = -255; float brightness = 0.0f; };

    // Keeps two independent maxima over every pixel, so they can come from different pixels; an
    // empty area returns the starting values -255 and 0.
    Glyph glyphIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        Glyph g;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Casts to int before subtracting because channels are unsigned bytes; a pink
                // pixel scores high, while white or grey scores near 0.
                g.redOverGreen = juce::jmax (g.redOverGreen, (int) c.getRed() - (int) c.getGreen());
                g.brightness = juce::jmax (g.brightness, c.getBrightness());
            }

        return g;
    }
}

//==============================================================================
TEST_F (EditorPanels, ChildrenAreStackedInConstructionOrder)
{
    auto& o1 = panel<Oscillator1Component> (EditorLayout::oscillator1);
    // Captions must be added before controls and in exactly this order; any reordering, missing or
    // extra child fails the whole vector comparison.
    EXPECT_EQ (childrenOf (o1), (labelsOf (o1.labels) + Children {
        &o1.powerButton, &o1.transpose, &o1.phase, &o1.waveform, &o1.waveshaper, &o1.shape, &o1.modulator,
        &o1.modulation, &o1.pan, &o1.level }));

    auto& o3 = panel<Oscillator3Component> (EditorLayout::oscillator3);
    EXPECT_EQ (childrenOf (o3), (labelsOf (o3.labels) + Children {
        &o3.powerButton, &o3.waveform, &o3.transpose, &o3.phase, &o3.pan, &o3.level }));

    auto& o4 = panel<Oscillator4Component> (EditorLayout::oscillator4);
    EXPECT_EQ (childrenOf (o4), (labelsOf (o4.labels) + Children {
        &o4.powerButton, &o4.filterType, &o4.cutoff, &o4.pan, &o4.level }));

    auto& d = panel<DriveComponent> (EditorLayout::drive);
    EXPECT_EQ (childrenOf (d), (labelsOf (d.labels) + Children { &d.gain, &d.backward }));

    auto& f = panel<FilterComponent> (EditorLayout::filter);
    EXPECT_EQ (childrenOf (f), (labelsOf (f.labels) + Children {
        &f.powerButton, &f.type, &f.cutoff, &f.resonance, &f.gain, &f.mix, &f.keyfollow,
        &f.oscillator1, &f.oscillator2, &f.oscillator3, &f.oscillator4 }));

    // The Keyfollow toggle lies over the last pixels of the Cutoff caption.
    EXPECT_EQ (f.getComponentAt (66, 170), &f.keyfollow);
    // getComponentAt returns the front-most child, so x 64 still hits the caption while x 66 hits
    // the toggle added later, which fits the toggle's left edge at 65.
    EXPECT_EQ (f.getComponentAt (64, 170), &f.labels[FilterComponent::cutoffCaption]);

    // The output panel has only its captions and one gain control.
    auto& out = panel<OutputComponent> (EditorLayout::output);
    EXPECT_EQ (childrenOf (out), (labelsOf (out.labels) + Children { &out.gain }));
}

TEST_F (EditorPanels, WidgetsSitAtTheirBoundsAndButtonsCarryTheirTooltips)
{
    auto& o1 = panel<Oscillator1Component> (EditorLayout::oscillator1);
    auto& o4 = panel<Oscillator4Component> (EditorLayout::oscillator4);
    auto& d = panel<DriveComponent> (EditorLayout::drive);
    auto& f = panel<FilterComponent> (EditorLayout::filter);
    auto& out = panel<OutputComponent> (EditorLayout::output);

    // Bounds are relative to each widget's parent panel; rows with a null tooltip skip the tooltip
    // check entirely.
    const struct { juce::Component& widget; juce::Rectangle<int> bounds; const char* tooltip; } table[] = {
        { o1.labels[0], { 0, 8, 576, 24 }, nullptr },
        { o1.powerButton, { 8, 10, 18, 18 }, "When on, DSP is performed." },
        { o1.transpose, { 400, 12, 56, 16 }, nullptr },
        { o1.modulator, { 292, 58, 104, 20 }, nullptr },
        { o1.labels[Oscillator1Component::modulatorCaption], { 288, 88, 112, 16 }, nullptr },
        { o4.filterType, { 8, 86, 18, 18 }, "Applies a low-pass or high-pass filter with a slope of 6 dB per octave." },
        { o4.labels[Oscillator4Component::cutoffCaption], { 22, 88, 64, 16 }, nullptr },
        { o4.level, { 160, 48, 56, 40 }, nullptr },
        { d.backward, { 27, 211, 18, 18 }, "When on, drive processing is performed on the filtered signal." },
        { d.gain, { 8, 128, 56, 40 }, nullptr },
        { f.labels[0], { 8, 8, 128, 24 }, nullptr },
        { f.powerButton, { 8, 11, 18, 18 }, "When on, DSP is performed." },
        { f.keyfollow, { 65, 166, 18, 18 }, "When on, the cutoff point follows the note number." },
        { f.oscillator1, { 65, 292, 18, 18 }, "When on, routes Oscillator 1 to the Filter." },
        { f.oscillator2, { 83, 292, 18, 18 }, "When on, routes Oscillator 2 to the Filter." },
        { f.oscillator3, { 101, 292, 18, 18 }, "When on, routes Oscillator 3 to the Filter." },
        { f.oscillator4, { 65, 310, 18, 18 }, "When on, routes Oscillator 4 to the Filter." },
        { f.gain, { 8, 272, 56, 40 }, nullptr },
        { out.gain, { 8, 164, 56, 40 }, nullptr },
        { out.labels[OutputComponent::gainCaption], { 8, 204, 56, 16 }, nullptr },
    };

    for (auto& row : table)
    {
        // Rows from several panels share one table, so the parent's name identifies the failing
        // panel.
        EXPECT_EQ (row.widget.getBounds(), row.bounds) << row.widget.getParentComponent()->getName();

        if (row.tooltip != nullptr)
        {
            // ASSERT_NE returns from the test at the first tooltip row whose widget cannot hold a
            // tooltip, instead of dereferencing null.
            auto* client = dynamic_cast<juce::SettableTooltipClient*> (&row.widget);
            ASSERT_NE (client, nullptr);
            EXPECT_EQ (client->getTooltip(), juce::String (row.tooltip));
        }
    }

    // Oscillator titles carry their own text colours, while the filter title has none set and
    // falls back to its look-and-feel's colour.
    EXPECT_EQ (o1.labels[0].findColour (juce::Label::textColourId), juce::Colour (0xffcf3883));
    EXPECT_EQ (panel<Oscillator2Component> (EditorLayout::oscillator2).labels[0].findColour (juce::Label::textColourId),
               juce::Colour (0xff8039c7));
    EXPECT_FALSE (f.labels[0].isColourSpecified (juce::Label::textColourId));
    // Ten filter types: indices 0 to 9, the last being the 12 dB high shelf.
    EXPECT_EQ (f.type.getNumItems(), 10);
    EXPECT_EQ (f.type.getItemText (9), "HS 12dB");
    // Item 1 of each modulator list names the other oscillator as the source, so it reads
    // differently for oscillators 1 and 2.
    EXPECT_EQ (o1.modulator.getItemText (1), "2 : PM");
    EXPECT_EQ (panel<Oscillator2Component> (EditorLayout::oscillator2).modulator.getItemText (1), "1 : PM");
}

//==============================================================================
TEST_F (EditorPanels, SeparatorsAreHalfLengthLinesAlongTheirEdges)
{
    const auto image = EditorTest::snapshot (*editor);

    // Coordinates are in the editor's snapshot. Paired rows pin each line's exact extent:
    // oscillator 1's bottom line covers x 144 to 431, 288 pixels, while 143 and 432 stay
    // background.
    const struct { const char* where; int x, y; bool drawn; } table[] = {
        { "oscillator 1, bottom, first",  144, 111, true },  { "oscillator 1, bottom, last",  431, 111, true },
        { "oscillator 1, before",         143, 111, false }, { "oscillator 1, after",         432, 111, false },
        { "oscillator 2, bottom, first",  144, 223, true },  { "oscillator 2, bottom, last",  431, 223, true },
        { "oscillator 3, right, first",   351, 252, true },  { "oscillator 3, right, last",   351, 307, true },
        { "oscillator 3, above",          351, 251, false }, { "oscillator 3, below",         351, 308, false },
        { "oscillator 4 has none",        575, 280, false },
        { "drive, left, first",           576,  84, true },  { "drive, left, last",           576, 251, true },
        { "drive, right, first",          647,  84, true },  { "drive, right, last",          647, 251, true },
        { "drive, right, above",          647,  83, false }, { "drive, right, below",         647, 252, false },
        { "filter, right, first",         775,  84, true },  { "filter, right, last",         775, 251, true },
        { "filter, left has none",        648, 120, false },
        { "output, right, first",         847,  84, true },  { "output, right, last",         847, 251, true },
    };

    for (auto& row : table)
    {
        const auto pixel = image.getPixelAt (row.x, row.y);
        // On failure the message names the spot and prints the colour actually found.
        EXPECT_TRUE (near (pixel, row.drawn ? separator : background))
            << row.where << " at " << row.x << ", " << row.y << ": " << pixel.toDisplayString (false);
    }
}

TEST_F (EditorPanels, TogglesShowTheirStateInTheirOwnColours)
{
    // Ticking first makes the toggles show their parameters' state before the editor is rendered.
    tickPanels();
    const auto image = EditorTest::snapshot (*editor);
    // Shifts panel-relative bounds into editor coordinates: {65, 292} in the filter at origin
    // (648, 0) becomes (713, 292).
    const auto at = [] (juce::Point<int> panelOrigin, juce::Rectangle<int> bounds) { return bounds + panelOrigin; };
    const juce::Point<int> filterOrigin (648, 0);

    // Routing to the filter is on for every oscillator by default.
    const auto osc1 = glyphIn (image, at (filterOrigin, { 65, 292, 18, 18 }));
    const auto osc3 = glyphIn (image, at (filterOrigin, { 101, 292, 18, 18 }));
    // Above 80 needs a strongly pink pixel; below 10 means no pixel is noticeably redder than
    // green.
    EXPECT_GT (osc1.redOverGreen, 80) << "oscillator 1 pink";
    EXPECT_LT (osc3.redOverGreen, 10) << "oscillator 3 white";

    // Oscillator 1 is on, oscillator 2 off: the bright image and the dim one,
    // with no coloured fill behind either.
    const auto on = glyphIn (image, { 8, 10, 18, 18 });
    // The same 18 x 18 spot as oscillator 1's power button, 112 pixels lower.
    const auto off = glyphIn (image, { 8, 122, 18, 18 });
    // Brightness runs from 0 to 1, so the on glyph must be at least a fifth of that range
    // brighter.
    EXPECT_GT (on.brightness, off.brightness + 0.2f);
    EXPECT_LT (on.redOverGreen, 10);
    // A corner pixel matching the background shows that no coloured fill is drawn behind the on
    // toggle.
    EXPECT_TRUE (near (image.getPixelAt (8, 10), background)) << "no visible fill in the corner of an on toggle";
}

TEST_F (EditorPanels, TheInformationPanelDrawsFourSquaresBesideTheAboutButton)
{
    const auto image = EditorTest::snapshot (*editor);
    // Editor coordinates of the information panel's origin; the squares' row lies 166 pixels below
    // it.
    const juce::Point<int> origin (1256, 344);

    const struct { int x; juce::uint32 argb; } squares[] = {
        { 102, 0xff00c3e3 }, { 120, 0xffc4c4c4 }, { 138, 0xffcf3883 }, { 156, 0xff292f37 },
    };

    // Each square is checked exactly, with no tolerance, at its top-left, at offset (17, 17) and
    // at its centre (9, 9), so each one spans 18 pixels.
    for (auto& s : squares)
        for (auto corner : { juce::Point<int> (0, 0), juce::Point<int> (17, 17), juce::Point<int> (9, 9) })
            EXPECT_EQ (image.getPixelAt (origin.x + s.x + corner.x, origin.y + 166 + corner.y), juce::Colour (s.argb))
                << s.x << " + " << corner.toString();

    // Nothing past the squares' row on the left, nor above it.
    EXPECT_EQ (image.getPixelAt (origin.x + 101, origin.y + 175), juce::Colour (0xff292929));
    // x 101 is one pixel left of the first square, and y 165 one pixel above the row.
    EXPECT_EQ (image.getPixelAt (origin.x + 110, origin.y + 165), juce::Colour (0xff292929));
}
