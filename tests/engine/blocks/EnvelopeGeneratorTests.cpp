#include <gtest/gtest.h>

#include "EnvelopeGenerator.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();

    using S = EnvelopeGenerator::State;

    struct Sample
    {
        int state;
        float level;
    };

    struct Times
    {
        float attack, decay, sustain, release;
    };

    EnvelopeGenerator makeEnvelope (Times t)
    {
        EnvelopeGenerator e { 0.0f, 0.0f, 0.0f, 0.0f };
        e.setParameters (t.attack, t.decay, t.sustain, t.release);
        return e;
    }

    // Processes one sample per expected entry and checks state and level exactly.
    void expectSequence (EnvelopeGenerator& e, float rate, const std::vector<Sample>& expected, const char* what)
    {
        for (size_t i = 0; i < expected.size(); ++i)
        {
            e.process (rate);
            EXPECT_EQ (e.getState(), expected[i].state) << what << ", sample " << i;
            EXPECT_EQ (e.getLevel(), expected[i].level) << what << ", sample " << i;
        }
    }

    void runToSustain (EnvelopeGenerator& e, float rate)
    {
        for (int i = 0; i < 100000 && e.getState() != S::sustainState; ++i)
            e.process (rate);

        ASSERT_EQ (e.getState(), S::sustainState);
    }
}

//==============================================================================
TEST (EnvelopeGenerator, StartsIdleAtZeroAndStaysThere)
{
    EnvelopeGenerator e { 0.1f, 0.2f, 0.5f, 0.3f };
    EXPECT_TRUE (e.isIdle());
    EXPECT_FALSE (e.isActive());
    EXPECT_FALSE (e.isReleasing());
    EXPECT_EQ (e.getState(), 4);
    EXPECT_EQ (e.getLevel(), 0.0f);

    expectSequence (e, 48000.0f, { { 4, 0.0f }, { 4, 0.0f } }, "idle");
}

// A whole note at 10 Hz so that each stage is a handful of samples: attack
// 0.4 s and decay 0.4 s take steps of 1/4, the release 0.3 s steps of 1/3.
// Decay and release follow phase^2.3784142402328.
TEST (EnvelopeGenerator, StageLevelTables)
{
    auto e = makeEnvelope ({ 0.4f, 0.4f, 0.5f, 0.3f });
    e.noteOn();
    EXPECT_TRUE (e.isActive());

    expectSequence (e, 10.0f, {
        { S::attackState,  0.25f },
        { S::attackState,  0.5f },
        { S::attackState,  0.75f },
        { S::decayState,   1.0f },
        { S::decayState,   0.752239943f },
        { S::decayState,   0.596160352f },
        { S::decayState,   0.518493593f },
        { S::sustainState, 0.5f },
        { S::sustainState, 0.5f },
    }, "attack, decay, sustain");

    e.noteOff();
    EXPECT_TRUE (e.isReleasing());
    EXPECT_FALSE (e.isActive());

    // The third step leaves a phase of about 1e-8 (1/3 is not exact in
    // single precision), so the release needs a fourth sample to reach 0.
    expectSequence (e, 10.0f, {
        { S::releaseState, 0.190612808f },
        { S::releaseState, 0.0366587825f },
        { S::releaseState, 4.62197216e-20f },
        { S::idleState,    0.0f },
        { S::idleState,    0.0f },
    }, "release");
}

TEST (EnvelopeGenerator, SustainSettingActsAtOnce)
{
    auto e = makeEnvelope ({ 0.0f, 0.0f, 0.5f, 0.1f });
    e.noteOn();
    runToSustain (e, 10.0f);

    e.setParameters (0.0f, 0.0f, 0.25f, 0.1f);
    expectSequence (e, 10.0f, { { S::sustainState, 0.25f } }, "new sustain level");
}

TEST (EnvelopeGenerator, SustainOfOneEndsTheDecayOnItsFirstSample)
{
    auto e = makeEnvelope ({ 0.4f, 1.0f, 1.0f, 0.3f });
    e.noteOn();
    expectSequence (e, 10.0f, {
        { S::attackState, 0.25f }, { S::attackState, 0.5f }, { S::attackState, 0.75f },
        { S::decayState, 1.0f },
        { S::sustainState, 1.0f },
    }, "sustain 1");
}

//==============================================================================
// The length of a stage in samples is formed in single precision, its
// reciprocal and the phase update in double precision, and the phase is kept
// in single precision; the tables pin the levels where other orders of
// rounding (or the exponent 2^1.25) give different values.
TEST (EnvelopeGenerator, AttackRoundingAt88200Hz)
{
    struct Case { float attack; int sample; float level; };
    const Case cases[] = {
        { 0.1f,  0,    0.000113378686f },
        { 0.1f,  8,    0.00102040812f },   // a single-precision step gives 0.00102040824
        { 0.1f,  4410, 0.500092983f },
        { 0.1f,  8819, 0.999932647f },
        { 0.1f,  8820, 1.00004601f },      // the last step passes 1
        { 0.01f, 2,    0.00340136047f },   // a double-precision length gives 0.00340136071
        { 0.01f, 881,  1.00000799f },
    };

    for (const auto& c : cases)
    {
        auto e = makeEnvelope ({ c.attack, 1.0f, 0.5f, 1.0f });
        e.noteOn();

        for (int i = 0; i <= c.sample; ++i)
            e.process (88200.0f);

        EXPECT_EQ (e.getLevel(), c.level) << "attack " << c.attack << " sample " << c.sample;
        const bool last = c.level >= 1.0f;
        EXPECT_EQ (e.getState(), last ? S::decayState : S::attackState) << "attack " << c.attack << " sample " << c.sample;
    }
}

TEST (EnvelopeGenerator, ReleaseRoundingAt88200Hz)
{
    struct Entry { int sample; float level; };
    const Entry table[] = {
        { 0,   0.997305453f },
        { 1,   0.994615138f },
        { 32,  0.913294554f },     // exponent 2^1.25 gives 0.913294613
        { 119, 0.706214249f },     // exponent 2^1.25 gives 0.706214309
        { 441, 0.191279948f },
        { 878, 1.33903961e-06f },  // a single-precision step gives 1.3390395e-06
        { 879, 5.09033384e-07f },
        { 880, 9.70679253e-08f },
        { 881, 0.0f },
    };

    // Attack and decay of 0 and sustain 1 put the release's start level at exactly 1.
    auto e = makeEnvelope ({ 0.0f, 0.0f, 1.0f, 0.01f });
    e.noteOn();
    runToSustain (e, 88200.0f);
    e.process (88200.0f);
    ASSERT_EQ (e.getLevel(), 1.0f);
    e.noteOff();

    int sample = 0;
    for (const auto& entry : table)
    {
        for (; sample <= entry.sample; ++sample)
            e.process (88200.0f);

        EXPECT_EQ (e.getLevel(), entry.level) << "release sample " << entry.sample;
        EXPECT_EQ (e.getState(), entry.sample == 881 ? S::idleState : S::releaseState) << "release sample " << entry.sample;
    }
}

//==============================================================================
// Times of 0 and NaN end their stage at once, leaving the level of that
// sample unchanged.
TEST (EnvelopeGenerator, ZeroAndNaNAttackAndDecay)
{
    for (float t : { 0.0f, -0.0f, -1.0f, notANumber })
    {
        auto e = makeEnvelope ({ t, t, 0.5f, 0.1f });
        e.noteOn();
        expectSequence (e, 48000.0f, {
            { S::decayState,   0.0f },
            { S::sustainState, 0.0f },
            { S::sustainState, 0.5f },
        }, "zero or NaN attack and decay");
    }
}

TEST (EnvelopeGenerator, ZeroAndNaNRelease)
{
    for (float t : { 0.0f, -1.0f, notANumber })
    {
        auto e = makeEnvelope ({ 0.0f, 0.0f, 0.5f, t });
        e.noteOn();
        runToSustain (e, 48000.0f);
        e.process (48000.0f);
        e.noteOff();
        expectSequence (e, 48000.0f, {
            { S::idleState, 0.5f },
            { S::idleState, 0.0f },
        }, "zero or NaN release");
    }
}

TEST (EnvelopeGenerator, NaNAndInfiniteSustainGiveFiniteLevels)
{
    struct Case { float sustain; float held; };
    const Case cases[] = { { notANumber, 0.0f }, { infinity, 1.0f }, { -infinity, 0.0f } };

    for (const auto& c : cases)
    {
        auto e = makeEnvelope ({ 0.001f, 0.001f, c.sustain, 0.001f });
        e.noteOn();

        for (int i = 0; i < 200; ++i)
        {
            e.process (48000.0f);
            ASSERT_TRUE (std::isfinite (e.getLevel())) << "sustain " << c.sustain << " sample " << i;
        }

        EXPECT_EQ (e.getState(), S::sustainState);
        EXPECT_EQ (e.getLevel(), c.held) << "sustain " << c.sustain;

        e.noteOff();
        for (int i = 0; i < 200; ++i)
            e.process (48000.0f);

        EXPECT_TRUE (e.isIdle());
        EXPECT_EQ (e.getLevel(), 0.0f);
    }
}

// A stage of length 0 samples (a sample rate of 0, or one that is not a
// number) ends within its sample; the attack then ends exactly at 1.
TEST (EnvelopeGenerator, RateWithoutSamplesEndsEachStageAtOnce)
{
    for (float rate : { 0.0f, notANumber })
    {
        auto e = makeEnvelope ({ 0.5f, 0.5f, 0.25f, 0.5f });
        e.noteOn();
        expectSequence (e, rate, {
            { S::decayState,   1.0f },
            { S::sustainState, 0.25f },
            { S::sustainState, 0.25f },
        }, "rate without samples");

        e.noteOff();
        expectSequence (e, rate, { { S::idleState, 0.0f } }, "release at a rate without samples");
    }
}

// A step too large for single precision (a denormal stage length) ends the
// attack at exactly 1 instead of an infinite level.
TEST (EnvelopeGenerator, HugeStepEndsTheAttackAtOne)
{
    auto e = makeEnvelope ({ 1.0e-44f, 0.5f, 0.5f, 0.5f });
    e.noteOn();
    expectSequence (e, 1.0f, { { S::decayState, 1.0f } }, "huge step");
}

//==============================================================================
TEST (EnvelopeGenerator, NoteOnDuringReleaseContinuesFromTheReleasePhase)
{
    auto e = makeEnvelope ({ 0.4f, 0.4f, 0.5f, 0.3f });
    e.noteOn();
    for (int i = 0; i < 8; ++i)
        e.process (10.0f);

    e.noteOff();
    expectSequence (e, 10.0f, { { S::releaseState, 0.190612808f } }, "release");

    // The release phase stood at 2/3; the attack adds its step of 1/4 to it,
    // jumping above the level the release had reached.
    e.noteOn();
    EXPECT_EQ (e.getState(), S::attackState);
    EXPECT_EQ (e.getLevel(), 0.190612808f);
    expectSequence (e, 10.0f, {
        { S::attackState, 0.916666687f },
        { S::decayState,  1.16666675f },
        { S::decayState,  0.752239943f },
    }, "attack resumed from the release");
}

TEST (EnvelopeGenerator, NoteOffThenNoteOnSkipsTheAttack)
{
    auto e = makeEnvelope ({ 0.4f, 0.4f, 0.5f, 0.3f });
    e.noteOn();
    for (int i = 0; i < 8; ++i)
        e.process (10.0f);

    e.noteOff();
    e.noteOn();
    expectSequence (e, 10.0f, {
        { S::decayState, 1.25f },
        { S::decayState, 0.752239943f },
    }, "taken over without a tail");
}

TEST (EnvelopeGenerator, NoteOnFromEveryOtherStateRestartsAtZero)
{
    // Samples needed to reach attack, decay, sustain; then idle after a reset.
    for (int samples : { 1, 4, 8 })
    {
        auto e = makeEnvelope ({ 0.4f, 0.4f, 0.5f, 0.3f });
        e.noteOn();
        for (int i = 0; i < samples; ++i)
            e.process (10.0f);

        e.noteOn();
        EXPECT_EQ (e.getState(), S::attackState) << samples;
        EXPECT_EQ (e.getLevel(), 0.0f) << samples;
        expectSequence (e, 10.0f, { { S::attackState, 0.25f } }, "restarted attack");
    }

    auto e = makeEnvelope ({ 0.4f, 0.4f, 0.5f, 0.3f });
    e.noteOn();
    e.process (10.0f);
    e.reset();
    e.noteOn();
    expectSequence (e, 10.0f, { { S::attackState, 0.25f } }, "attack after reset");
}

TEST (EnvelopeGenerator, NoteOffInReleaseOrIdleChangesNothing)
{
    auto e = makeEnvelope ({ 0.0f, 0.0f, 0.5f, 0.3f });
    e.noteOff();
    EXPECT_TRUE (e.isIdle());
    EXPECT_EQ (e.getLevel(), 0.0f);

    e.noteOn();
    runToSustain (e, 10.0f);
    e.process (10.0f);
    e.noteOff();
    e.process (10.0f);
    const float releaseLevel = e.getLevel();

    e.noteOff();   // must not restart the release from the current level
    expectSequence (e, 10.0f, { { S::releaseState, 0.0366587825f } }, "second note-off ignored");
    EXPECT_LT (e.getLevel(), releaseLevel);
}

TEST (EnvelopeGenerator, ResetGoesIdleAndZeroesTheLevelOnTheNextSample)
{
    auto e = makeEnvelope ({ 0.0f, 0.0f, 0.5f, 0.3f });
    e.noteOn();
    runToSustain (e, 10.0f);
    e.process (10.0f);
    e.noteOff();
    e.process (10.0f);

    e.reset();
    EXPECT_TRUE (e.isIdle());
    EXPECT_EQ (e.getLevel(), 0.190612808f);
    expectSequence (e, 10.0f, { { S::idleState, 0.0f } }, "after reset");
}

TEST (EnvelopeGenerator, ReleaseFromLevelZeroEndsOnItsFirstSample)
{
    auto e = makeEnvelope ({ 0.4f, 0.4f, 0.5f, 0.3f });
    e.noteOn();
    e.noteOff();   // at level 0, before any sample
    expectSequence (e, 10.0f, { { S::idleState, 0.0f } }, "release from 0");
}

// Whatever the release time (shorter than one sample, ending on a partial
// step, or long), the level stays a number within 0 and its start level and
// the release ends idle on exactly 0.
TEST (EnvelopeGenerator, ReleaseEndsAtExactlyZeroAndNeverNaN)
{
    const float releases[] = { 1.0e-30f, 1.0e-6f, 1.0e-5f, 0.00003f, 0.0001f, 0.0013f, 0.01f, 0.07f };
    const float sustains[] = { 0.0f, 1.0e-30f, 0.3f, 1.0f };

    for (float release : releases)
    {
        for (float sustain : sustains)
        {
            auto e = makeEnvelope ({ 0.0f, 0.0f, sustain, release });
            e.noteOn();
            runToSustain (e, 96000.0f);
            e.process (96000.0f);
            e.noteOff();

            int samples = 0;
            while (! e.isIdle() && samples < 100000)
            {
                e.process (96000.0f);
                ++samples;
                ASSERT_FALSE (std::isnan (e.getLevel()));
                ASSERT_GE (e.getLevel(), 0.0f);
                ASSERT_LE (e.getLevel(), sustain);
            }

            ASSERT_TRUE (e.isIdle()) << "release " << release << " sustain " << sustain;
            EXPECT_EQ (e.getLevel(), 0.0f);
            EXPECT_FALSE (std::signbit (e.getLevel()));
            EXPECT_LE (samples, (int) std::ceil (release * 96000.0f) + 1) << "release " << release;
        }
    }
}
