/*
 * Advances, reads and replaces the one shared generator state, all with relaxed atomic operations.
 */
#include "Random15.h"

std::atomic<std::uint32_t> Random15::state { Random15::initialState };

int Random15::next() noexcept
{
    auto current = state.load (std::memory_order_relaxed);
    auto updated = nextState (current);

    // A failed exchange reloads current with the newer state, and the successor is recomputed from
    // that, so no draw repeats.
    while (! state.compare_exchange_weak (current, updated, std::memory_order_relaxed))
        updated = nextState (current);

    return valueOfState (updated);
}

std::uint32_t Random15::getState() noexcept
{
    return state.load (std::memory_order_relaxed);
}

void Random15::setState (std::uint32_t newState) noexcept
{
    state.store (newState, std::memory_order_relaxed);
}
