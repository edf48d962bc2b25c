#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

//==============================================================================
// The voice engine's exponential: the [4/4] Pade approximant of e^x, in double
// precision and without range reduction. Every exponential and power of the
// voice goes through it, so pitch, cutoffs and gains share its exact curve
// (it follows e^x closely for small x, peaks at 196.69 near x = 6.101 and
// falls back towards 1 beyond).
inline double padeExp (double x) noexcept
{
    const double numerator   = (((x + 20.0) * x + 180.0) * x + 840.0) * x + 1680.0;
    const double denominator = (((x - 20.0) * x + 180.0) * x - 840.0) * x + 1680.0;
    return numerator / denominator;
}

// Semitones to the argument of padeExp (ln 2 / 12).
constexpr double semitoneToExponent = 0.057762265046666664;

//==============================================================================
// Where unison voice v of numVoices (at least 2) sits between the sides, as
// an offset of -0.5 .. 0.5 from the middle: the outer voices widest, and
// neighbours on opposite sides. The tone oscillators and the noise share it.
inline double unisonSideOffset (int v, int numVoices) noexcept
{
    const double centre = numVoices * 0.5 - 0.5;
    double d = std::abs ((double) v - centre) / centre;

    if ((numVoices % 2) == 1 && v >= numVoices / 2)
        d = -d;

    if ((v % 2) == 1)
        d = -d;

    return d * 0.5;
}

//==============================================================================
// Bit patterns, for the memoised values of the per-sample path: a stored
// result is reused only for exactly the input it was made from (0.0 and -0.0
// differ in a quotient, and a NaN never compares equal to itself).
inline std::uint32_t bitsOf (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

inline std::uint64_t bitsOf (double x) noexcept
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// One of two values already worked out, picked through a bit mask instead of
// a branch. The compiler does not move a floating-point operation out of a
// branch (it might raise a flag the source would not have raised), so
// per-voice loops written with this keep both sides unconditional and run on
// vectors.
inline float pick (bool condition, float ifTrue, float ifFalse) noexcept
{
    std::uint32_t a, b;
    std::memcpy (&a, &ifTrue, sizeof (a));
    std::memcpy (&b, &ifFalse, sizeof (b));
    const std::uint32_t mask = 0u - (std::uint32_t) condition;
    const std::uint32_t bits = (a & mask) | (b & ~mask);
    float result;
    std::memcpy (&result, &bits, sizeof (result));
    return result;
}

//==============================================================================
// Debug lines of the voice and sound events. Debug builds write them to JUCE's
// debug log; tests can install a capture hook to read them in any build. In a
// release build without a hook nothing is formatted, so the audio thread never
// allocates for a line nobody reads.
namespace VelmoraDebugLog
{
    using Hook = void (*) (const juce::String&);

    inline std::atomic<Hook>& hook() noexcept
    {
        static std::atomic<Hook> h { nullptr };
        return h;
    }

    inline bool isEnabled() noexcept
    {
       #if JUCE_DEBUG
        return true;
       #else
        return hook().load (std::memory_order_relaxed) != nullptr;
       #endif
    }

    inline void write (const juce::String& line)
    {
        if (auto h = hook().load (std::memory_order_relaxed))
            h (line);

       #if JUCE_DEBUG
        juce::Logger::outputDebugString (line);
       #endif
    }

    inline void setHook (Hook newHook) noexcept { hook().store (newHook, std::memory_order_relaxed); }
}

// Writes one debug line built from a streamed expression, e.g.
// VELMORA_DEBUG_LINE ("[stopNote] allowTailOff: " << (int) allowTailOff);
#define VELMORA_DEBUG_LINE(streamExpression) \
    do { \
        if (VelmoraDebugLog::isEnabled()) \
        { \
            juce::String velmoraDebugLine; \
            velmoraDebugLine << streamExpression; \
            VelmoraDebugLog::write (velmoraDebugLine); \
        } \
    } while (false)

//==============================================================================
// Approximate equality with the tolerances of current JUCE releases (JUCE 7's
// own helper differs): non-finite values must match exactly; otherwise equal
// within the smallest normal value absolutely, or within one epsilon relative
// to the larger magnitude.
template <typename Type>
inline bool velmoraApproximatelyEqual (Type a, Type b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto diff = std::abs (a - b);
    return diff <= std::numeric_limits<Type>::min()
        || diff <= std::numeric_limits<Type>::epsilon() * std::max (std::abs (a), std::abs (b));
}
