/*
 * Checks the two LFO panels against the processor's LFO groups: which parameter each widget and
 * destination knob writes, how the destination pages lay out, how the destination buttons are
 * tinted, how sync swaps the plain knobs for note-value sliders, and how captions show and accept
 * note names and numbers. The fixture builds a processor and an LFO 1 panel on it; tests needing
 * LFO 2 build their own panel on the same processor. Ticks are made by calling timerCallback by
 * hand, and hover is faked by setting isHovered. Typing is faked by setting a caption's text with
 * a synchronous notification, which fires its listeners at once.
 */
#include "LFOPanels.h"
#include "PanelTestSupport.h"

using PanelTest::Binding;
namespace D = ModulationDestination;

namespace
{
    constexpr int lfo1FirstId = 121;   // "LFO 1 | Power"
    constexpr int lfo2FirstId = 160;   // "LFO 2 | Power"

    // Built once at namespace scope so the c_str pointers handed to the rows below stay valid as
    // long as the rows do; a local string would leave them dangling.
    const std::array<std::string, D::count> depthRowNames = []
    {
        std::array<std::string, D::count> names;

        for (int d = 0; d < D::count; ++d)
            names[(size_t) d] = "depth knob d" + std::to_string (d);

        return names;
    }();

    // The panel's own widgets (both sliders of a pair write the same
    // parameter), then the destination page's knobs: knob n writes depth n,
    // the IDs running on without gaps past the source's own destinations.
    template <typename Panel>
    std::vector<Binding<Panel>> lfoBindings (Panel& panel, int firstId)
    {
        // The own rows take IDs firstId + 0 through + 9 in order; the two pairs share + 3 and + 4,
        // so twelve rows cover ten parameters.
        std::vector<Binding<Panel>> rows {
            { "power",            [] (Panel& p) -> juce::Component& { return p.powerButton; },     firstId + 0, 1.0, 1.0 },
            { "waveform",         [] (Panel& p) -> juce::Component& { return p.waveform; },        firstId + 1, 5.0, 5.0 },
            { "pulsewidth",       [] (Panel& p) -> juce::Component& { return p.pulsewidth; },      firstId + 2, 0.3, 0.3 },
            { "frequency",        [] (Panel& p) -> juce::Component& { return p.frequency; },       firstId + 3, 2.0, 2.0 },
            { "synced frequency", [] (Panel& p) -> juce::Component& { return p.syncedFrequency; }, firstId + 3, 62.08, 62.08 },
            { "fade in",          [] (Panel& p) -> juce::Component& { return p.fadeIn; },          firstId + 4, 250.0, 250.0 },
            { "synced fade in",   [] (Panel& p) -> juce::Component& { return p.syncedFadeIn; },    firstId + 4, 1724.13, 1724.13 },
            { "level",            [] (Panel& p) -> juce::Component& { return p.level; },           firstId + 5, 0.9, 0.9 },
            { "synchronize",      [] (Panel& p) -> juce::Component& { return p.synchronize; },     firstId + 6, 0.0, 0.0 },
            { "reset",            [] (Panel& p) -> juce::Component& { return p.reset; },           firstId + 7, 1.0, 1.0 },
            { "reset point",      [] (Panel& p) -> juce::Component& { return p.resetPoint; },      firstId + 8, 0.37, 0.37 },
            { "amplitude type",   [] (Panel& p) -> juce::Component& { return p.amplitudeType; },   firstId + 9, 1.0, 1.0 },
        };

        // Depth IDs start right after the own ten and grow only when a knob exists, so
        // destinations a page lacks leave no gap: LFO 1 has 29 knobs, the last at 121 + 10 + 28 =
        // 159.
        int id = firstId + 10;

        for (int d = 0; d < D::count; ++d)
            if (panel.destinations.getKnob (d) != nullptr)
                rows.push_back ({ depthRowNames[(size_t) d].c_str(),
                                  [d] (Panel& p) -> juce::Component& { return *p.destinations.getKnob (d); },
                                  id++, -37.5, -37.5 });

        return rows;
    }

    struct LFOPanels : public ::testing::Test
    {
        LFOPanels()
        {
            // Giving the panel a size runs its first layout, which the visibility checks below
            // rely on before any tick.
            panel.setBounds (1200, 0, 128, 336);
        }

        VelmoraAudioProcessor processor;
        // Declared after processor, so it is built after the processor and bound to its LFO 1
        // group.
        LFO1Component panel { processor, processor.lfo1Parameters };
        LFOParameters& group = processor.lfo1Parameters;

        // The user types into a caption and presses return.
        void type (juce::Label& caption, const juce::String& text)
        {
            caption.setText (text, juce::sendNotificationSync);
        }
    };
}

TEST_F (LFOPanels, EachWidgetOfLFO1WritesOnlyItsOwnParameter)
{
    EXPECT_EQ (group.power->getParameterID(), juce::String (lfo1FirstId));
    const auto rows = lfoBindings (panel, lfo1FirstId);
    // Twelve own rows plus one per destination knob, 29 of them.
    ASSERT_EQ (rows.size(), 12u + 29u);
    EXPECT_EQ (rows.back().parameterId, 159);   // "LFO 1 > LFO 2 Level"
    PanelTest::checkBindingTable (processor, panel, rows);

    // LFO 1 has no depth for its own settings; the LFO 2 group is there.
    for (int d : { D::lfo1Pulsewidth, D::lfo1Frequency, D::lfo1Level })
        EXPECT_EQ (panel.destinations.getKnob (d), nullptr) << d;

    // The depth parameters are named source > destination.
    EXPECT_EQ (panel.destinations.getDepth (D::oscillator4Cutoff)->getName (100), "LFO 1 > Oscillator 4 cutoff");
    EXPECT_EQ (panel.destinations.getDepth (D::lfo2Pulsewidth)->getName (100), "LFO 1 > LFO 2 Pulsewidth");
}

TEST_F (LFOPanels, EachWidgetOfLFO2WritesOnlyItsOwnParameter)
{
    LFO2Component panel2 (processor, processor.lfo2Parameters);
    EXPECT_EQ (processor.lfo2Parameters.power->getParameterID(), juce::String (lfo2FirstId));
    const auto rows = lfoBindings (panel2, lfo2FirstId);
    ASSERT_EQ (rows.size(), 12u + 29u);
    // 160 + 10 + 28 = 198, the same count of depths as LFO 1 has.
    EXPECT_EQ (rows.back().parameterId, 198);   // "LFO 2 > LFO 1 Level"
    PanelTest::checkBindingTable (processor, panel2, rows);

    for (int d : { D::lfo2Pulsewidth, D::lfo2Frequency, D::lfo2Level })
        EXPECT_EQ (panel2.destinations.getKnob (d), nullptr) << d;

    EXPECT_EQ (panel2.destinations.getDepth (D::lfo1Level)->getName (100), "LFO 2 > LFO 1 Level");
}

// Each page keeps the full grid: the other LFO's group at its place (the
// "LFO 2 Pulsewidth" knob one pixel left of its caption), its own place empty.
TEST_F (LFOPanels, DestinationPagesLeaveTheirOwnGroupEmpty)
{
    LFO2Component panel2 (processor, processor.lfo2Parameters);
    auto& page1 = panel.destinations;
    auto& page2 = panel2.destinations;
    page1.layOut();
    page2.layOut();

    EXPECT_EQ (page1.getNumKnobs(), 29);
    EXPECT_EQ (page2.getNumKnobs(), 29);
    EXPECT_EQ (page1.getKnob (D::lfo2Pulsewidth)->getBounds(), juce::Rectangle<int> (647, 192, 56, 56));
    EXPECT_EQ (page1.getCaption (D::lfo2Pulsewidth)->getBounds(), juce::Rectangle<int> (648, 176, 56, 16));
    EXPECT_EQ (page1.getKnob (D::lfo2Level)->getBounds(), juce::Rectangle<int> (760, 192, 56, 56));
    // LFO 1's page has no LFO 1 group title; LFO 2's page has that title and no LFO 2 title.
    EXPECT_EQ (page1.getGroupTitle (DestinationGroup::lfo1), nullptr);
    EXPECT_EQ (page2.getKnob (D::lfo1Pulsewidth)->getBounds(), juce::Rectangle<int> (464, 192, 56, 56));
    EXPECT_EQ (page2.getGroupTitle (DestinationGroup::lfo1)->getText(), "LFO 1");
    EXPECT_EQ (page2.getGroupTitle (DestinationGroup::lfo2), nullptr);

    // Nothing stands where a page's own group would.
    const juce::Rectangle<int> lfo1Place (464, 152, 168, 96), lfo2Place (647, 152, 169, 96);

    // Every child of each page is checked against its own group's rectangle; LFO 2's place starts
    // at x 647 and is 169 wide, one more than LFO 1's, so it takes in the shifted knob and ends
    // where the Level knob does, 760 + 56 = 816.
    for (auto* child : page1.getPage().getChildren())
        EXPECT_FALSE (child->getBounds().intersects (lfo1Place)) << child->getBounds().toString();

    for (auto* child : page2.getPage().getChildren())
        EXPECT_FALSE (child->getBounds().intersects (lfo2Place)) << child->getBounds().toString();
}

// Each LFO's button is tinted by its own depths only.
TEST_F (LFOPanels, DestinationButtonsFollowTheirOwnDepths)
{
    LFO2Component panel2 (processor, processor.lfo2Parameters);
    // Reads the overlay alpha of the button's normal image; -1 if that image is not a
    // DrawableImage, a value both checks below reject.
    auto alphaAtRest = [] (LFOComponent& p)
    {
        auto* image = dynamic_cast<juce::DrawableImage*> (p.destinations.getButton().getNormalImage());
        return image != nullptr ? image->getOverlayColour().getFloatAlpha() : -1.0f;
    };

    // A depth set on LFO 2's page tints only LFO 2's button, 0.8 against LFO 1's 0.4.
    PanelTest::userSets (*panel2.destinations.getKnob (D::lfo1Level), 25.0);
    EXPECT_NEAR (processor.lfo2Parameters.lfo1LevelDepth->get(), 25.0f, 1.0e-4);
    panel.timerCallback();
    panel2.timerCallback();
    EXPECT_FLOAT_EQ (alphaAtRest (panel2), 0.8f);
    EXPECT_FLOAT_EQ (alphaAtRest (panel), 0.4f);

    // Swapping which LFO has a nonzero depth swaps the tints; a negative depth of -50 counts as
    // routed.
    PanelTest::setFromHost (*processor.lfo1Parameters.lfo2LevelDepth, -50.0);
    PanelTest::setFromHost (*processor.lfo2Parameters.lfo1LevelDepth, 0.0);
    panel.timerCallback();
    panel2.timerCallback();
    EXPECT_FLOAT_EQ (alphaAtRest (panel), 0.8f);
    EXPECT_FLOAT_EQ (alphaAtRest (panel2), 0.4f);
}

TEST_F (LFOPanels, TitlesTooltipsAndDoubleClickValues)
{
    LFO2Component panel2 (processor, processor.lfo2Parameters);
    EXPECT_EQ (panel.labels[LFOComponent::title].getText(), "LFO 1");
    EXPECT_EQ (panel2.labels[LFOComponent::title].getText(), "LFO 2");
    EXPECT_EQ (panel.destinations.getButton().getTooltip(), "Specifies the destination for LFO 1 modulation.");
    EXPECT_EQ (panel2.destinations.getButton().getTooltip(), "Specifies the destination for LFO 2 modulation.");
    EXPECT_EQ (panel.resetPointButton.getTooltip(), "Specify the reset position and amplitude type.");
    EXPECT_EQ (panel.synchronize.getTooltip(), "When on, the LFO synchronizes with the BPM.");

    struct Case { juce::Slider* slider; double value; };
    // Double-click values per slider; each plain knob and its note-value slider return the same
    // value, 51.7303734 for the frequencies and 0 for the fade-ins.
    const Case cases[] = {
        { &panel.pulsewidth, 0.5 }, { &panel.frequency, 51.7303734 }, { &panel.syncedFrequency, 51.7303734 },
        { &panel.fadeIn, 0.0 }, { &panel.syncedFadeIn, 0.0 }, { &panel.level, 0.5 }, { &panel.resetPoint, 0.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.slider->isDoubleClickReturnEnabled());
        EXPECT_DOUBLE_EQ (c.slider->getDoubleClickReturnValue(), c.value);
    }

    // A double-clicked note-value slider lands back on "1/4".
    panel.syncedFrequency.setValue (90.0, juce::sendNotificationSync);
    // Moves the slider off and back to its double-click value; with it hovered, the next tick
    // writes that value's note name into the caption.
    panel.syncedFrequency.setValue (panel.syncedFrequency.getDoubleClickReturnValue(), juce::sendNotificationSync);
    panel.syncedFrequency.isHovered = true;
    panel.timerCallback();
    EXPECT_EQ (panel.labels[LFOComponent::syncedFrequencyCaption].getText(), "1/4");
}

// The plain knobs and the note-value sliders share their places; the sync
// setting decides at each tick which pair shows.
TEST_F (LFOPanels, SynchronizeSwapsPlainKnobsAndNoteValueSliders)
{
    auto shows = [this] (bool synced)
    {
        // True when exactly the synced pair and its captions show for synced, and the plain ones
        // otherwise.
        return panel.syncedFrequency.isVisible() == synced && panel.syncedFadeIn.isVisible() == synced
            && panel.labels[LFOComponent::syncedFrequencyCaption].isVisible() == synced
            && panel.labels[LFOComponent::syncedFadeInCaption].isVisible() == synced
            && panel.frequency.isVisible() != synced && panel.fadeIn.isVisible() != synced
            && panel.labels[LFOComponent::frequencyCaption].isVisible() != synced
            && panel.labels[LFOComponent::fadeInCaption].isVisible() != synced;
    };

    EXPECT_TRUE (shows (true));   // synchronised by default, from the first layout
    EXPECT_EQ (panel.frequency.getBounds(), panel.syncedFrequency.getBounds());
    EXPECT_EQ (panel.fadeIn.getBounds(), panel.syncedFadeIn.getBounds());
    // Each pair shares place and parameter, so the swap changes only what is visible, not what is
    // written.
    EXPECT_EQ (panel.getParameterOf (panel.frequency), panel.getParameterOf (panel.syncedFrequency));
    EXPECT_EQ (panel.getParameterOf (panel.fadeIn), panel.getParameterOf (panel.syncedFadeIn));

    panel.timerCallback();
    PanelTest::userSets (panel.synchronize, 0.0);   // the click only writes
    EXPECT_FALSE (group.synchronize->get());
    EXPECT_TRUE (shows (true));
    // The next tick reads the cleared setting and swaps to the plain pair.
    panel.timerCallback();
    EXPECT_TRUE (shows (false));

    // Same values at the same places; the captions name them in units.
    panel.frequency.isHovered = true;
    panel.labels[LFOComponent::fadeInCaption].isHovered = true;
    panel.timerCallback();
    // Switching pairs kept the value: the plain knob shows 51.73 Hz, the synced default's value.
    EXPECT_NEAR (panel.frequency.getValue(), 51.73, 1.0e-4);
    EXPECT_EQ (panel.labels[LFOComponent::frequencyCaption].getText(), "51.73 Hz");
    EXPECT_EQ (panel.labels[LFOComponent::fadeInCaption].getText(), "0.00 ms");

    PanelTest::setFromHost (*group.synchronize, 1.0);
    panel.timerCallback();
    // A host write swaps back at the next tick the same way a click does.
    EXPECT_TRUE (shows (true));
}

TEST_F (LFOPanels, HoveredCaptionsNameNoteValues)
{
    panel.timerCallback();
    auto& rateCaption = panel.labels[LFOComponent::syncedFrequencyCaption];
    auto& fadeCaption = panel.labels[LFOComponent::syncedFadeInCaption];
    // Unhovered captions show their names; hovering the slider, or the caption itself, turns them
    // into the note value.
    EXPECT_EQ (rateCaption.getText(), "Frequency");
    EXPECT_EQ (fadeCaption.getText(), "Fade In");

    panel.syncedFrequency.isHovered = true;
    fadeCaption.isHovered = true;
    panel.timerCallback();
    EXPECT_EQ (rateCaption.getText(), "1/4");
    EXPECT_EQ (fadeCaption.getText(), "Off");

    // The captions read the parameters as stored: a fade-in of 0.01 is held
    // as 0.0099999998 and is still the shortest note value.
    struct Case { float fadeIn; const char* name; };
    // Cases on both sides of the 1/64t-to-1/64 bound: 344.82 still reads 1/64t and 344.84 already
    // 1/64; 0 reads Off and 10000 reads 16 bars.
    const Case cases[] = { { 0.01f, "1/64t" }, { 0.001f, "1/64t" }, { 344.82f, "1/64t" }, { 344.84f, "1/64" },
                           { 10000.0f, "16 bars" }, { 0.0f, "Off" } };

    for (const auto& c : cases)
    {
        *group.fadeIn = c.fadeIn;
        panel.timerCallback();
        EXPECT_EQ (fadeCaption.getText(), c.name) << c.fadeIn << " stored as " << group.fadeIn->get();
    }

    // 13.79 stored in single precision lies below the "6 bars" bound.
    *group.frequency = 13.79f;
    panel.timerCallback();
    EXPECT_EQ (rateCaption.getText(), "8 bars");

    panel.syncedFrequency.isHovered = false;
    fadeCaption.isHovered = false;
    panel.timerCallback();
    EXPECT_EQ (rateCaption.getText(), "Frequency");
    EXPECT_EQ (fadeCaption.getText(), "Fade In");
}

TEST_F (LFOPanels, TypedNoteValueNames)
{
    auto& rateCaption = panel.labels[LFOComponent::syncedFrequencyCaption];
    auto& fadeCaption = panel.labels[LFOComponent::syncedFadeInCaption];
    PanelTest::ParameterLog log (processor);
    const int frequencyId = group.frequency->getParameterID().getIntValue();

    type (rateCaption, "1/8");
    EXPECT_TRUE (log.isOneGestureOn (frequencyId)) << log.describe();
    // "1/8" is taken as a whole name and written in one gesture on the frequency parameter.
    EXPECT_NEAR (group.frequency->get(), 62.08, 1.0e-4);

    panel.syncedFrequency.isHovered = true;
    type (rateCaption, "5 bars");
    panel.timerCallback();
    // With the slider hovered, the tick shows the stored value's name, here the one just typed.
    EXPECT_EQ (rateCaption.getText(), "5 bars");

    // Only a whole, exact name counts; anything else writes nothing.
    for (const char* text : { "1/3", "1/4 ", " 1/4", "1/4T", "1/4 Hz", "nan", "" })
    {
        log.clear();
        type (rateCaption, text);
        EXPECT_TRUE (log.events.empty()) << text << ": " << log.describe();
        EXPECT_EQ (rateCaption.getText(), text);   // until the next tick
    }

    struct Case { const char* name; double value; };
    // Fade-in names with the value each maps to; the next tick must read each back as the same
    // name.
    const Case fadeCases[] = { { "16 bars", 10000.0 }, { "Off", 0.0 }, { "1/32", 1724.13 }, { "1/2d", 6206.89 },
                               { "12 bars", 9655.16 }, { "1/64t", 344.82 } };

    panel.syncedFadeIn.isHovered = true;

    for (const auto& c : fadeCases)
    {
        type (fadeCaption, c.name);
        EXPECT_NEAR (group.fadeIn->get(), c.value, 5.0e-3) << c.name;   // the skewed parameter stores it to about 0.001
        panel.timerCallback();
        EXPECT_EQ (fadeCaption.getText(), c.name);
    }

    log.clear();
    // Matching is case-sensitive: "off" writes nothing though "Off" does.
    type (fadeCaption, "off");
    EXPECT_TRUE (log.events.empty()) << log.describe();
}

TEST_F (LFOPanels, TypedNumbersInPlainCaptions)
{
    struct Case { LFOComponent::Caption caption; const char* text; juce::AudioParameterFloat* parameter; double value; };
    // The expected values show how plain captions parse: text that is not a number, and inf, lands
    // at 0.01 for Frequency and nan at 0 for Fade In, while numbers past the range stop at its
    // end, 150 Hz at 100 and 7 at a level of 1; units after the number are accepted.
    const Case cases[] = {
        { LFOComponent::frequencyCaption, "2", group.frequency, 2.0 },
        { LFOComponent::frequencyCaption, "abc", group.frequency, 0.01 },
        { LFOComponent::frequencyCaption, "150 Hz", group.frequency, 100.0 },
        { LFOComponent::frequencyCaption, "inf", group.frequency, 0.01 },
        { LFOComponent::fadeInCaption, "250 ms", group.fadeIn, 250.0 },
        { LFOComponent::fadeInCaption, "nan", group.fadeIn, 0.0 },
        { LFOComponent::pulsewidthCaption, "0.3", group.pulsewidth, 0.3 },
        { LFOComponent::levelCaption, "7", group.level, 1.0 },
    };

    for (const auto& c : cases)
    {
        type (panel.labels[c.caption], c.text);
        EXPECT_NEAR (c.parameter->get(), c.value, 1.0e-4) << c.text;
    }
}

TEST_F (LFOPanels, PulsewidthCaptionReadsGlideForRandom)
{
    auto& caption = panel.labels[LFOComponent::pulsewidthCaption];
    // Waveform 5 turns the pulsewidth caption into "Glide" at the next tick; hovering the knob
    // shows its value, and waveform 4 brings back the plain name.
    PanelTest::userSets (panel.waveform, 5.0);
    panel.timerCallback();
    EXPECT_EQ (caption.getText(), "Glide");

    panel.pulsewidth.isHovered = true;
    panel.timerCallback();
    EXPECT_EQ (caption.getText(), "0.50");

    panel.pulsewidth.isHovered = false;
    PanelTest::userSets (panel.waveform, 4.0);
    panel.timerCallback();
    EXPECT_EQ (caption.getText(), "Pulsewidth");

    // A new layout follows the stored waveform at once.
    PanelTest::setFromHost (*group.waveform, 5.0);
    // Calling resized lays the panel out again, and that alone updates the caption to the host's
    // waveform, with no tick.
    panel.resized();
    EXPECT_EQ (caption.getText(), "Glide");
}

// While the user types into a caption the timer leaves it alone.
TEST_F (LFOPanels, CaptionBeingEditedIsNotOverwritten)
{
    LFO2Component panel2 (processor, processor.lfo2Parameters);
    panel2.setBounds (1328, 0, 128, 336);
    auto& caption = panel2.labels[LFOComponent::syncedFrequencyCaption];
    panel2.syncedFrequency.isHovered = true;
    PanelTest::OnScreen onScreen (panel2);
    // The caption's editor needs the panel on screen; the tick then finds it being edited and
    // leaves both the editor and its typed text.
    caption.showEditor();
    ASSERT_TRUE (caption.isBeingEdited());

    caption.getCurrentTextEditor()->setText ("1/1", false);
    panel2.timerCallback();
    EXPECT_TRUE (caption.isBeingEdited());
    EXPECT_EQ (caption.getCurrentTextEditor()->getText(), "1/1");
}

TEST_F (LFOPanels, LFO1DrawsItsTwoSeparatorsAndLFO2None)
{
    LFO2Component panel2 (processor, processor.lfo2Parameters);
    panel2.setBounds (0, 0, 128, 336);

    // Paints the component into a cleared ARGB image of its own size and returns the alpha at one
    // pixel, zero where nothing was drawn.
    auto inkAt = [] (juce::Component& c, int x, int y)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paint (g);
        return image.getPixelAt (x, y).getAlpha();
    };

    // Both edge columns, x 0 and 127, carry LFO 1's lines at y 84 and 251 but nothing one pixel
    // outside them, at 83 and 252; LFO 2 is blank at y 168.
    for (int x : { 0, 127 })
    {
        EXPECT_GT (inkAt (panel, x, 84), 0) << x;
        EXPECT_GT (inkAt (panel, x, 251), 0) << x;
        EXPECT_EQ (inkAt (panel, x, 83), 0) << x;
        EXPECT_EQ (inkAt (panel, x, 252), 0) << x;
        EXPECT_EQ (inkAt (panel2, x, 168), 0) << x;
    }
}
