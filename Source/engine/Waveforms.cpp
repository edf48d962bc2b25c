/*
 * Holds the one sample-and-hold value shared by the whole process: sampleAndHold draws and stores
 * a new value only when the phase has passed 2pi, and otherwise returns whatever was stored last.
 */
#include "Waveforms.h"
#include "Random15.h"

std::atomic<float> Waveforms::sharedSampleAndHold { 0.0f };

float Waveforms::sampleAndHold (float phase) noexcept
{
    if (phase > twoPi)
    {
        const auto value = sampleAndHoldValueFromDraw (Random15::next());
        sharedSampleAndHold.store (value, std::memory_order_relaxed);
        return value;
    }

    return sharedSampleAndHold.load (std::memory_order_relaxed);
}

float Waveforms::getSharedSampleAndHold() noexcept
{
    return sharedSampleAndHold.load (std::memory_order_relaxed);
}

void Waveforms::setSharedSampleAndHold (float newValue) noexcept
{
    sharedSampleAndHold.store (newValue, std::memory_order_relaxed);
}
