/*
 * Tests the page of depth knobs that a modulation source opens, grouped under destination titles,
 * with one knob for each depth the source owns. Envelope panels carry their own page as
 * `destinations`, while LFO 1 and velocity get a bare `PagePanel` that wraps a `DestinationPage`
 * over the processor's depth set. Each test lays out or ticks a page and checks its knobs,
 * captions and titles against fixed tables in page pixels. It then drives knobs and text boxes
 * through the `PanelTest` helpers and checks which parameter IDs are written, how typed text is
 * clamped and shown, and when the page's button turns bright. After any host-side set, a panel's
 * `timerCallback` must run so that widgets show the value before a user edit.
 */
#include "DestinationPage.h"
#include "EnvelopePanels.h"
#include "LFOPanels.h"
#include "PanelTestSupport.h"

namespace D = ModulationDestination;
namespace G = DestinationGroup;

namespace
{
    // A bare source panel around a page, for the sources whose own panels
    // live elsewhere (LFOs, velocity).
    struct PagePanel : public PanelBase
    {
        // The page is built from the source's depths and its options; the body then puts its
        // button on this panel and attaches the page.
        PagePanel (ModulationDepths& depths, DestinationPageOptions options) : page (depths, std::move (options))
        {
            // The page's button sits on the panel at x 19, y 67, 18 px square, and is placed
            // before `setUpPage` hands the page this panel and the depth-knob look and feel.
            addAndPlace (page.getButton(), { 19, 67, 18, 18 });
            page.setUpPage (*this, getDepthKnobLookAndFeel());
            // From here on, timer ticks run `timerCallback`, which reads parameters into widgets
            // and refreshes the page.
            startPanelTimer();
        }

        ~PagePanel() override
        {
            // The timer stops before the page closes, so no tick can refresh a page that is being
            // torn down.
            stopTimer();
            page.closeIfOpen();
        }

        void timerCallback() override
        {
            // Widgets take their parameters' values first, so that `refresh` judges the routed
            // state from current values.
            copyParametersToWidgets();
            page.refresh();
        }

        // Constructed in the initializer list from the depths and the moved options.
        DestinationPage page;
    };

    // Each test gets a fresh processor, so every parameter starts at its default.
    struct DestinationPages : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
    };

    using PanelTest::restingAlpha;
    using PanelTest::overAlpha;

    using PanelTest::textBoxOf;

    // Places on the full grid, in page pixels.
    struct Place
    {
        // Index into the `ModulationDestination` numbering.
        int destination;
        const char* caption;
        // Caption rectangle in page pixels, checked exactly.
        juce::Rectangle<int> captionBounds;
        // Only the knob's y is recorded, because the check drops x with `withX (0)`; it equals the
        // caption's bottom (64 + 16 = 80, 176 + 16 = 192).
        int knobY;
    };

    // A sample of destinations from both rows of the grid: row 1 captions at y 64, row 2 at y 176,
    // all 56 by 16.
    const Place gridPlaces[] {
        { D::oscillator1Transpose,   "Transpose",  {    8,  64, 56, 16 },  80 },
        { D::oscillator1Modulation,  "Modulation", {  176,  64, 56, 16 },  80 },
        { D::oscillator2Level,       "Level",      {  640,  64, 56, 16 },  80 },
        { D::oscillator3Transpose,   "Transpose",  {  712,  64, 56, 16 },  80 },
        { D::oscillator4Level,       "Level",      { 1064,  64, 56, 16 },  80 },
        { D::driveGain,              "Gain",       {    8, 176, 56, 16 }, 192 },
        { D::filterResonance,        "Resonance",  {  136, 176, 56, 16 }, 192 },
        { D::filterMix,              "Mix",        {  248, 176, 56, 16 }, 192 },
        { D::envelope1Level,         "Level",      {  320, 176, 56, 16 }, 192 },
        { D::envelope2Level,         "Level",      {  392, 176, 56, 16 }, 192 },
        { D::lfo1Frequency,          "Frequency",  {  520, 176, 56, 16 }, 192 },
        { D::lfo2Pulsewidth,         "Pulsewidth", {  648, 176, 56, 16 }, 192 },
        { D::lfo2Level,              "Level",      {  760, 176, 56, 16 }, 192 },
    };

    // One title rectangle per group in group order; each row's titles sit 24 px above its captions
    // (40 to 64, 152 to 176).
    const juce::Rectangle<int> titleBounds[G::count] {
        { 8, 40, 336, 16 }, { 360, 40, 336, 16 }, { 712, 40, 224, 16 }, { 952, 40, 168, 16 },
        { 8, 152, 56, 16 }, { 80, 152, 224, 16 }, { 312, 152, 72, 16 }, { 384, 152, 72, 16 },
        { 464, 152, 168, 16 }, { 648, 152, 168, 16 },
    };

    // Group titles in the same order as the `DestinationGroup` indices.
    const char* const titleTexts[G::count] { "Oscillator 1", "Oscillator 2", "Oscillator 3", "Oscillator 4",
                                             "Drive", "Filter", "Envelope 1", "Envelope 2", "LFO 1", "LFO 2" };

    // One row of expectations for each page under test.
    struct PageCase
    {
        const char* name;
        DestinationPage& page;
        PanelBase& panel;
        // Number of knobs the page holds, one per depth the source owns.
        int knobs;
        // Groups whose title must be absent because the source has no depth in them.
        std::vector<int> missingGroups;
        std::array<float, G::count> titleFonts;
        // The pulsewidth knob is the one knob whose x may differ from its caption's.
        int lfo2PulsewidthKnobX;
        juce::Rectangle<int> emptyArea;   // row 2 space freed by the missing group
    };

    // Every group title at 14 points.
    constexpr std::array<float, G::count> fonts14 { 14, 14, 14, 14, 14, 14, 14, 14, 14, 14 };
    // On envelope 1's page, the Oscillator 1 and Oscillator 2 titles are 13 points and the rest
    // 14.
    constexpr std::array<float, G::count> envelope1Fonts { 13, 13, 14, 14, 14, 14, 14, 14, 14, 14 };
}

//==============================================================================
TEST_F (DestinationPages, HoldOneKnobPerDepthOfTheSourceAtItsFullGridPlace)
{
    // Envelope panels build their own destination page, reached as `destinations`.
    Envelope1Component envelope1 (processor, processor.envelope1Parameters);
    Envelope2Component envelope2 (processor, processor.envelope2Parameters);

    // Default options for LFO 1: its button is expected not to toggle on click.
    DestinationPageOptions lfoOptions;
    PagePanel lfo1 (processor.lfo1Parameters, lfoOptions);

    DestinationPageOptions velocityOptions;
    // Only velocity's button toggles on click, as the checks after the loop confirm.
    velocityOptions.buttonToggles = true;
    // 648 equals the pulsewidth caption's x, whereas the other pages put that knob one pixel left,
    // at 647.
    velocityOptions.lfo2PulsewidthKnobX = 648;
    PagePanel velocity (processor.velocityParameters, velocityOptions);

    // Knob counts of 31, 31, 29 and 32; velocity keeps every group, so its `missingGroups` and
    // `emptyArea` are left empty.
    const PageCase cases[] {
        { "envelope 1", envelope1.destinations, envelope1, 31, { G::envelope1 }, envelope1Fonts, 647, { 304, 152, 80, 96 } },
        { "envelope 2", envelope2.destinations, envelope2, 31, { G::envelope2 }, fonts14, 647, { 384, 152, 80, 96 } },
        { "LFO 1", lfo1.page, lfo1, 29, { G::lfo1 }, fonts14, 647, { 464, 152, 176, 96 } },
        { "velocity", velocity.page, velocity, 32, {}, fonts14, 648, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& page = c.page;
        // Layout is forced here, so positions are checked without waiting for a resize or tick.
        page.layOut();

        EXPECT_EQ (page.getNumKnobs(), c.knobs);
        EXPECT_EQ (page.getHeading().getText(), "Destinations");
        EXPECT_EQ (page.getHeading().getBounds(), juce::Rectangle<int> (0, 8, 1128, 24));
        EXPECT_FLOAT_EQ (page.getHeading().getFont().getHeight(), 18.0f);

        // Every knob stands under its caption and edits its own depth.
        for (int d = 0; d < D::count; ++d)
        {
            SCOPED_TRACE (d);
            auto* knob = page.getKnob (d);
            // A knob exists exactly where the page has a depth; a mismatch stops this case.
            ASSERT_EQ (knob != nullptr, page.getDepth (d) != nullptr);

            if (knob == nullptr)
                continue;

            auto* caption = page.getCaption (d);
            // The panel's binding must map the knob to that same depth parameter.
            EXPECT_EQ (c.panel.getParameterOf (*knob), page.getDepth (d));
            EXPECT_EQ (knob->getParentComponent(), &page.getPage());
            EXPECT_EQ (knob->getY(), caption->getBottom());
            // Every knob shares its caption's left edge except LFO 2 pulsewidth, which uses the
            // case's x.
            EXPECT_EQ (knob->getX(), d == D::lfo2Pulsewidth ? c.lfo2PulsewidthKnobX : caption->getX());
            EXPECT_FLOAT_EQ (caption->getFont().getHeight(), 10.5f);
            // Only the transpose knobs of oscillators 1 to 3 show no suffix; every other knob
            // shows " %".
            EXPECT_EQ (knob->getTextValueSuffix(),
                       d == D::oscillator1Transpose || d == D::oscillator2Transpose || d == D::oscillator3Transpose
                           ? "" : " %");
        }

        for (auto& place : gridPlaces)
        {
            SCOPED_TRACE (place.caption);

            // Places whose destination has no caption on this page are skipped.
            if (auto* caption = page.getCaption (place.destination))
            {
                EXPECT_EQ (caption->getText(), place.caption);
                EXPECT_EQ (caption->getBounds(), place.captionBounds);
                // Compares y and size only: every knob is 56 by 56.
                EXPECT_EQ (page.getKnob (place.destination)->getBounds().withX (0),
                           juce::Rectangle<int> (0, place.knobY, 56, 56));
            }
        }

        for (int g = 0; g < G::count; ++g)
        {
            SCOPED_TRACE (titleTexts[g]);
            // A group is missing when it appears in the case's `missingGroups` list.
            const auto missing = std::find (c.missingGroups.begin(), c.missingGroups.end(), g) != c.missingGroups.end();
            auto* title = page.getGroupTitle (g);
            // A title must be absent exactly for missing groups; the assert ends the case on a
            // mismatch.
            ASSERT_EQ (title == nullptr, missing);

            if (title != nullptr)
            {
                EXPECT_EQ (title->getText(), titleTexts[g]);
                EXPECT_EQ (title->getBounds(), titleBounds[g]);
                // Font height comes from the case's per-group table, indexed by the group number.
                EXPECT_FLOAT_EQ (title->getFont().getHeight(), c.titleFonts[(size_t) g]);
            }
        }

        // Nothing moves into the place of a missing group.
        for (auto* child : page.getPage().getChildren())
            EXPECT_FALSE (child->getBounds().intersects (c.emptyArea)) << child->getBounds().toString();
    }

    // Envelope 1 uses the default button, which does not toggle on click.
    EXPECT_FALSE (envelope1.destinations.getButton().getClickingTogglesState());
    EXPECT_TRUE (velocity.page.getButton().getClickingTogglesState());
}

//==============================================================================
namespace
{
    // Built once at namespace scope, so the `c_str()` pointers handed to binding rows stay valid
    // after `envelopeBindings` returns.
    const std::array<std::string, D::count> destinationLabels = []
    {
        std::array<std::string, D::count> labels;

        for (int d = 0; d < D::count; ++d)
            labels[(size_t) d] = "depth knob d" + std::to_string (d);

        return labels;
    }();

    // Builds the binding table for an envelope panel: seven settings with consecutive IDs from
    // `firstId`, then one row for each depth knob the page holds, with IDs running on from
    // `firstId + 7`.
    template <typename Panel>
    std::vector<PanelTest::Binding<Panel>> envelopeBindings (Panel& panel, int firstId,
                                                             double powerWritten)
    {
        using Row = PanelTest::Binding<Panel>;
        // Each row names a widget, reaches it through a lambda on the panel, and gives the
        // parameter ID it must write plus two values for `checkBindingTable`.
        std::vector<Row> rows {
            { "power",       [] (Panel& p) -> juce::Component& { return p.powerButton; }, firstId + 0, powerWritten, powerWritten },
            { "sensitivity", [] (Panel& p) -> juce::Component& { return p.sensitivity; }, firstId + 1, 0.25, 0.25 },
            { "attack",      [] (Panel& p) -> juce::Component& { return p.attack; },      firstId + 2, 50000.0, 50000.0 },
            { "decay",       [] (Panel& p) -> juce::Component& { return p.decay; },       firstId + 3, 12.34, 12.34 },
            { "sustain",     [] (Panel& p) -> juce::Component& { return p.sustain; },     firstId + 4, 0.4, 0.4 },
            { "release",     [] (Panel& p) -> juce::Component& { return p.release; },     firstId + 5, 0.5, 0.5 },
            { "level",       [] (Panel& p) -> juce::Component& { return p.level; },       firstId + 6, 0.7, 0.7 },
        };

        // Knob n of the page writes depth n of the group: IDs run on without gaps.
        int id = firstId + 7;

        // Walks destinations in index order so IDs follow page order; for envelope 1, knobs take
        // IDs 52 to 82, which gives 31 knobs.
        for (int d = 0; d < D::count; ++d)
        {
            // Destinations without a knob on this page take no ID.
            if (panel.destinations.getKnob (d) == nullptr)
                continue;

            // `d` is captured by value, so each lambda keeps its own destination after the loop
            // ends.
            rows.push_back ({ destinationLabels[(size_t) d].c_str(), [d] (Panel& p) -> juce::Component& { return *p.destinations.getKnob (d); },
                              id++, -37.5, -37.5 });
        }

        return rows;
    }

    // Returns the depth's display name, or "(none)" when the page has no depth for that
    // destination.
    juce::String depthName (DestinationPage& page, int destination)
    {
        auto* depth = page.getDepth (destination);
        return depth != nullptr ? depth->getName (100) : juce::String ("(none)");
    }
}

// Checks each envelope's full binding table and that neither envelope has a depth for its own
// level.
TEST_F (DestinationPages, EachKnobOfAnEnvelopeWritesOnlyItsOwnDepth)
{
    Envelope1Component envelope1 (processor, processor.envelope1Parameters);
    Envelope2Component envelope2 (processor, processor.envelope2Parameters);

    // The first and last depth, and the depths of the two envelope levels
    // (each envelope has none for its own).
    const struct
    {
        EnvelopeComponent& panel;
        // Envelope 1 spans 45 to 82 and envelope 2 spans 83 to 120: 7 settings plus 31 depths
        // each, so 45 + 37 = 82.
        int firstId, lastId;
        double powerWritten;   // away from the default
        // Expected names for the four destinations listed in `destinations`, in the same order.
        const char* names[4];
    } cases[] {
        { envelope1, 45, 82, 0.0, { "Envelope 1 > Oscillator 1 Transpose", "(none)",
                                    "Envelope 1 > Envelope 2 Level", "Envelope 1 > LFO 2 Level" } },
        { envelope2, 83, 120, 1.0, { "Envelope 2 > Oscillator 1 transpose", "Envelope 2 > Envelope 1 Level",
                                     "(none)", "Envelope 2 > LFO 2 Level" } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.firstId);
        const auto rows = envelopeBindings (c.panel, c.firstId, c.powerWritten);
        // 7 setting rows plus 31 depth knobs.
        ASSERT_EQ (rows.size(), 7u + 31u);
        EXPECT_EQ (rows.back().parameterId, c.lastId);
        PanelTest::checkBindingTable (processor, c.panel, rows);

        auto& page = c.panel.destinations;
        const int destinations[] { D::oscillator1Transpose, D::envelope1Level, D::envelope2Level, D::lfo2Level };

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (depthName (page, destinations[i]), c.names[i]);
            // A knob is missing exactly where the expected name is "(none)".
            EXPECT_EQ (page.getKnob (destinations[i]) == nullptr, juce::String (c.names[i]) == "(none)");
        }
    }
}

//==============================================================================
TEST_F (DestinationPages, TypedValuesAreClampedAndShownWithTwoDecimals)
{
    // Typing into a depth knob's text box stores the clamped value, redisplays it with two
    // decimals, and makes one gesture.
    Envelope1Component panel (processor, processor.envelope1Parameters);
    auto& page = panel.destinations;

    // Transpose depths clamp to ±100, for example "150" to 100 and "-1000" to -100; "-0.004" lies
    // below the lower end, and "inf" reads as 0.
    const struct { int destination; const char* typed; double stored; const char* shown; } rows[] {
        { D::oscillator1Transpose, "150",    100.0,  "100.00" },
        { D::oscillator1Phase,     "150",    100.0,  "100.00 %" },
        { D::oscillator2Transpose, "-3",     -3.0,   "-3.00" },
        { D::oscillator3Transpose, "-1000",  -100.0, "-100.00" },
        { D::filterMix,            "12.5 %", 12.5,   "12.50 %" },
        { D::lfo2Level,            "-0.004", 0.0,    "0.00 %" },
        { D::driveGain,            "inf",    0.0,    "0.00 %" },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        auto* knob = page.getKnob (row.destination);
        auto* textBox = textBoxOf (*knob);
        ASSERT_NE (textBox, nullptr);
        EXPECT_TRUE (textBox->isEditable());

        // Starts away from the expected value, so that each row writes.
        PanelTest::setFromHost (*page.getDepth (row.destination), 50.0);
        // The tick copies 50 into the knob, so the text box starts from the host's value.
        panel.timerCallback();

        // The log starts after setup, so it records only the typed edit.
        PanelTest::ParameterLog log (processor);
        textBox->setText (row.typed, juce::sendNotificationSync);
        EXPECT_NEAR (page.getDepth (row.destination)->get(), row.stored, 1.0e-4);
        EXPECT_EQ (textBox->getText(), row.shown);
        // The edit must appear as a single gesture on this depth's ID and nothing else.
        EXPECT_TRUE (log.isOneGestureOn (page.getDepth (row.destination)->getParameterID().getIntValue()))
            << log.describe();
    }
}

// Every text box reads typed text alike: the leading number, and text that
// reads as infinite or not-a-number counts as text without a number (0). So a
// run of digits too long for a double stores 0 rather than the range's end.
TEST_F (DestinationPages, TextBoxesOfTheCallOutPagesReadANonFiniteNumberAsZero)
{
    Envelope1Component envelope (processor, processor.envelope1Parameters);
    LFO1Component lfo (processor, processor.lfo1Parameters);
    auto& depth = *envelope.destinations.getDepth (D::filterMix);
    auto& resetPoint = *processor.lfo1Parameters.resetPoint;
    // 400 nines overflow a double, so the parse yields infinity, which the boxes read as 0.
    const auto nines = juce::String::repeatedString ("9", 400);

    // `panel` is held as a `juce::Timer` only so the test can tick whichever panel owns the box.
    struct Box { const char* name; juce::Slider& slider; juce::AudioParameterFloat& parameter;
                 juce::Timer& panel; double start; };
    // A depth knob that starts at 50 and the LFO reset point that starts at 0.5.
    const Box boxes[] {
        { "depth", *envelope.destinations.getKnob (D::filterMix), depth, envelope, 50.0 },
        { "reset point", lfo.resetPoint, resetPoint, lfo, 0.5 },
    };

    // What each box stores; "1e400" reads as its leading number 1, as every
    // slider's text box reads it.
    const struct { juce::String typed; double depth, resetPoint; } rows[] {
        { nines,          0.0,  0.0 },
        { "-" + nines,    0.0,  0.0 },
        { "1e400",        1.0,  1.0 },
        { "-1e400",      -1.0,  0.0 },
        { "inf",          0.0,  0.0 },
        { "-inf",         0.0,  0.0 },
        { "nan",          0.0,  0.0 },
    };

    for (auto& box : boxes)
    {
        auto* textBox = textBoxOf (box.slider);
        ASSERT_NE (textBox, nullptr) << box.name;

        for (auto& row : rows)
        {
            SCOPED_TRACE (juce::String (box.name) + ": " + row.typed.substring (0, 12));
            // Chooses the column by comparing the parameter's address with the depth's; where
            // depth keeps -1 for "-1e400", the reset point stores 0.
            const auto expected = &box.parameter == &depth ? row.depth : row.resetPoint;

            // Runs once from a start that differs from the expected value, which must write, and
            // once from the expected value itself, which must log nothing.
            for (const auto start : { box.start, expected })
            {
                PanelTest::setFromHost (box.parameter, start);
                box.panel.timerCallback();

                PanelTest::ParameterLog log (processor);
                textBox->setText (row.typed, juce::sendNotificationSync);
                EXPECT_NEAR (box.parameter.get(), expected, 1.0e-6);

                // One gesture where the value changes, nothing where it is
                // already stored.
                if (start != expected)
                    EXPECT_TRUE (log.isOneGestureOn (box.parameter.getParameterID().getIntValue())) << log.describe();
                else
                    EXPECT_TRUE (log.events.empty()) << log.describe();
            }
        }
    }
}

TEST_F (DestinationPages, DoubleClickValueIsZero)
{
    Envelope1Component panel (processor, processor.envelope1Parameters);

    for (int d = 0; d < D::count; ++d)
        if (auto* knob = panel.destinations.getKnob (d))
        {
            // Double-clicking any depth knob returns it to 0, meaning not routed.
            EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
            EXPECT_EQ (knob->getDoubleClickReturnValue(), 0.0);
        }
}

//==============================================================================
TEST_F (DestinationPages, TheButtonIsBrightWhileAnyDepthIsRouted)
{
    Envelope1Component envelope1 (processor, processor.envelope1Parameters);
    Envelope2Component envelope2 (processor, processor.envelope2Parameters);
    // Envelope 1's button, whose brightness tracks routing on envelope 1's page.
    auto& button = envelope1.destinations.getButton();

    // Dim before the first tick, bright under the pointer throughout.
    EXPECT_FLOAT_EQ (restingAlpha (button), 0.4f);
    EXPECT_FLOAT_EQ (overAlpha (button), 0.8f);

    // Filter cutoff serves as the one depth that is moved.
    auto& depth = *envelope1.destinations.getDepth (D::filterCutoff);
    // Values near zero probe the threshold: 0.01 and -0.02 count as routed, and any row at 0 dims
    // the button again on the next tick.
    const struct { double value; bool routed; } rows[] {
        { 0.0, false },
        { 0.01, true },
        { 0.0, false },
        { -0.02, true },
        { -0.01, true },    // stored as about -0.0100021, which passes the -0.01 threshold
        { 0.0, false },     // dim again after one tick
        { 100.0, true },
        { -100.0, true },
        { 0.0, false },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        PanelTest::setFromHost (depth, row.value);
        // The tick refreshes the page, and the explicit `refresh` call repeats it to read the
        // routed result.
        envelope1.timerCallback();
        EXPECT_EQ (envelope1.destinations.refresh(), row.routed);
        EXPECT_FLOAT_EQ (restingAlpha (button), row.routed ? 0.8f : 0.4f);
        EXPECT_FLOAT_EQ (overAlpha (button), 0.8f);
    }

    // The threshold is -0.01 itself: only depths below it count.
    EXPECT_FALSE (DestinationPage::countsAsRouted (-0.0099999f));
    EXPECT_TRUE (DestinationPage::countsAsRouted (-0.0100021f));
    EXPECT_FALSE (DestinationPage::countsAsRouted (0.0f));

    // Envelope 2's "Envelope 1 Level" knob tints envelope 2's button only.
    auto* knob = envelope2.destinations.getKnob (D::envelope1Level);
    // Envelope 2's page has a knob for envelope 1's level, unlike envelope 1's own page.
    ASSERT_NE (knob, nullptr);
    PanelTest::userSets (*knob, 20.0);
    // The edit lands in envelope 2's depth set, not envelope 1's.
    EXPECT_NEAR (processor.envelope2Parameters.envelope1LevelDepth->get(), 20.0f, 1.0e-4);
    envelope1.timerCallback();
    envelope2.timerCallback();
    EXPECT_FLOAT_EQ (restingAlpha (envelope2.destinations.getButton()), 0.8f);
    // Envelope 1 stays dim because its filter cutoff depth was last set back to 0.
    EXPECT_FLOAT_EQ (restingAlpha (button), 0.4f);
}
