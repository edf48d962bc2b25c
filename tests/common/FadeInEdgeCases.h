#pragma once

//==============================================================================
// Fade-in times at the short end of the scale, as both the engine (the
// tempo-synced fade length) and the editor (the fade-in slider's text and the
// LFO captions) must read them. Exactly 0 is no fade; everything above 0 and
// below 344.83 is the shortest note value, including the single-precision
// value that a fade-in of 0.01 is stored as.
namespace FadeInEdgeCases
{
    struct Case
    {
        double milliseconds;
        const char* name;   // the fade-in slider's and the caption's text
        float step;         // the engine's note length for the value in single
                            // precision, beats x 60; 0: no fade
    };

    inline constexpr Case cases[] = {
        { 0.0,                 "Off",     0.0f },
        { (double) 0.01f,      "1/64t",   2.5f },   // 0.0099999998
        { 0.01,                "1/64t",   2.5f },
        { 1.0e-6,              "1/64t",   2.5f },
        { 344.82,              "1/64t",   2.5f },
        { 344.83,              "1/64",    2.5f },   // as a float 344.829987, below the bound
        { 689.65,              "1/64",    3.75f },
        { 9655.18,             "16 bars", 3840.0f },
        { 10000.0,             "16 bars", 3840.0f },
    };
}
