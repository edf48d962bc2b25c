/*
 * Checks the drive stage: the softClip curve against fixed points, how gain and velocity
 * modulation become a linear factor, that each oscillator pair is clipped separately, and how
 * routing switches send oscillators past the filter. The fixture tests set processor parameters,
 * then call build, usually primeVelocityLevel, and start a note before rendering the voice. The
 * order matters because each case reads its settings when it rebuilds.
 */
#include "VoiceTestSupport.h"

using namespace VoiceTest;

namespace
{
    using DriveTest = ProbeFixture;

    // Sample 800 by default, partway into a 1000-sample render, after the note's start.
    float value (const Rendered& r, size_t i = 800)   { return r.left[i]; }
}

//==============================================================================
TEST (SoftClip, FollowsItsCurve)
{
    struct Case { float x; float y; };
    // The curve is odd-symmetric, and from 4/3 upward it holds at exactly ±1. Inputs just below
    // 4/3 still follow the curve, NaN stays NaN, and the infinities clamp to ±1.
    const Case cases[] = {
        { 0.0f, 0.0f }, { 0.5f, 0.5f }, { -0.6f, -0.6f },
        { 1.0f, 0.91666663f }, { 1.2f, 0.98664051f }, { 1.3f, 0.99829823f }, { 1.3333332f, 0.90437597f },
        { 4.0f / 3.0f, 1.0f }, { 2.0f, 1.0f }, { 1.0e30f, 1.0f },
        { -1.0f, -0.91666663f }, { -1.3f, -0.99829823f }, { -2.0f, -1.0f }, { -1.0e30f, -1.0f }
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (softClip (c.x), c.y) << c.x;

    EXPECT_TRUE (std::isnan (softClip (std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ (softClip (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (softClip (-std::numeric_limits<float>::infinity()), -1.0f);
}

//==============================================================================
TEST_F (DriveTest, GainBecomesAFactorBetweenOneAndTwentyFourDecibels)
{
    // A quiet probe (0.02 per side) stays in the clipper's linear part, so
    // the output shows the drive factor.
    set (processor.oscillator1Parameters.level, 0.04f);

    // Factor is 10^(dB/20): 6 dB gives 1.9953 and 12 dB gives 3.9811. At 24 dB the computed
    // exponential is 15.8416, a little under the exact 10^(24/20) = 15.8489 that caps any larger
    // total.
    struct Case { float gain; float velocityDepth; float factor; float tolerance; };
    const Case cases[] = {
        { 0.0f, 0.0f, 1.0f, 0.0f },
        { 6.0f, 0.0f, 1.9952623f, 2e-4f },
        { 12.0f, 0.0f, 3.9810717f, 4e-4f },
        { 24.0f, 0.0f, 15.841642f, 2e-5f },     // the exponential's value, just below the limit
        { 24.0f, 100.0f, 15.848932f, 0.0f },   // +24 dB more: held at the limit
        { 0.0f, -100.0f, 1.0f, 0.0f },          // below 0 dB: 1
        { 12.0f, 50.0f, 15.841642f, 2e-5f }     // 12 dB + 12 dB of modulation
    };

    for (const auto& c : cases)
    {
        set (processor.driveParameters.gain, c.gain);
        set (processor.velocityParameters.driveGainDepth, c.velocityDepth);
        build();
        primeVelocityLevel();
        start (0);
        // The probe gives 0.02 per side, so dividing the output by 0.02 gives the drive factor.
        const float factor = value (render (*voice, 1000)) / 0.02f;
        // The tolerance is relative to the expected factor, plus 1e-6 so rows with zero tolerance
        // still allow float rounding.
        EXPECT_NEAR (factor, c.factor, c.factor * c.tolerance + 1e-6f) << c.gain << " dB, depth " << c.velocityDepth;
    }
}

// At 24 dB, each loud pair clips to 1 and the two add to 2 on the left. With both pans at 0, the
// right side stays at 0.
TEST_F (DriveTest, EachPairIsClippedOnItsOwn)
{
    // Two loud oscillators, one through the filter and one past it, both
    // driven hard: each pair clips to 1 and the voice adds up to 2.
    set (processor.oscillator1Parameters.level, 1.0f);
    set (processor.oscillator1Parameters.pan, 0.0f);
    auto& osc2 = processor.oscillator2Parameters;
    set (osc2.power, true);
    set (osc2.waveform, 3);
    set (osc2.transpose, -64.0f);
    set (osc2.level, 1.0f);
    set (osc2.pan, 0.0f);
    set (processor.filterParameters.oscillator2, false);
    set (processor.driveParameters.gain, 24.0f);
    build();
    primeVelocityLevel();
    start (0);

    const auto r = render (*voice, 1000);
    EXPECT_EQ (value (r), 2.0f);
    EXPECT_EQ (r.right[800], 0.0f);
}

TEST_F (DriveTest, RoutingSwitchesSendOscillatorsPastTheFilter)
{
    // A high-pass at 20 kHz removes the probe's steady +1 from whatever it
    // filters; what bypasses the filter comes through unchanged.
    auto& filter = processor.filterParameters;
    set (filter.power, true);
    set (filter.type, 3);
    set (filter.cutoff, 20000.0f);
    set (filter.keyfollow, false);
    auto& osc2 = processor.oscillator2Parameters;
    set (osc2.power, true);
    set (osc2.waveform, 3);
    set (osc2.transpose, -64.0f);
    set (osc2.level, 0.2f);

    // Whatever is filtered contributes 0. Oscillator 1 bypassed gives 0.25 and oscillator 2
    // bypassed gives 0.1, so both bypassed give 0.35.
    struct Case { bool first; bool second; float expected; };
    const Case cases[] = {
        { true, true, 0.0f }, { false, true, 0.25f }, { true, false, 0.1f }, { false, false, 0.35f }
    };

    for (const auto& c : cases)
    {
        set (filter.oscillator1, c.first);
        set (filter.oscillator2, c.second);
        build();
        primeVelocityLevel();
        start (0);
        // The last of 5000 samples is read, long after the note starts, so the steady part the
        // high-pass removes is gone by then.
        EXPECT_NEAR (value (render (*voice, 5000), 4999), c.expected, 1e-4f)
            << "oscillator 1 " << (c.first ? "filtered" : "bypassed") << ", oscillator 2 " << (c.second ? "filtered" : "bypassed");
    }
}

TEST_F (DriveTest, BackwardMakesNoDifferenceWithTheFilterOff)
{
    set (processor.oscillator1Parameters.waveform, 2);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.oscillator1Parameters.level, 1.0f);
    auto& osc3 = processor.oscillator3Parameters;
    set (osc3.power, true);
    set (osc3.level, 1.0f);
    set (processor.filterParameters.oscillator3, false);
    set (processor.driveParameters.gain, 9.0f);

    // Each call rebuilds and restarts note 60, so the two renders begin from the same state and
    // differ only in the backward switch.
    auto renderWith = [this] (bool backward)
    {
        set (processor.driveParameters.backward, backward);
        build();
        start (60);
        return render (*voice, 3000);
    };

    const auto forward = renderWith (false);
    const auto backward = renderWith (true);
    EXPECT_EQ (forward.left, backward.left);
    EXPECT_EQ (forward.right, backward.right);

    // The drive did work: the loud sawtooth is bent at the clipper.
    EXPECT_GT (*std::max_element (forward.left.begin(), forward.left.end()), 0.9f);
}
