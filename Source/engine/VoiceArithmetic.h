#pragma once

#include "VoiceMath.h"
#include "Waveforms.h"

#include <cmath>
#include <cstdint>
#include <limits>

//==============================================================================
// The per-sample arithmetic that the voice's source files share: circle
// constants, the reductions of phases into their cycle, the waveshapers and
// the drive's clipper. Everything here is inline, so each of the voice's loops
// keeps it in place, in the vector versions too.
namespace VoiceArithmetic
{
    // Single-precision circle constants; the phases of the voice are floats.
    // 2 pi is the waveforms' own, so that a phase wrapped here is one they
    // take as a whole cycle.
    inline constexpr float twoPi = Waveforms::twoPi;
    inline constexpr float inverseTwoPi = 0.15915494f;
    inline constexpr float inverseFourPi = 0.07957747f;

    // 2 pi as the float above, widened: the LFO increments are formed in double.
    inline constexpr double twoPiWide = 6.2831854820251465;

    inline constexpr double ln2 = 0.69314718056;

    // The one subtraction of 2 pi per sample keeps a phase within its cycle
    // only while the increment is at most 2 pi. A phase still above 2 pi
    // after it (a pitch above the voice's rate) is reduced in full.
    inline float phaseInCycle (float phase) noexcept
    {
        return phase > twoPi ? std::fmod (phase, twoPi) : phase;
    }

    // A cycle position that the reduction by 1 or 2 leaves above 2 comes from
    // a phase past 4 pi, which only an increment above 2 pi reaches: it is
    // reduced into the cycle in full.
    inline float positionInCycle (float a) noexcept
    {
        return a > 2.0f ? std::fmod (a, 1.0f) : a;
    }

    // Whether any of the values lies above the limit, in one pass without
    // an early exit, so that it runs on vectors.
    inline bool anyAbove (const float* values, int count, float limit) noexcept
    {
        std::uint32_t any = 0;

        for (int i = 0; i < count; ++i)
            any |= (std::uint32_t) (values[i] > limit);

        return any != 0;
    }

    // An output that overflowed (oscillators ring-modulating each other can
    // multiply without bound) is silence; stored, it would poison every later
    // sample that reads it as a modulator.
    inline float finiteOrZero (float y) noexcept
    {
        return pick (std::abs (y) <= std::numeric_limits<float>::max(), y, 0.0f);
    }

    // "Filter | Cutoff" and "Oscillator 4 | Cutoff" are smoothed as note numbers.
    inline float frequencyToNote (float hz) noexcept
    {
        return 12.0f * std::log2 (hz * 0.0022727272f) + 69.0f;
    }

    inline float clampUnit (double value) noexcept
    {
        return (float) juce::jlimit (0.0, 1.0, value);
    }

    inline float driveFactor (float gainDb) noexcept
    {
        const auto factor = (float) padeExp ((double) gainDb * 0.1151292546495);
        return (float) juce::jlimit (1.0, 15.848931924611133, (double) factor);
    }

    // The "Basic" waveshaper: bends the cycle position around its middle by k.
    inline float basicShape (float a, float k) noexcept
    {
        const float x = 2.0f * a - 1.0f;
        float y;

        if (std::isinf (k))
        {
            // Shape 1: the bend becomes a step from -1 to +1 at the middle.
            y = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
        }
        else
        {
            const double numerator = (double) x * ((double) k + 1.0);
            const double denominator = std::abs ((double) x) * (double) k + 1.0;

            // Shape 0 at the ends of the cycle: the flattened curve is 0 there.
            y = (numerator == 0.0 && denominator == 0.0) ? 0.0f
                                                         : juce::jlimit (-1.0f, 1.0f, (float) (numerator / denominator));
        }

        return y * 0.5f + 0.5f;
    }

    // The "Pulsewidth" waveshaper: the first half of the waveform takes the
    // fraction S of the cycle.
    inline float pulsewidthShape (float a, float s) noexcept
    {
        // At shape 0 the first half has no room at all: a position below 0
        // (a unison phase pulled below 0 by an overshooting glide) belongs
        // to the second half instead of running off to minus infinity.
        if (a < s && s > 0.0f)
            return a * 0.5f * (1.0f / s);

        if (s >= 1.0f)
            return 1.0f;  // the whole cycle is the first half; its end is 1

        return (float) (((double) a - (double) s) * 0.5 * (1.0 / (1.0 - (double) s)) + 0.5);
    }

    // The "Sync" waveshaper and the phase modulation: a position pushed past
    // the end of the cycle wraps into it.
    inline float wrappedPastOne (float o) noexcept
    {
        return o > 1.0f ? std::fmod (o, 1.0f) : o;
    }

    // The soft clipper (see softClip), inlined for the per-sample path.
    inline float clip (float x) noexcept
    {
        constexpr float twoThirds = 0.6666667f;
        constexpr float oneThird = 0.33333334f;
        const float a = 0.5f * x;

        if (std::abs (a) <= oneThird)
            return x;  // the linear middle

        if (a >= twoThirds)
            return 1.0f;

        if (a > oneThird)
            return (float) (1.0 - padeExp (2.0 * std::log (2.0 - 3.0 * (double) a)) / 3.0);

        if (a <= -twoThirds)
            return -1.0f;

        if (a < -oneThird)
            return (float) (padeExp (2.0 * std::log (2.0 + 3.0 * (double) a)) / 3.0 - 1.0);

        return x;  // the linear middle, and NaN
    }
}
