/*
 * Tests the two envelope panels built over one fresh processor: slider ranges, skew, double-click
 * defaults, hovered and typed captions, titles, tooltips, default power states, layout, child
 * order and the separator drawn only by envelope 1. Most tests set a parameter as a host would and
 * then call `timerCallback`, so the panel copies values into sliders and captions before the
 * checks. Tables use pointers to members of `EnvelopeComponent`, so one row list checks both
 * panels through their common base.
 */
#include "EnvelopePanels.h"
#include "PanelTestSupport.h"

namespace
{
    // The processor is declared first, so it is constructed before the panels that take its
    // parameter sets.
    struct EnvelopePanels : public ::testing::Test
    {
        VelmoraAudioProcessor processor;
        Envelope1Component envelope1 { processor, processor.envelope1Parameters };
        Envelope2Component envelope2 { processor, processor.envelope2Parameters };
    };

    using Caption = EnvelopeComponent::Caption;
}

TEST_F (EnvelopePanels, SlidersHaveTheirRangesMidPointsAndDoubleClickValues)
{
    const struct
    {
        const char* name;
        // Pointer to member, so the same row reaches the slider on either panel.
        CustomSlider EnvelopeComponent::* slider;
        juce::Slider::SliderStyle style;
        double end;
        // Value at half the slider's travel: 0.5 on the unit ranges, but 1000 on the 0 to 50000
        // time stages, so those sliders are skewed toward short times.
        double atHalfTravel;
        double doubleClick;
    } rows[] {
        { "sensitivity", &EnvelopeComponent::sensitivity, juce::Slider::RotaryHorizontalVerticalDrag, 1.0, 0.5, 0.5 },
        { "attack",      &EnvelopeComponent::attack,      juce::Slider::LinearVertical, 50000.0, 1000.0, 0.0 },
        { "decay",       &EnvelopeComponent::decay,       juce::Slider::LinearVertical, 50000.0, 1000.0, 0.0 },
        { "sustain",     &EnvelopeComponent::sustain,     juce::Slider::LinearVertical, 1.0, 0.5, 1.0 },
        { "release",     &EnvelopeComponent::release,     juce::Slider::LinearVertical, 50000.0, 1000.0, 0.0 },
        { "level",       &EnvelopeComponent::level,       juce::Slider::RotaryHorizontalVerticalDrag, 1.0, 0.5, 1.0 },
    };

    for (auto* panel : { static_cast<EnvelopeComponent*> (&envelope1), static_cast<EnvelopeComponent*> (&envelope2) })
    {
        for (auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            auto& slider = panel->*(row.slider);
            EXPECT_EQ (slider.getSliderStyle(), row.style);
            EXPECT_EQ (slider.getMinimum(), 0.0);
            EXPECT_EQ (slider.getMaximum(), row.end);
            EXPECT_DOUBLE_EQ (slider.getInterval(), 0.01);
            EXPECT_NEAR (slider.proportionOfLengthToValue (0.5), row.atHalfTravel, 0.01);
            EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
            EXPECT_EQ (slider.getDoubleClickReturnValue(), row.doubleClick);
            EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);

            // The double-click values are the parameters' defaults.
            auto* parameter = panel->getParameterOf (slider);
            ASSERT_NE (parameter, nullptr);
            // `convertFrom0to1` turns the normalised default back into the real value for
            // comparison.
            EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.doubleClick, 1.0e-6);
        }
    }
}

TEST_F (EnvelopePanels, HoveredCaptionsShowTheValueWithMillisecondsOnTheTimeStages)
{
    const struct
    {
        Caption caption;
        CustomSlider EnvelopeComponent::* slider;
        // Which widget gets the hover flag: the caption itself or the slider.
        bool hoverCaption;   // else the slider
        double value;
        const char* shown;
        const char* own;
    } rows[] {
        { Caption::sensitivityCaption, &EnvelopeComponent::sensitivity, false, 0.5,    "0.50",        "Sensitivity" },
        { Caption::attackCaption,      &EnvelopeComponent::attack,      false, 1000.0, "1000.00 ms",  "Attack" },
        { Caption::decayCaption,       &EnvelopeComponent::decay,       true,  250.0,  "250.00 ms",   "Decay" },
        { Caption::sustainCaption,     &EnvelopeComponent::sustain,     false, 1.0,    "1.00",        "Sustain" },
        { Caption::releaseCaption,     &EnvelopeComponent::release,     true,  50000.0, "50000.00 ms", "Release" },
        { Caption::levelCaption,       &EnvelopeComponent::level,       false, 0.25,   "0.25",        "Level" },
    };

    for (auto* panel : { static_cast<EnvelopeComponent*> (&envelope1), static_cast<EnvelopeComponent*> (&envelope2) })
    {
        for (auto& row : rows)
        {
            SCOPED_TRACE (row.own);
            auto& slider = panel->*(row.slider);
            auto& caption = panel->labels[row.caption];
            // Set as a host would, so the panel must learn the value on its next tick.
            PanelTest::setFromHost (*panel->getParameterOf (slider), row.value);

            (row.hoverCaption ? caption.isHovered : slider.isHovered) = true;
            // While either widget is hovered, the tick shows the value in the caption, with " ms"
            // on attack, decay and release.
            panel->timerCallback();
            EXPECT_EQ (caption.getText(), row.shown);

            // Both flags are cleared so the next tick restores the caption's own name.
            caption.isHovered = slider.isHovered = false;
            panel->timerCallback();
            EXPECT_EQ (caption.getText(), row.own);
        }
    }
}

// Typed caption text takes its leading number and clamps to 0 to 50000: "2500 ms" gives 2500,
// "70000" gives 50000, "-5" gives 0, and "nan" gives 0.
TEST_F (EnvelopePanels, TypedCaptionsReadTheLeadingNumberAndClampToTheRange)
{
    const struct { const char* typed; double attack; } rows[] {
        { "2500 ms", 2500.0 },
        { "70000", 50000.0 },
        { "-5", 0.0 },
        { "nan", 0.0 },
    };

    auto& caption = envelope1.labels[Caption::attackCaption];

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        // Each row starts from 10, so every entry is a change that must be written.
        PanelTest::setFromHost (*processor.envelope1Parameters.attack, 10.0);
        envelope1.timerCallback();
        caption.setText (row.typed, juce::sendNotificationSync);
        EXPECT_NEAR (processor.envelope1Parameters.attack->get(), row.attack, 0.01);
        // The slider must follow the stored value as well.
        EXPECT_NEAR (envelope1.attack.getValue(), row.attack, 0.01);
    }
}

TEST_F (EnvelopePanels, TitlesTooltipsAndPowerStatesFollowTheirEnvelope)
{
    // 352 by 168, the size at which the layout rectangles below are checked.
    envelope1.setBounds (0, 0, 352, 168);
    envelope2.setBounds (0, 0, 352, 168);
    // A tick runs before titles and tooltips are read.
    envelope1.timerCallback();
    envelope2.timerCallback();

    EXPECT_EQ (envelope1.labels[Caption::title].getText(), "Output Envelope");
    EXPECT_EQ (envelope2.labels[Caption::title].getText(), "Envelope 2");
    EXPECT_EQ (envelope1.destinations.getButton().getTooltip(),
               "Specifies the destination for Output Envelope modulation.");
    EXPECT_EQ (envelope2.destinations.getButton().getTooltip(), "Specifies the destination for Envelope 2 modulation.");

    // A new instance: envelope 1 on, envelope 2 off.
    EXPECT_TRUE (envelope1.powerButton.getToggleState());
    EXPECT_FALSE (envelope2.powerButton.getToggleState());

    for (auto* panel : { static_cast<EnvelopeComponent*> (&envelope1), static_cast<EnvelopeComponent*> (&envelope2) })
    {
        // Both panels share one layout: power button top left, destination button top right,
        // attack slider with its caption beneath.
        EXPECT_EQ (panel->powerButton.getBounds(), juce::Rectangle<int> (8, 11, 18, 18));
        EXPECT_EQ (panel->destinations.getButton().getBounds(), juce::Rectangle<int> (326, 11, 18, 18));
        EXPECT_EQ (panel->attack.getBounds(), juce::Rectangle<int> (64, 48, 56, 96));
        EXPECT_EQ (panel->labels[Caption::attackCaption].getBounds(), juce::Rectangle<int> (60, 144, 64, 16));
    }

    // Envelope 2's destination button is the last child it stacks.
    EXPECT_EQ (envelope2.getChildren().getLast(), &envelope2.destinations.getButton());
    // On envelope 1 the destination button is added before the sensitivity slider, whereas on
    // envelope 2 it is added last.
    EXPECT_LT (envelope1.getIndexOfChildComponent (&envelope1.destinations.getButton()),
               envelope1.getIndexOfChildComponent (&envelope1.sensitivity));
}

TEST_F (EnvelopePanels, OnlyEnvelope1DrawsTheSeparatorAlongTheirBoundary)
{
    envelope1.setBounds (0, 0, 352, 168);
    envelope2.setBounds (0, 0, 352, 168);

    // Reads one pixel's alpha from a snapshot of the component.
    auto alphaAt = [] (juce::Component& c, int x, int y)
    {
        return EditorTest::snapshot (c).getPixelAt (x, y).getAlpha();
    };

    // 176 pixels from x 88 on the bottom row.
    EXPECT_GT (alphaAt (envelope1, 88, 167), 0);
    // x 88 to 263 inclusive is 176 pixels on row 167, the bottom row of a 168 px panel.
    EXPECT_GT (alphaAt (envelope1, 263, 167), 0);
    EXPECT_EQ (alphaAt (envelope1, 87, 167), 0);
    EXPECT_EQ (alphaAt (envelope1, 264, 167), 0);
    // Envelope 2 leaves the middle of the same row empty.
    EXPECT_EQ (alphaAt (envelope2, 176, 167), 0);
}
