#pragma once

#include "Parameters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

//==============================================================================
// tan(w) as the [7/6] rational approximant, in double precision: better than
// 1e-9 relative below w = 1.2, with its pole at w = pi/2 like tan itself.
inline double padeTan (double w) noexcept
{
    const double w2 = w * w;
    return w * (((w2 - 378.0) * w2 + 17325.0) * w2 - 135135.0)
             / (((28.0 * w2 - 3150.0) * w2 + 62370.0) * w2 - 135135.0);
}

//==============================================================================
// One second-order state-variable section with trapezoidal integration, in
// double precision. Only s1 and s2 carry from one sample to the next; the
// rest describes the sample just processed.
struct FilterSection
{
    double a1 = 0.0, a2 = 0.0, a3 = 0.0; // update coefficients
    double m0 = 0.0, m1 = 0.0, m2 = 0.0; // weights of input, band-pass, low-pass
    double s1 = 0.0, s2 = 0.0;           // integrator states
    double b = 0.0, l = 0.0, e = 0.0;    // band-pass, low-pass, input minus s2

    // Sets the coefficients for cutoff coefficient g, damping d and the output
    // weights, runs one sample and returns the weighted output.
    double process (double x, double g, double d, double w0, double w1, double w2) noexcept;
};

//==============================================================================
// The voice's multi-mode filter: ten responses ("LP 12dB" ... "HS 12dB"), two
// of them with a second cascaded section for 24 dB per octave, with
// resonance, gain, dry/wet mix and key follow. One instance per voice holds
// the four sections (first and second section of the left and the right
// channel). The sections are never cleared during play: notes begin with
// whatever the previous note left in them. Real-time safe, no allocation.
class MultiModeFilter
{
public:
    struct StereoSample
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    // All four sections start empty. Construct one per voice, with the voice.
    MultiModeFilter() = default;

    // Back to the just-constructed state (all sections zero). Do NOT call at
    // note start: the sections carry over from note to note on purpose.
    void reset() noexcept;

    // One sample of the filter stage, called once per rendered sample between
    // the two drive positions, whatever "Filter | Power" says. Pass the to-filter
    // pair, the number of channels of the output buffer (0: settings only;
    // 1: only the left value is filtered, the right comes back unchanged), the
    // voice's Filter and Voicing groups, its smoothed "Filter | Cutoff" (as a
    // note number), "Filter | Resonance", "Filter | Gain" and "Filter | Mix"
    // (stepped here only while the filter is on, the resonance twice), the
    // voice's 32 modulation sums (indexed by ModulationDestination; the four
    // filter sums are read and cleared here on every call, power on or off),
    // the voice's note number and pitch bend in semitones, and the voice's
    // sample rate (twice the host rate). With "Filter | Power" off the pair
    // comes back unchanged and nothing else is touched.
    StereoSample process (float left, float right, int numOutputChannels,
                          const FilterParameters& filter,
                          const VoicingParameters& voicing,
                          juce::SmoothedValue<float>& smoothedCutoffNote,
                          juce::SmoothedValue<float>& smoothedResonance,
                          juce::SmoothedValue<float>& smoothedGain,
                          juce::SmoothedValue<float>& smoothedMix,
                          float* modulationSums,
                          float noteNumber, float pitchBend,
                          double sampleRate) noexcept;

private:
    float keyFollowFactor (float key) noexcept;

    FilterSection sections[4]; // first left, first right, second left, second right

    // The key-follow factor of the last key number seen.
    int cachedKeyNumber = std::numeric_limits<int>::min();
    float cachedKeyFollowFactor = 1.0f;

    JUCE_LEAK_DETECTOR (MultiModeFilter)
};
