#pragma once

#include <atomic>
#include <cstdint>

//==============================================================================
// The process-wide 15-bit pseudo-random generator behind the sample-and-hold
// LFO waveform. It is the classic linear congruential generator with
// results 0 .. 32767, started from state 1 and never seeded by the product,
// so every platform plays the same sequence.
//
// All voices of all plug-in instances in the process draw from this one
// generator, possibly from several audio threads at once: the state is a
// single atomic word advanced with a compare-exchange loop, so no draw is
// lost or duplicated and no lock is taken.
class Random15
{
public:
    static constexpr int maxValue = 32767;
    static constexpr std::uint32_t initialState = 1;

    // Advances the shared state and returns the next value, 0 .. 32767.
    static int next() noexcept;

    // The value that follows a given state, and the state after it.
    static constexpr std::uint32_t nextState (std::uint32_t state) noexcept
    {
        return state * 214013u + 2531011u;
    }

    static constexpr int valueOfState (std::uint32_t state) noexcept
    {
        return (int) ((state >> 16) & 0x7fffu);
    }

    // Test seams: read or replace the shared state. The product never calls
    // setState; the generator starts at initialState when the module loads.
    static std::uint32_t getState() noexcept;
    static void setState (std::uint32_t newState) noexcept;
    static void reset() noexcept { setState (initialState); }

private:
    static std::atomic<std::uint32_t> state;

    static_assert (std::atomic<std::uint32_t>::is_always_lock_free,
                   "the shared random state must be lock-free for the audio thread");

    Random15() = delete;
};
