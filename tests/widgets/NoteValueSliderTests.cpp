#include "FadeInEdgeCases.h"
#include "NoteValueSliders.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // The 29 note values, slowest (longest) first.
    const char* const noteNames[] = {
        "16 bars", "12 bars", "10 bars", "8 bars", "6 bars", "5 bars", "4 bars", "3 bars", "2 bars", "1.5 bars",
        "1 bar", "1/2d", "1/2", "1/4d", "1/2t", "1/4", "1/8d", "1/4t", "1/8", "1/16d", "1/8t", "1/16", "1/32d",
        "1/16t", "1/32", "1/64d", "1/32t", "1/64", "1/64t",
    };

    // As the LFO panels set them up: the parameters' ranges in steps of 0.01.
    struct NoteValueSliders : public ::testing::Test
    {
        NoteValueSliders()
        {
            rate.setRange (0.01, 100.0, 0.01);
            rate.setSkewFactorFromMidPoint (51.72);
            fadeIn.setRange (0.0, 10000.0, 0.01);
        }

        VelmoraAudioProcessor processor;
        StringToValueSlider rate;
        StringToValueSliderForFadeIn fadeIn;
    };
}

TEST_F (NoteValueSliders, RateNames)
{
    struct Case { double position; const char* text; };
    const Case cases[] = {
        { 51.73, "1/4" }, { 51.72, "1/4" }, { 51.71, "1/2t" }, { 0.01, "16 bars" }, { 0.0, "16 bars" },
        { 3.45, "12 bars" }, { 96.55, "1/64t" }, { 96.54, "1/64" }, { 100.0, "1/64t" },
        // A bound held as a double and as the float the parameter stores.
        { 13.79, "6 bars" }, { (double) 13.79f, "8 bars" },
        { -1.5, "-1.50" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rate.getTextFromValue (c.position), c.text) << c.position;
}

TEST_F (NoteValueSliders, FadeInNames)
{
    for (const auto& c : FadeInEdgeCases::cases)
        EXPECT_EQ (fadeIn.getTextFromValue (c.milliseconds), c.name) << c.milliseconds;

    EXPECT_EQ (fadeIn.getTextFromValue (344.84), "1/64");
    EXPECT_EQ (fadeIn.getTextFromValue (9655.16), "12 bars");
    EXPECT_EQ (fadeIn.getTextFromValue (-5.0), "-5.00");
}

// No suffix reaches the note-value names.
TEST_F (NoteValueSliders, NamesCarryNoSuffix)
{
    rate.setTextValueSuffix (" Hz");
    fadeIn.setTextValueSuffix (" ms");
    EXPECT_EQ (rate.getTextFromValue (51.73), "1/4");
    EXPECT_EQ (fadeIn.getTextFromValue (0.0), "Off");
}

// Every name, entered as text, gives a value that is named by the same name,
// after the slider snaps it and after the float parameter has stored it.
TEST_F (NoteValueSliders, EveryNameRoundTrips)
{
    auto& rateParameter = *processor.lfo1Parameters.frequency;
    auto& fadeInParameter = *processor.lfo1Parameters.fadeIn;

    for (const char* name : noteNames)
    {
        SCOPED_TRACE (name);

        rate.setValue (rate.getValueFromText (name), juce::dontSendNotification);
        EXPECT_EQ (rate.getTextFromValue (rate.getValue()), name);
        rateParameter = (float) rate.getValue();
        EXPECT_EQ (rate.getTextFromValue ((double) rateParameter.get()), name);

        fadeIn.setValue (fadeIn.getValueFromText (name), juce::dontSendNotification);
        EXPECT_EQ (fadeIn.getTextFromValue (fadeIn.getValue()), name);
        fadeInParameter = (float) fadeIn.getValue();
        EXPECT_EQ (fadeIn.getTextFromValue ((double) fadeInParameter.get()), name);
    }

    fadeIn.setValue (fadeIn.getValueFromText ("Off"), juce::dontSendNotification);
    EXPECT_EQ (fadeIn.getValue(), 0.0);
    EXPECT_EQ (fadeIn.getTextFromValue (fadeIn.getValue()), "Off");
}

TEST_F (NoteValueSliders, TypedNameValues)
{
    struct Case { const char* text; double rateValue; double fadeInValue; };
    const Case cases[] = {
        { "16 bars", 0.0,   10000.0 },
        { "12 bars", 3.46,  9655.16 },
        { "1/4",     51.73, 4827.58 },
        { "1/32",    82.77, 1724.13 },
        { "1/2d",    37.94, 6206.89 },
        { "1/64t",   96.56, 344.82 },
    };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (rate.getValueFromText (c.text), c.rateValue, 1.0e-9) << c.text;
        EXPECT_NEAR (fadeIn.getValueFromText (c.text), c.fadeInValue, 1.0e-9) << c.text;
    }
}

// Text that is no exact name reads as its leading number; without one, or
// with a number that is not finite, as 0.
TEST_F (NoteValueSliders, TypedTexts)
{
    struct Case { const char* text; double value; };
    const Case rateCases[] = {
        { " 1/4 Hz", 51.73 }, { "1/4 Hz", 51.73 }, { " 1/4", 51.73 }, { "1/4Hz", 51.73 },
        { "1/4 hz", 1.0 }, { "1/4T", 1.0 }, { "12.5", 12.5 }, { "12.5 Hz", 12.5 },
        { "fast", 0.0 }, { "nan", 0.0 }, { "inf", 0.0 }, { "-inf", 0.0 }, { "information", 0.0 },
    };

    for (const auto& c : rateCases)
        EXPECT_DOUBLE_EQ (rate.getValueFromText (c.text), c.value) << c.text;

    const Case fadeInCases[] = {
        { "Off", 0.0 }, { " Off ", 0.0 }, { "off", 0.0 }, { "OFF", 0.0 }, { "nan", 0.0 }, { "inf", 0.0 },
        { "250", 250.0 }, { "1/64t Hz", 344.82 },
    };

    for (const auto& c : fadeInCases)
        EXPECT_DOUBLE_EQ (fadeIn.getValueFromText (c.text), c.value) << c.text;

    // 12.5 is a position inside "8 bars"; no text at all lands on the rate's
    // minimum, still "16 bars", and on "Off" for the fade-in.
    rate.setValue (rate.getValueFromText ("12.5"), juce::dontSendNotification);
    EXPECT_EQ (rate.getTextFromValue (rate.getValue()), "8 bars");
    rate.setValue (rate.getValueFromText ("nan"), juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (rate.getValue(), 0.01);
    EXPECT_EQ (rate.getTextFromValue (rate.getValue()), "16 bars");
    fadeIn.setValue (fadeIn.getValueFromText ("inf"), juce::dontSendNotification);
    EXPECT_EQ (fadeIn.getTextFromValue (fadeIn.getValue()), "Off");
}
