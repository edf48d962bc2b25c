#pragma once

#include "MultiModeFilter.h"
#include "NoiseOscillator.h"
#include "VoiceMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// The parameter groups the two stages read, built from the catalogue and owned
// here (in the plug-in the processor owns the parameters).
class StageParameters
{
public:
    StageParameters()
        : oscillator4 (own (ParameterCatalogue::create (26, 30, lists))),
          filter (own (ParameterCatalogue::create (33, 43, lists))),
          voicing (own (ParameterCatalogue::create (204, 208, lists))),
          unison (own (ParameterCatalogue::create (209, 222, lists)))
    {
    }

    ChoiceLists lists;
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> owned;
    Oscillator4Parameters oscillator4;
    FilterParameters filter;
    VoicingParameters voicing;
    UnisonParameters unison;

private:
    CreatedParameters own (CreatedParameters created)
    {
        for (auto& entry : created)
            owned.emplace_back (entry.parameter);

        return created;
    }
};

// A smoothed value that holds one constant value.
inline juce::SmoothedValue<float> constantSmoothed (float value)
{
    juce::SmoothedValue<float> smoothed;
    smoothed.setCurrentAndTargetValue (value);
    return smoothed;
}

// The note number that the voice keeps for a cutoff in Hz.
inline float cutoffToNote (float hz)
{
    return 12.0f * std::log2 (hz * 0.0022727272f) + 69.0f;
}

// The cutoff in Hz that a note number stands for, through the voice's exponential.
inline double noteToCutoff (float note)
{
    return (double) (float) (440.0 * padeExp ((double) (note - 69.0f) * semitoneToExponent));
}

// Amplitude of a sinusoid of known frequency in signal[start, start + length),
// by a least-squares fit of a sine and a cosine (exact for a steady tone, no
// need for whole periods).
inline double fitAmplitude (const std::vector<float>& signal, size_t start, size_t length,
                            double frequency, double sampleRate)
{
    double ss = 0.0, cc = 0.0, sc = 0.0, ys = 0.0, yc = 0.0;

    for (size_t i = start; i < start + length; ++i)
    {
        const double angle = 2.0 * juce::MathConstants<double>::pi * frequency * (double) i / sampleRate;
        const double s = std::sin (angle), c = std::cos (angle), y = signal[i];
        ss += s * s; cc += c * c; sc += s * c; ys += y * s; yc += y * c;
    }

    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det;
    const double b = (yc * ss - ys * sc) / det;
    return std::sqrt (a * a + b * b);
}
