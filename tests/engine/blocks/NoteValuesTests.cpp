/*
 * Checks the engine's shared note-value table against two reference scales written out here. The
 * rate scale maps an LFO frequency position from 0 to 100 onto 29 note values, slowest first. The
 * fade-in scale maps milliseconds onto the same values in reverse order. Each band is probed at
 * its midpoint, at its exact lower bound and just below its upper bound, then at float-rounded
 * bounds and at invalid inputs. The short end of the fade-in scale is checked against the
 * FadeInEdgeCases list, in the terms the editor uses to name it.
 */
#include <gtest/gtest.h>

#include "FadeInEdgeCases.h"
#include "NoteValues.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Used by InvalidInputs to check that NaN and both infinities land on a defined step and band.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    // One row of a reference scale, covering the half-open range from lower up to, but not
    // including, upper.
    struct Band
    {
        const char* name;
        // The step that syncStepFromPosition or syncStepFromMilliseconds must return inside the
        // band. It runs from 3840 for "16 bars" to 2.5 for "1/64t", and "1 bar" is 240.
        float step;
        double lower, upper;   // upper: the next band's lower bound, or the end of the scale
    };

    // The rate scale (LFO "Frequency" 0.01 .. 100), slowest note value first.
    const Band rateScale[] = {
        { "16 bars",  3840.0f, 0.0,   3.45 },
        { "12 bars",  2880.0f, 3.45,  6.9 },
        { "10 bars",  2400.0f, 6.9,   10.34 },
        { "8 bars",   1920.0f, 10.34, 13.79 },
        { "6 bars",   1440.0f, 13.79, 17.24 },
        { "5 bars",   1200.0f, 17.24, 20.69 },
        { "4 bars",   960.0f,  20.69, 24.14 },
        { "3 bars",   720.0f,  24.14, 27.59 },
        { "2 bars",   480.0f,  27.59, 31.03 },
        { "1.5 bars", 360.0f,  31.03, 34.48 },
        { "1 bar",    240.0f,  34.48, 37.93 },
        { "1/2d",     180.0f,  37.93, 41.38 },
        { "1/2",      120.0f,  41.38, 44.83 },
        { "1/4d",     90.0f,   44.83, 48.28 },
        { "1/2t",     80.0f,   48.28, 51.72 },
        { "1/4",      60.0f,   51.72, 55.17 },
        { "1/8d",     45.0f,   55.17, 58.62 },
        { "1/4t",     40.0f,   58.62, 62.07 },
        { "1/8",      30.0f,   62.07, 65.52 },
        { "1/16d",    22.5f,   65.52, 68.97 },
        { "1/8t",     20.0f,   68.97, 72.41 },
        { "1/16",     15.0f,   72.41, 75.86 },
        { "1/32d",    11.25f,  75.86, 79.31 },
        { "1/16t",    10.0f,   79.31, 82.76 },
        { "1/32",     7.5f,    82.76, 86.21 },
        { "1/64d",    5.625f,  86.21, 89.66 },
        { "1/32t",    5.0f,    89.66, 93.1 },
        { "1/64",     3.75f,   93.1,  96.55 },
        { "1/64t",    2.5f,    96.55, 100.0 },
    };

    // The fade-in scale (LFO "Fade In" in ms, 0 .. 10000), shortest note value first.
    const Band fadeInScale[] = {
        { "1/64t",    2.5f,    0.01,    344.83 },
        { "1/64",     3.75f,   344.83,  689.66 },
        { "1/32t",    5.0f,    689.66,  1034.48 },
        { "1/64d",    5.625f,  1034.48, 1379.31 },
        { "1/32",     7.5f,    1379.31, 1724.14 },
        { "1/16t",    10.0f,   1724.14, 2068.97 },
        { "1/32d",    11.25f,  2068.97, 2413.79 },
        { "1/16",     15.0f,   2413.79, 2758.62 },
        { "1/8t",     20.0f,   2758.62, 3103.45 },
        { "1/16d",    22.5f,   3103.45, 3448.28 },
        { "1/8",      30.0f,   3448.28, 3793.1 },
        { "1/4t",     40.0f,   3793.1,  4137.93 },
        { "1/8d",     45.0f,   4137.93, 4482.76 },
        { "1/4",      60.0f,   4482.76, 4827.59 },
        { "1/2t",     80.0f,   4827.59, 5172.41 },
        { "1/4d",     90.0f,   5172.41, 5517.24 },
        { "1/2",      120.0f,  5517.24, 5862.07 },
        { "1/2d",     180.0f,  5862.07, 6206.9 },
        { "1 bar",    240.0f,  6206.9,  6551.72 },
        { "1.5 bars", 360.0f,  6551.72, 6896.55 },
        { "2 bars",   480.0f,  6896.55, 7241.38 },
        { "3 bars",   720.0f,  7241.38, 7586.21 },
        { "4 bars",   960.0f,  7586.21, 7931.03 },
        { "5 bars",   1200.0f, 7931.03, 8275.86 },
        { "6 bars",   1440.0f, 8275.86, 8620.69 },
        { "8 bars",   1920.0f, 8620.69, 8965.52 },
        { "10 bars",  2400.0f, 8965.52, 9310.34 },
        { "12 bars",  2880.0f, 9310.34, 9655.17 },
        { "16 bars",  3840.0f, 9655.17, 10000.0 },
    };

    // Both tables must have exactly numNoteValues rows. This keeps the index loops and the
    // mirrored index numNoteValues - 1 - i in bounds. A change in the engine's count breaks the
    // build here rather than at run time.
    static_assert (std::size (rateScale) == numNoteValues);
    static_assert (std::size (fadeInScale) == numNoteValues);
}

//==============================================================================
TEST (NoteValues, SharedTableHoldsBothScales)
{
    // Rate index i and fade-in index numNoteValues - 1 - i name the same note value. For example,
    // i = 0 pairs rateScale[0] with fadeInScale[28], and both are "16 bars".
    for (int i = 0; i < numNoteValues; ++i)
    {
        const auto& rate = rateScale[i];
        const auto& fade = fadeInScale[numNoteValues - 1 - i];

        EXPECT_STREQ (noteValues[i].name, rate.name) << i;
        EXPECT_EQ (noteValues[i].step, rate.step) << i;
        // EXPECT_EQ on doubles is exact, so the engine must hold the very same double literals as
        // these tables.
        EXPECT_EQ (noteValues[i].rateLowerBound, rate.lower) << i;
        EXPECT_EQ (noteValues[i].fadeInLowerBound, fade.lower) << i;
        EXPECT_STREQ (fade.name, rate.name) << i;
    }
}

// The bounds are the two-decimal roundings of k/29 of each scale.
TEST (NoteValues, BoundsAreRoundedTwentyNinths)
{
    // Starts at k = 1 because the first lower bounds are 0.0 and 0.01, not multiples of 1/29. For
    // k = 1, 10000 / 29 = 344.83 rounds to 345, giving 3.45; 1000000 / 29 = 34482.76 rounds to
    // 34483, giving 344.83.
    for (int k = 1; k < numNoteValues; ++k)
    {
        EXPECT_EQ (rateScale[k].lower, std::round (10000.0 * k / 29.0) / 100.0) << k;
        EXPECT_EQ (fadeInScale[k].lower, std::round (1000000.0 * k / 29.0) / 100.0) << k;
    }
}

TEST (NoteValues, RateScale)
{
    for (int band = 0; band < numNoteValues; ++band)
    {
        const auto& b = rateScale[band];
        // For example, "16 bars" has midpoint (0 + 3.45) / 2 = 1.725, well inside the band, so the
        // float cast below cannot push it across a bound.
        const double mid = 0.5 * (b.lower + b.upper);

        EXPECT_EQ (syncStepFromPosition ((float) mid), b.step) << b.name << " midpoint";
        EXPECT_EQ (noteValueRateBand (mid), band) << b.name << " midpoint";

        // Exact double bounds, as the editor's sliders test them.
        EXPECT_EQ (noteValueRateBand (b.lower), band) << b.name << " lower bound";
        // nextafter towards 0 gives the largest double below upper, which checks that the upper
        // bound is exclusive. For the last band this is just below 100.
        EXPECT_EQ (noteValueRateBand (std::nextafter (b.upper, 0.0)), band) << b.name << " just below upper";
    }
}

TEST (NoteValues, FadeInScale)
{
    for (int i = 0; i < numNoteValues; ++i)
    {
        const auto& b = fadeInScale[i];
        // The shared table runs slowest first, so the fade-in row i belongs to band numNoteValues
        // - 1 - i.
        const int band = numNoteValues - 1 - i;
        const double mid = 0.5 * (b.lower + b.upper);

        EXPECT_EQ (syncStepFromMilliseconds ((float) mid), b.step) << b.name << " midpoint";
        EXPECT_EQ (noteValueFadeInBand (mid), band) << b.name << " midpoint";
        // For i = 0 the lower bound is 0.01, not 0; InvalidInputs shows that anything above 0 also
        // lands in this band.
        EXPECT_EQ (noteValueFadeInBand (b.lower), band) << b.name << " lower bound";
        EXPECT_EQ (noteValueFadeInBand (std::nextafter (b.upper, 0.0)), band) << b.name << " just below upper";
    }
}

// A single-precision argument counts by its exact value: the float nearest
// to a bound may lie just below it and then belongs to the band before.
TEST (NoteValues, RateBoundsAsFloats)
{
    // Each float is paired with the step that its exact float value earns. For example, 3.45f
    // gives 2880 ("12 bars"), so it lies at or above 3.45, while 13.79f gives 1920 ("8 bars"), so
    // it lies below 13.79.
    struct Case { float position; float step; };
    const Case cases[] = {
        { 3.45f, 2880.0f }, { 6.9f, 2400.0f }, { 10.34f, 1920.0f }, { 13.79f, 1920.0f }, { 17.24f, 1440.0f },
        { 20.69f, 960.0f }, { 24.14f, 960.0f }, { 27.59f, 480.0f }, { 31.03f, 360.0f }, { 34.48f, 360.0f },
        { 37.93f, 180.0f }, { 41.38f, 120.0f }, { 44.83f, 90.0f }, { 48.28f, 90.0f }, { 51.72f, 60.0f },
        { 55.17f, 60.0f }, { 58.62f, 45.0f }, { 62.07f, 40.0f }, { 65.52f, 30.0f }, { 68.97f, 20.0f },
        { 72.41f, 15.0f }, { 75.86f, 11.25f }, { 79.31f, 11.25f }, { 82.76f, 7.5f }, { 86.21f, 7.5f },
        { 89.66f, 5.0f }, { 93.1f, 5.0f }, { 96.55f, 2.5f },
        // The default rate and the ends of the rate range.
        { 51.73f, 60.0f }, { 0.01f, 3840.0f }, { 100.0f, 2.5f }, { 0.0f, 3840.0f }, { -0.0f, 3840.0f },
    };

    // 0.0f and -0.0f both give the slowest step, 3840, and 100.0f gives the fastest, 2.5.
    for (const auto& c : cases)
        EXPECT_EQ (syncStepFromPosition (c.position), c.step) << c.position;

    // 13.79 itself is "6 bars"; the float 13.789999961853027 below it is "8 bars".
    EXPECT_EQ (noteValueRateBand (13.79), 4);
    // The double of 13.79f is 13.789999961853027, which is below the bound 13.79, so it is band 3
    // rather than band 4.
    EXPECT_EQ (noteValueRateBand ((double) 13.79f), 3);
}

TEST (NoteValues, FadeInBoundsAsFloats)
{
    // Read the same way as the rate cases, but this scale rises from the shortest note value to
    // the longest.
    struct Case { float milliseconds; float step; };
    const Case cases[] = {
        { 9655.17f, 2880.0f }, { 9310.34f, 2400.0f }, { 8965.52f, 1920.0f }, { 8620.69f, 1920.0f },
        { 8275.86f, 1440.0f }, { 7931.03f, 960.0f }, { 7586.21f, 720.0f }, { 7241.38f, 480.0f },
        { 6896.55f, 360.0f }, { 6551.72f, 360.0f }, { 6206.9f, 180.0f }, { 5862.07f, 120.0f },
        { 5517.24f, 120.0f }, { 5172.41f, 90.0f }, { 4827.59f, 60.0f }, { 4482.76f, 45.0f },
        { 4137.93f, 45.0f }, { 3793.1f, 40.0f }, { 3448.28f, 30.0f }, { 3103.45f, 20.0f },
        { 2758.62f, 20.0f }, { 2413.79f, 15.0f }, { 2068.97f, 10.0f }, { 1724.14f, 10.0f },
        { 1379.31f, 7.5f }, { 1034.48f, 5.0f }, { 689.66f, 3.75f }, { 344.83f, 2.5f },
        // The ends of the fade-in range; the float 0.01 lies below the first
        // bound and still counts as the shortest note value.
        { 10000.0f, 3840.0f }, { 0.01f, 2.5f }, { 0.010000001f, 2.5f },
    };

    // 10000 ms gives 3840 ("16 bars"), the top of the scale.
    for (const auto& c : cases)
        EXPECT_EQ (syncStepFromMilliseconds (c.milliseconds), c.step) << c.milliseconds;

    // 344.83 is the lower bound of "1/64", band 27; the float 344.83f lies just below it and falls
    // into "1/64t", band 28.
    EXPECT_EQ (noteValueFadeInBand (344.83), 27);
    EXPECT_EQ (noteValueFadeInBand ((double) 344.83f), 28);
}

// On the rate scale, negative values and NaN give the fastest step, 2.5, yet report band -1. The
// step always has a usable value, while the band marks the input as off the scale.
TEST (NoteValues, InvalidInputs)
{
    for (float position : { -0.01f, -1.0f, -1.0e30f, -infinity, notANumber })
    {
        EXPECT_EQ (syncStepFromPosition (position), 2.5f) << position;
        EXPECT_EQ (noteValueRateBand ((double) position), -1) << position;
    }

    // Overflowing positions also give 2.5, the step of the last band, but their band is not
    // checked.
    EXPECT_EQ (syncStepFromPosition (infinity), 2.5f);
    EXPECT_EQ (syncStepFromPosition (1.0e30f), 2.5f);

    // Exactly 0 is no fade at all.
    EXPECT_EQ (syncStepFromMilliseconds (0.0f), 0.0f);
    // -0.0 counts as exactly 0 and turns the fade off with step 0.
    EXPECT_EQ (syncStepFromMilliseconds (-0.0f), 0.0f);
    // No fade has no band, so the result is -1 rather than an index.
    EXPECT_EQ (noteValueFadeInBand (0.0), -1);

    // Anything above 0 is at least the shortest note value.
    for (float ms : { 1.0e-30f, 0.005f, 0.0099f, 0.01f })
    {
        // Values from 1e-30 up to 0.01 all take the shortest note value, 2.5, in band 28, even
        // those below the table's first bound of 0.01.
        EXPECT_EQ (syncStepFromMilliseconds (ms), 2.5f) << ms;
        EXPECT_EQ (noteValueFadeInBand ((double) ms), numNoteValues - 1) << ms;
    }

    for (float ms : { -1.0e-30f, -0.01f, -5.0f, -infinity, notANumber })
    {
        // On the fade-in side, negative values and NaN give the longest step, 3840, and band -1,
        // the opposite end from the rate scale.
        EXPECT_EQ (syncStepFromMilliseconds (ms), 3840.0f) << ms;
        EXPECT_EQ (noteValueFadeInBand ((double) ms), -1) << ms;
    }

    EXPECT_EQ (syncStepFromMilliseconds (infinity), 3840.0f);
    EXPECT_EQ (syncStepFromMilliseconds (1.0e30f), 3840.0f);
}

// The short end of the fade-in scale, read by the engine as the editor names it.
TEST (NoteValues, FadeInShortEnd)
{
    // Each case pairs a millisecond value in double with the step and note-value name the editor
    // shows for it.
    for (const auto& c : FadeInEdgeCases::cases)
    {
        EXPECT_EQ (syncStepFromMilliseconds ((float) c.milliseconds), c.step) << c.milliseconds;

        const auto band = noteValueFadeInBand (c.milliseconds);

        // A step of 0 means no fade, which must show up as band -1.
        if (c.step == 0.0f)
        {
            EXPECT_EQ (band, -1) << c.milliseconds;
        }
        else
        {
            // ASSERT leaves the test on failure, so a nonzero step with no band does not reach the
            // name check.
            ASSERT_GE (band, 0) << c.milliseconds;
        }

        // Guards the table lookup, so band -1 from a no-fade case never indexes noteValues.
        if (band >= 0)
        {
            EXPECT_STREQ (noteValues[band].name, c.name) << c.milliseconds;
        }
    }
}
