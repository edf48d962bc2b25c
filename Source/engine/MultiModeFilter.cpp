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
const FilterCoefficients& MultiModeFilter::CoefficientMemo::get (double gValue, double dValue) noexcept
{
    const auto gBits = bitsOf (gValue);
    const auto dBits = bitsOf (dValue);

    if (! valid || gBits != g || dBits != d)
    {
        coefficients = FilterCoefficients::of (gValue, dValue);
        g = gBits;
        d = dBits;
        valid = true;
    }

    return coefficients;
}

//==============================================================================
inline float MultiModeFilter::keyFollowFactor (float key) noexcept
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

    const bool keyfollow = isOn (filter.keyfollow);
    const float transpose = keyfollow ? voicing.transpose->get() : 0.0f;
    const int type = filter.type->getIndex();

    // Settings held for the whole call: the plan of the last sample holds as
    // long as what it was made from reads the same.
    if (heldPlanValid && keyfollow == heldKeyfollow && type == heldType && bitsOf (transpose) == heldTransposeKey
        && bitsOf (noteNumber) == heldNoteKey && bitsOf (pitchBend) == heldBendKey
        && numOutputChannels == heldNumOutputChannels && bitsOf (sampleRate) == heldRateKey)
    {
        return run (heldPlan, result);
    }

    const auto plan = makePlan (keyfollow, transpose, type, numOutputChannels, smoothedCutoffNote, smoothedResonance,
                                smoothedGain, smoothedMix, cutoffModulation, resonanceModulation, gainModulation,
                                mixModulation, noteNumber, pitchBend, sampleRate);

    if (settingsHeld)
    {
        heldPlan = plan;
        heldPlanValid = true;
        heldKeyfollow = keyfollow;
        heldType = type;
        heldTransposeKey = bitsOf (transpose);
        heldNoteKey = bitsOf (noteNumber);
        heldBendKey = bitsOf (pitchBend);
        heldNumOutputChannels = numOutputChannels;
        heldRateKey = bitsOf (sampleRate);
    }

    return run (plan, result);
}

MultiModeFilter::Plan MultiModeFilter::makePlan (bool keyfollow, float transpose, int type, int numOutputChannels,
                                                 juce::SmoothedValue<float>& smoothedCutoffNote,
                                                 juce::SmoothedValue<float>& smoothedResonance,
                                                 juce::SmoothedValue<float>& smoothedGain,
                                                 juce::SmoothedValue<float>& smoothedMix,
                                                 float cutoffModulation, float resonanceModulation,
                                                 float gainModulation, float mixModulation,
                                                 float noteNumber, float pitchBend, double sampleRate) noexcept
{
    Plan plan;

    // Settings shared by both channels.
    const auto mix = (float) juce::jlimit (0.0, 1.0, 0.01 * (double) mixModulation + (double) smoothedMix.getNextValue());

    // The resonance ramps twice as fast as the other settings.
    const auto resonance = (float) (0.01 * (double) resonanceModulation + (double) smoothedResonance.getNextValue());
    smoothedResonance.getNextValue();

    if (! resonanceValid || bitsOf (resonance) != resonanceKey)
    {
        const auto q = juce::jlimit (1.0f, 100.0f, (float) padeExp (4.60517018598 * (double) resonance));
        q12 = 0.70710677f * q;
        q24 = 0.54119605f * q;
        k = 1.0 / (double) q12;
        k24 = 1.0 / (double) q24;
        resonanceKey = bitsOf (resonance);
        resonanceValid = true;
    }

    const auto gainDb = (float) juce::jlimit (-24.0, 24.0, 0.24 * (double) gainModulation + (double) smoothedGain.getNextValue());

    const float semitones = smoothedCutoffNote.getNextValue() - 69.0f + cutoffModulation * 1.195894f;

    if (! semitonesValid || bitsOf (semitones) != semitonesKey)
    {
        cutoffOfSemitones = (float) (440.0 * padeExp (semitoneToExponent * (double) semitones));
        semitonesKey = bitsOf (semitones);
        semitonesValid = true;
    }

    auto cutoff = cutoffOfSemitones;

    if (keyfollow)
        cutoff = cutoff * keyFollowFactor (pitchBend + noteNumber + transpose);

    const int numChannels = juce::jmin (numOutputChannels, 2);

    // A rate that cannot hold a filter is a caller fault; pass the signal on
    // and keep the sections rather than let a NaN into them.
    if (numChannels <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return plan;

    cutoff = juce::jlimit (20.0f, 20000.0f, cutoff);
    cutoff = juce::jmin (cutoff, maxCutoffToRate * (float) sampleRate);

    if (! tangentValid || bitsOf (cutoff) != tangentCutoffKey || bitsOf (sampleRate) != tangentRateKey)
    {
        const double w = (double) cutoff * 3.1415927410125732 / sampleRate;
        tangent = padeTan (w);
        tangentCutoffKey = bitsOf (cutoff);
        tangentRateKey = bitsOf (sampleRate);
        tangentValid = true;
    }

    const double t = tangent;

    // The gain's amplitude only matters to the peak and the two shelves.
    double a = 0.0, sqrtA = 0.0;

    if (type == peak12 || type == lowShelf12 || type == highShelf12)
    {
        if (! gainValid || bitsOf (gainDb) != gainKey)
        {
            gainA = padeExp (0.05756462732485115 * (double) gainDb);
            gainSqrtA = std::sqrt (gainA);
            gainKey = bitsOf (gainDb);
            gainValid = true;
        }

        a = gainA;
        sqrtA = gainSqrtA;
    }

    // The coefficients of the first section (both channels share them) and,
    // for the 24 dB types, of the second.
    const FilterCoefficients* firstCoefficients = nullptr;
    const FilterCoefficients* secondCoefficients = nullptr;
    double w0 = 0.0, w1 = 0.0, w2 = 1.0, v0 = 0.0, v1 = 0.0, v2 = 1.0;

    switch (type)
    {
        case lowPass24:
            firstCoefficients = &firstMemo.get (t, k24);
            secondCoefficients = &secondMemo.get (t, secondSectionDamping);
            break;

        case bandPass12:
            firstCoefficients = &firstMemo.get (t, k);
            w0 = 0.0; w1 = 1.0; w2 = 0.0;
            break;

        case highPass12:
            firstCoefficients = &firstMemo.get (t, k);
            w0 = 1.0; w1 = -k; w2 = -1.0;
            break;

        case highPass24:
            firstCoefficients = &firstMemo.get (t, k24);
            secondCoefficients = &secondMemo.get (t, secondSectionDamping);
            w0 = 1.0; w1 = -k24; w2 = -1.0;
            v0 = 1.0; v1 = -secondSectionDamping; v2 = -1.0;
            break;

        case notch12:
            firstCoefficients = &firstMemo.get (t, k);
            w0 = 1.0; w1 = -k; w2 = 0.0;
            break;

        case peak12:
        {
            if (! peakValid || resonanceKey != peakResonanceKey || gainKey != peakGainKey)
            {
                kPeak = 1.0 / ((double) q12 * a);
                peakResonanceKey = resonanceKey;
                peakGainKey = gainKey;
                peakValid = true;
            }

            firstCoefficients = &firstMemo.get (t, kPeak);
            w0 = 1.0; w1 = kPeak * (a * a - 1.0); w2 = 0.0;
            break;
        }

        case allPass12:
            firstCoefficients = &firstMemo.get (t, k);
            w0 = 1.0; w1 = -2.0 * k; w2 = 0.0;
            break;

        case lowShelf12:
        case highShelf12:
        {
            const bool high = type == highShelf12;

            if (! shelfValid || high != shelfHigh || bitsOf (t) != shelfTangentKey || bitsOf (sqrtA) != shelfSqrtAKey)
            {
                shelfG = high ? t * sqrtA : t / sqrtA;
                shelfHigh = high;
                shelfTangentKey = bitsOf (t);
                shelfSqrtAKey = bitsOf (sqrtA);
                shelfValid = true;
            }

            firstCoefficients = &firstMemo.get (shelfG, k);

            if (high)
            {
                w0 = a * a; w1 = k * a * (1.0 - a); w2 = 1.0 - a * a;
            }
            else
            {
                w0 = 1.0; w1 = k * (a - 1.0); w2 = a * a - 1.0;
            }
            break;
        }

        case lowPass12:
        default:
            firstCoefficients = &firstMemo.get (t, k);
            break;
    }

    plan.numChannels = numChannels;
    plan.mix = mix;
    plan.first = firstCoefficients;
    plan.second = secondCoefficients;
    plan.w0 = w0; plan.w1 = w1; plan.w2 = w2;
    plan.v0 = v0; plan.v1 = v1; plan.v2 = v2;
    return plan;
}

MultiModeFilter::StereoSample MultiModeFilter::run (const Plan& plan, StereoSample result) noexcept
{
    float* values[2] = { &result.left, &result.right };
    const float mix = plan.mix;

    for (int channel = 0; channel < plan.numChannels; ++channel)
    {
        const float dry = *values[channel];
        const double x = (double) dry;
        double y = sections[channel].process (x, *plan.first, plan.w0, plan.w1, plan.w2);

        if (plan.second != nullptr)
            y = sections[channel + 2].process ((double) (float) y, *plan.second, plan.v0, plan.v1, plan.v2);

        // A value beyond the float range counts as silence rather than
        // turning the mix into inf or NaN.
        auto wet = (float) y;

        if (! std::isfinite (wet))
            wet = 0.0f;

        *values[channel] = (wet - dry) * mix + dry;
    }

    return result;
}
