#pragma once

#include "Parameters.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <cstdint>

//==============================================================================
// Oscillator 4 of a voice: 1 to 16 unison voices of white noise spread across
// the stereo field, weighted by pan and level and coloured per channel by a
// first-order (6 dB per octave) low-pass or high-pass filter.
//
// Nothing here is reset at note start or at voice end: the colour filters keep
// their state and the generator runs on, so one object lives as long as its
// voice. Real-time safe: nothing allocates after construction.
class NoiseOscillator
{
public:
    struct StereoSample
    {
        float left = 0.0f;
        float right = 0.0f;
    };

    // Pass-through colour filters with empty state and a randomly seeded
    // generator. Construct one per voice, with the voice.
    NoiseOscillator();

    // Tests only: makes the noise repeatable. The product never calls it, so
    // every voice keeps its own randomly seeded generator.
    void setSeed (juce::int64 seed) noexcept;

    // Back to the just-constructed state (pass-through coefficients, empty
    // filter state). Do NOT call at note start: the state carries over from
    // note to note on purpose.
    void reset() noexcept;

    // One sample of the oscillator, called once per rendered sample after the
    // tone oscillators. Pass the voice's Oscillator 4 and Unison groups, its
    // smoothed "Oscillator 4 | Cutoff" (as a note number), "Oscillator 4 | Pan"
    // and "Oscillator 4 | Level" values (stepped here, once each, only while
    // "Oscillator 4 | Power" is on), the voice's 32 modulation sums (indexed by
    // ModulationDestination; the cutoff, pan and level sums are read and
    // cleared here on every call, power on or off) and the voice's sample rate
    // (twice the host rate). With power off it returns (0, 0) and touches
    // nothing else.
    StereoSample process (const Oscillator4Parameters& oscillator4,
                          const UnisonParameters& unison,
                          juce::SmoothedValue<float>& smoothedCutoffNote,
                          juce::SmoothedValue<float>& smoothedPan,
                          juce::SmoothedValue<float>& smoothedLevel,
                          float* modulationSums,
                          double sampleRate) noexcept;

private:
    static constexpr int maxUnisonVoices = 16;

    void fillWhiteNoise (float* destination, int count) noexcept;
    void updateUnisonGains (int numVoices, float width) noexcept;
    void setCoefficients (bool highPass, float cutoffHz, double sampleRate) noexcept;

    juce::Random random;
    juce::dsp::IIR::Filter<float> colourFilters[2]; // left, right

    // The unison spread of the last voice count and width seen.
    bool gainsValid = false;
    int gainsVoices = 0;
    std::uint32_t gainsWidthKey = 0;
    float gainsLeft[maxUnisonVoices] {};
    float gainsRight[maxUnisonVoices] {};

    // What the colour filters' coefficients were last set from.
    bool coefficientsValid = false;
    bool coefficientsHighPass = false;
    std::uint32_t coefficientsCutoffKey = 0;
    std::uint64_t coefficientsRateKey = 0;

    JUCE_LEAK_DETECTOR (NoiseOscillator)
};
