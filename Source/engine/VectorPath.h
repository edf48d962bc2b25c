#pragma once

#include <atomic>

//==============================================================================
// The voice's vectorised loops are compiled twice: for the baseline x86-64
// instruction set and for AVX2 (without FMA, and with floating-point
// contraction off, so every lane gets exactly the scalar result). The AVX2
// version runs on processors that have it.
#if defined (__GNUC__) && (defined (__x86_64__) || defined (__i386__))
 #define VELMORA_AVX2_PATH 1
 #define VELMORA_AVX2_TARGET __attribute__ ((target ("avx2")))
#else
 #define VELMORA_AVX2_PATH 0
 #define VELMORA_AVX2_TARGET
#endif

namespace VectorPath
{
    inline bool processorHasAvx2() noexcept
    {
       #if VELMORA_AVX2_PATH
        return __builtin_cpu_supports ("avx2") != 0;
       #else
        return false;
       #endif
    }

    // Whether the AVX2 versions run, decided once when the module loads.
    inline std::atomic<bool> avx2InUse { processorHasAvx2() };

    inline bool useAvx2() noexcept
    {
        return avx2InUse.load (std::memory_order_relaxed);
    }

    // Test seam: false makes every voice run the baseline versions, so that
    // tests can compare the two on one machine.
    inline void setAvx2Allowed (bool allowed) noexcept
    {
        avx2InUse.store (allowed && processorHasAvx2(), std::memory_order_relaxed);
    }
}
