#pragma once

#include "VoiceMath.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>

//==============================================================================
// The voice engine's waveform library. Each function takes a phase in
// radians, 0 to about 2*pi (callers may pass a phase slightly above 2*pi and
// reduce it themselves afterwards), and returns one sample. All arithmetic is
// single precision unless noted, with the single-precision constants below.
//
// Every voice owns one Waveforms object; its random generator (for white
// noise) is seeded randomly on construction and belongs to that voice alone.
// The sample-and-hold value, however, is one value for the whole process,
// shared by every LFO of every voice of every plug-in instance.
class Waveforms
{
public:
    static constexpr float halfPi      = 1.5707964f;
    static constexpr float threeHalfPi = 4.712389f;
    static constexpr float pi          = 3.1415927f;
    static constexpr float twoPi       = 6.2831855f;
    static constexpr float twoOverPi   = 0.63661975f;
    static constexpr float oneOverPi   = 0.31830987f;

    Waveforms() = default;

    float sine (float phase) const noexcept       { return std::sin (phase); }

    // 0 at 0, +1 at pi/2, -1 at 3pi/2, 0 at 2pi, straight lines between.
    float triangle (float phase) const noexcept
    {
        if (phase <= halfPi)
            return phase * twoOverPi;

        if (phase <= threeHalfPi)
            return (float) ((double) phase * -0.6366197546520227 + 2.0);   // 2 - phase / (float) pi/2

        return phase * twoOverPi - 4.0f;
    }

    // Rises from 0 at phase 0 to +1 at pi, jumps to -1 just after pi, rises to 0 at 2pi.
    float sawtooth (float phase) const noexcept
    {
        const float b = phase * oneOverPi;
        return phase <= pi ? b : b - 2.0f;
    }

    // +1 up to and including pi, -1 above.
    float square (float phase) const noexcept     { return phase <= pi ? 1.0f : -1.0f; }

    // triangle, sawtooth and square in place over an array of phases, with
    // the same arithmetic: every piece is worked out and one picked per value
    // without a branch, so that the loops run on vectors.
    static void triangles (float* phases, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const float phase = phases[i];
            const float rising = phase * twoOverPi;
            const auto falling = (float) ((double) phase * -0.6366197546520227 + 2.0);
            phases[i] = pick (phase <= halfPi, rising, pick (phase <= threeHalfPi, falling, rising - 4.0f));
        }
    }

    static void sawtooths (float* phases, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            const float b = phases[i] * oneOverPi;
            phases[i] = pick (phases[i] <= pi, b, b - 2.0f);
        }
    }

    static void squares (float* phases, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            phases[i] = phases[i] <= pi ? 1.0f : -1.0f;
    }

    // -1 at 0 rising linearly to +1 at 2pi.
    float rampUp (float phase) const noexcept     { return phase * oneOverPi - 1.0f; }

    // +1 at 0 falling linearly to -1 at 2pi.
    float rampDown (float phase) const noexcept   { return 1.0f - phase * oneOverPi; }

    // Uniform in [-1, 1), from this object's own generator.
    float whiteNoise() noexcept
    {
        return (float) ((double) random.nextFloat() * 2.0 - 1.0);
    }

    // The shared sample-and-hold value. A phase above 2pi (an LFO passing the
    // end of its period, before it wraps) first draws a new value from the
    // process-wide 15-bit generator: 0 .. 32767 mapped onto -1 .. +1.
    float sampleAndHold (float phase) noexcept;

    // Maps a 15-bit draw onto -1 .. +1.
    static float sampleAndHoldValueFromDraw (int draw) noexcept
    {
        return (float) (draw * 6.103701895199438e-05 - 1.0);   // 2 / 32767
    }

    // The shared value as last drawn (0 until the first draw in the process).
    static float getSharedSampleAndHold() noexcept;

    // Test seam: the product never sets the shared value except by drawing.
    static void setSharedSampleAndHold (float newValue) noexcept;

    // Test seam: makes this object's white noise reproducible.
    void setNoiseSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

private:
    juce::Random random;

    static std::atomic<float> sharedSampleAndHold;

    static_assert (std::atomic<float>::is_always_lock_free,
                   "the shared sample-and-hold value must be lock-free for the audio thread");
};
