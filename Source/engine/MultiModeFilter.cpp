#include "MultiModeFilter.h"

#include "VoiceMath.h"

#include <cmath>

namespace
{
    enum FilterType
    {
        lowPass12, lowPass24, bandPass12, highPass12, highPass24,
        notch12, peak12, allPass12, lowShelf12, highShelf12
    };

    // Damping of the second section of the 24 dB types (Q 1.3065629), which
    // with the first section's Q 0.5411961 makes a fourth-order Butterworth.
    constexpr double secondSectionDamping = 0.7653669024156762;

    // Cutoffs stay below this fraction of the rate the filter runs at, well
    // clear of the tangent's pole at half the rate (at every rate from
    // 22.05 kHz up the 20 kHz limit is the lower one).
    constexpr float maxCutoffToRate = 0.49f;

    // The key follow reads the played key as an integer; keeping it inside
    // this range keeps the conversion defined and the note frequency a normal
    // float. Real keys (note, bend and transpose) stay far inside it.
    constexpr float keyFollowKeyLimit = 1024.0f;

    // Cutoff factor of the key follow for a whole key number: one octave per
    // octave of the key, note 48 being the point of no change.
    float keyFollowFactorOfKeyNumber (int keyNumber) noexcept
    {
        const auto keyHz = (float) juce::MidiMessage::getMidiNoteInHertz (keyNumber);
        const double ratio = (double) keyHz / juce::MidiMessage::getMidiNoteInHertz (48);
        return (float) padeExp (std::log (ratio));
    }

    inline bool isOn (const juce::AudioParameterBool* parameter) noexcept
    {
        return parameter->get();
    }
}

//==============================================================================
double FilterSection::process (double x, double g, double d, double w0, double w1, double w2) noexcept
{
    a1 = 1.0 / ((g + d) * g + 1.0);
    a2 = a1 * g;
    a3 = a2 * g;
    m0 = w0;
    m1 = w1;
    m2 = w2;

    e = x - s2;
    b = a1 * s1 + a2 * e;
    l = s2 + a2 * s1 + a3 * e;
    s1 = 2.0 * b - s1;
    s2 = 2.0 * l - s2;

    // A non-finite input (or an overflow) would stay in the integrators for
    // good and silence the voice; start the section afresh instead.
    if (! (std::isfinite (s1) && std::isfinite (s2)))
    {
        *this = {};
        return 0.0;
    }

    return m0 * x + m1 * b + m2 * l;
}

//==============================================================================
float MultiModeFilter::keyFollowFactor (float key) noexcept
{
    if (std::isnan (key))
        return 1.0f;

    const auto clampedKey = juce::jlimit (-keyFollowKeyLimit, keyFollowKeyLimit, key);
    const auto keyNumber = (int) clampedKey; // towards zero

    // The key rarely changes within a note, and the factor costs a power and
    // a logarithm: keep the last one.
    if (keyNumber != cachedKeyNumber)
    {
        cachedKeyNumber = keyNumber;
        cachedKeyFollowFactor = keyFollowFactorOfKeyNumber (keyNumber);
    }

    return cachedKeyFollowFactor;
}

//==============================================================================
void MultiModeFilter::reset() noexcept
{
    for (auto& section : sections)
        section = {};
}

MultiModeFilter::StereoSample MultiModeFilter::process (float left, float right, int numOutputChannels,
                                                        const FilterParameters& filter,
                                                        const VoicingParameters& voicing,
                                                        juce::SmoothedValue<float>& smoothedCutoffNote,
                                                        juce::SmoothedValue<float>& smoothedResonance,
                                                        juce::SmoothedValue<float>& smoothedGain,
                                                        juce::SmoothedValue<float>& smoothedMix,
                                                        float* modulationSums,
                                                        float noteNumber, float pitchBend,
                                                        double sampleRate) noexcept
{
    auto& cutoffSum    = modulationSums[ModulationDestination::filterCutoff];
    auto& resonanceSum = modulationSums[ModulationDestination::filterResonance];
    auto& gainSum      = modulationSums[ModulationDestination::filterGain];
    auto& mixSum       = modulationSums[ModulationDestination::filterMix];

    const float cutoffModulation = cutoffSum;
    const float resonanceModulation = resonanceSum;
    const float gainModulation = gainSum;
    const float mixModulation = mixSum;
    cutoffSum = resonanceSum = gainSum = mixSum = 0.0f;

    StereoSample result { left, right };

    if (! isOn (filter.power))
        return result;

    // Settings shared by both channels.
    const auto mix = (float) juce::jlimit (0.0, 1.0, 0.01 * (double) mixModulation + (double) smoothedMix.getNextValue());

    // The resonance ramps twice as fast as the other settings.
    const auto resonance = (float) (0.01 * (double) resonanceModulation + (double) smoothedResonance.getNextValue());
    smoothedResonance.getNextValue();

    const auto q = juce::jlimit (1.0f, 100.0f, (float) padeExp (4.60517018598 * (double) resonance));
    const float q12 = 0.70710677f * q;
    const float q24 = 0.54119605f * q;

    const auto gainDb = (float) juce::jlimit (-24.0, 24.0, 0.24 * (double) gainModulation + (double) smoothedGain.getNextValue());

    const float semitones = smoothedCutoffNote.getNextValue() - 69.0f + cutoffModulation * 1.195894f;
    auto cutoff = (float) (440.0 * padeExp (semitoneToExponent * (double) semitones));

    if (isOn (filter.keyfollow))
        cutoff = cutoff * keyFollowFactor (pitchBend + noteNumber + voicing.transpose->get());

    const int numChannels = juce::jmin (numOutputChannels, 2);

    // A rate that cannot hold a filter is a caller fault; pass the signal on
    // and keep the sections rather than let a NaN into them.
    if (numChannels <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return result;

    cutoff = juce::jlimit (20.0f, 20000.0f, cutoff);
    cutoff = juce::jmin (cutoff, maxCutoffToRate * (float) sampleRate);

    const double a = padeExp (0.05756462732485115 * (double) gainDb);
    const double sqrtA = std::sqrt (a);
    const double k = 1.0 / (double) q12;
    const double k24 = 1.0 / (double) q24;
    const double kPeak = 1.0 / ((double) q12 * a);

    const double w = (double) cutoff * 3.1415927410125732 / sampleRate;
    const double t = padeTan (w);
    const int type = filter.type->getIndex();

    float* values[2] = { &result.left, &result.right };

    for (int channel = 0; channel < numChannels; ++channel)
    {
        const float dry = *values[channel];
        const double x = (double) dry;
        auto& first = sections[channel];
        auto& second = sections[channel + 2];
        double y = 0.0;

        switch (type)
        {
            case lowPass24:
                y = (double) (float) first.process (x, t, k24, 0.0, 0.0, 1.0);
                y = second.process (y, t, secondSectionDamping, 0.0, 0.0, 1.0);
                break;

            case bandPass12:  y = first.process (x, t, k, 0.0, 1.0, 0.0); break;
            case highPass12:  y = first.process (x, t, k, 1.0, -k, -1.0); break;

            case highPass24:
                y = (double) (float) first.process (x, t, k24, 1.0, -k24, -1.0);
                y = second.process (y, t, secondSectionDamping, 1.0, -secondSectionDamping, -1.0);
                break;

            case notch12:     y = first.process (x, t, k, 1.0, -k, 0.0); break;
            case peak12:      y = first.process (x, t, kPeak, 1.0, kPeak * (a * a - 1.0), 0.0); break;
            case allPass12:   y = first.process (x, t, k, 1.0, -2.0 * k, 0.0); break;
            case lowShelf12:  y = first.process (x, t / sqrtA, k, 1.0, k * (a - 1.0), a * a - 1.0); break;
            case highShelf12: y = first.process (x, t * sqrtA, k, a * a, k * a * (1.0 - a), 1.0 - a * a); break;

            case lowPass12:
            default:          y = first.process (x, t, k, 0.0, 0.0, 1.0); break;
        }

        // A value beyond the float range counts as silence rather than
        // turning the mix into inf or NaN.
        auto wet = (float) y;

        if (! std::isfinite (wet))
            wet = 0.0f;

        *values[channel] = (wet - dry) * mix + dry;
    }

    return result;
}
