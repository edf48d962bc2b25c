/*
 * One process-wide tempo held in a relaxed atomic: store() replaces it only with plausible host
 * reports, get() reads it, and reset() restores 120.
 */
#include "HostTempo.h"

#include <cmath>

std::atomic<float> HostTempo::tempo { HostTempo::defaultTempo };

float HostTempo::get() noexcept
{
    return tempo.load (std::memory_order_relaxed);
}

bool HostTempo::store (double bpm) noexcept
{
    // A rejected tempo, such as NaN, 0 or 200,000, leaves the stored value as it was.
    if (! std::isfinite (bpm) || bpm <= 0.0 || bpm > 100000.0)
        return false;

    tempo.store ((float) bpm, std::memory_order_relaxed);
    return true;
}

void HostTempo::reset() noexcept
{
    tempo.store (defaultTempo, std::memory_order_relaxed);
}
