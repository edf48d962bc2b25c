#pragma once

//==============================================================================
// Tempo-synced note values, shared by the voice engine (LFO rate and fade-in
// in sync mode) and the editor's note-value sliders, so both name and time a
// setting by exactly the same bands.
//
// A note length is a step value = beats x 60 (a bar is four beats): at a
// tempo of T beats per minute the note lasts step / T seconds, and an LFO
// synchronised to it runs at T / step cycles per second.
//
// The rate position (0.01 .. 100) and the fade-in time (0 .. 10000 ms) are
// each cut into 29 bands, one per note value. Rate bands run from the slowest
// note value up, fade-in bands from the fastest up. A band holds its lower
// bound and not its upper bound (the next band's lower bound); the last band
// of each scale is open upwards, and the shortest fade-in band also holds
// every time above 0 below its nominal start 0.01. The bounds are the
// two-decimal roundings of 100k/29 and 10000k/29, as double-precision
// constants; values are compared with them in double precision. A fade-in
// of exactly 0 means no fade ("Off").
struct NoteValue
{
    const char* name;
    float step;                 // beats x 60, exact in single precision
    double rateLowerBound;      // lower bound of the rate band
    double fadeInLowerBound;    // lower bound of the fade-in band (ms)
};

inline constexpr int numNoteValues = 29;

inline constexpr NoteValue noteValues[numNoteValues] =
{
    { "16 bars",  3840.0f,  0.0,   9655.17 },
    { "12 bars",  2880.0f,  3.45,  9310.34 },
    { "10 bars",  2400.0f,  6.9,   8965.52 },
    { "8 bars",   1920.0f,  10.34, 8620.69 },
    { "6 bars",   1440.0f,  13.79, 8275.86 },
    { "5 bars",   1200.0f,  17.24, 7931.03 },
    { "4 bars",   960.0f,   20.69, 7586.21 },
    { "3 bars",   720.0f,   24.14, 7241.38 },
    { "2 bars",   480.0f,   27.59, 6896.55 },
    { "1.5 bars", 360.0f,   31.03, 6551.72 },
    { "1 bar",    240.0f,   34.48, 6206.9  },
    { "1/2d",     180.0f,   37.93, 5862.07 },
    { "1/2",      120.0f,   41.38, 5517.24 },
    { "1/4d",     90.0f,    44.83, 5172.41 },
    { "1/2t",     80.0f,    48.28, 4827.59 },
    { "1/4",      60.0f,    51.72, 4482.76 },
    { "1/8d",     45.0f,    55.17, 4137.93 },
    { "1/4t",     40.0f,    58.62, 3793.1  },
    { "1/8",      30.0f,    62.07, 3448.28 },
    { "1/16d",    22.5f,    65.52, 3103.45 },
    { "1/8t",     20.0f,    68.97, 2758.62 },
    { "1/16",     15.0f,    72.41, 2413.79 },
    { "1/32d",    11.25f,   75.86, 2068.97 },
    { "1/16t",    10.0f,    79.31, 1724.14 },
    { "1/32",     7.5f,     82.76, 1379.31 },
    { "1/64d",    5.625f,   86.21, 1034.48 },
    { "1/32t",    5.0f,     89.66, 689.66  },
    { "1/64",     3.75f,    93.1,  344.83  },
    { "1/64t",    2.5f,     96.55, 0.01    }
};

// Whether a rate band holds a position. The bands do not overlap, so a
// caller that keeps the band of its last position can test that band first
// and walk only when the position has left it.
constexpr bool isInNoteValueRateBand (double position, int band) noexcept
{
    if (band < 0 || band >= numNoteValues)
        return false;

    const bool aboveLower = position >= noteValues[band].rateLowerBound;
    const bool belowUpper = band == numNoteValues - 1
                             || position < noteValues[band + 1].rateLowerBound;

    return aboveLower && belowUpper;
}

// The index of the rate band holding a position, walking from "16 bars"
// upwards; -1 for a value in no band (negative, or NaN).
constexpr int noteValueRateBand (double position) noexcept
{
    for (int band = 0; band < numNoteValues; ++band)
        if (isInNoteValueRateBand (position, band))
            return band;

    return -1;
}

// The step value of a rate band; 2.5 ("1/64t") for no band (-1).
constexpr float syncStepOfRateBand (int band) noexcept
{
    return band >= 0 ? noteValues[band].step : noteValues[numNoteValues - 1].step;
}

// The index of the fade-in band holding a time in milliseconds, walking from
// "1/64t" upwards; -1 for a value in no band (0 or "Off", negative, or NaN).
// The shortest band reaches down to just above 0: a fade-in set to its
// smallest step, 0.01, is stored in single precision as 0.0099999998, and
// must stay the shortest note value rather than fall out of the scale.
constexpr int noteValueFadeInBand (double milliseconds) noexcept
{
    for (int band = numNoteValues - 1; band >= 0; --band)
    {
        const bool aboveLower = band == numNoteValues - 1 ? milliseconds > 0.0
                                                          : milliseconds >= noteValues[band].fadeInLowerBound;
        const bool belowUpper = band == 0
                                 || milliseconds < noteValues[band - 1].fadeInLowerBound;

        if (aboveLower && belowUpper)
            return band;
    }

    return -1;
}

// The step value of an LFO rate position; 2.5 ("1/64t") for a position in no
// band (negative or NaN).
float syncStepFromPosition (float position) noexcept;

// The step value of a fade-in time in milliseconds: 0 for exactly 0 (no
// fade), 2.5 ("1/64t") for any time above 0 and below 344.83, 3840
// ("16 bars") for a time in no band (negative, or NaN).
float syncStepFromMilliseconds (float milliseconds) noexcept;
