#pragma once

#include <atomic>

//==============================================================================
// The host tempo in beats per minute, one value for the whole process: every
// instance stores what its host reports, and every voice's synchronised LFO
// reads it. 120 until a host reports a tempo.
//
// Written from the audio threads of the instances, read from those and from
// the message thread: a single relaxed atomic, no lock.
class HostTempo
{
public:
    static constexpr float defaultTempo = 120.0f;

    static float get() noexcept;

    // Stores a tempo reported by a host. Only a finite tempo above 0 and at
    // most 100,000 BPM is kept (anything else would overflow or divide by zero
    // in the synced rates); otherwise the last value stays. True when stored.
    static bool store (double bpm) noexcept;

    // Back to 120 (tests share one process).
    static void reset() noexcept;

private:
    static std::atomic<float> tempo;

    static_assert (std::atomic<float>::is_always_lock_free,
                   "the shared tempo must be lock-free for the audio thread");

    HostTempo() = delete;
};
