/*
 * Turns an LFO rate position or a fade-in time into the step value of the note-value band holding
 * it.
 */
#include "NoteValues.h"

float syncStepFromPosition (float position) noexcept
{
    return syncStepOfRateBand (noteValueRateBand ((double) position));
}

float syncStepFromMilliseconds (float milliseconds) noexcept
{
    if (milliseconds == 0.0f)
        return 0.0f;

    const auto band = noteValueFadeInBand ((double) milliseconds);
    // A negative or NaN time, in no band, falls back to "16 bars" (3840).
    return band >= 0 ? noteValues[band].step : noteValues[0].step;
}
