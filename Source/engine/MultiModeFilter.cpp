#include "MultiModeFilter.h"

#include "VoiceMath.h"

#include <cmath>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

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
                                                        const RunInputs& in) noexcept
{
    auto& cutoffSum    = in.modulationSums[ModulationDestination::filterCutoff];
    auto& resonanceSum = in.modulationSums[ModulationDestination::filterResonance];
    auto& gainSum      = in.modulationSums[ModulationDestination::filterGain];
    auto& mixSum       = in.modulationSums[ModulationDestination::filterMix];

    const float cutoffModulation = cutoffSum;
    const float resonanceModulation = resonanceSum;
    const float gainModulation = gainSum;
    const float mixModulation = mixSum;
    cutoffSum = resonanceSum = gainSum = mixSum = 0.0f;

    StereoSample result { left, right };

    if (! isOn (in.filter.power))
        return result;

    const bool keyfollow = isOn (in.filter.keyfollow);
    const float transpose = keyfollow ? in.voicing.transpose->get() : 0.0f;
    const int type = in.filter.type->getIndex();

    // Settings held for the whole call: the plan of the last sample holds as
    // long as what it was made from reads the same.
    if (heldPlanValid && keyfollow == heldKeyfollow && type == heldType && bitsOf (transpose) == heldTransposeKey
        && bitsOf (in.noteNumber) == heldNoteKey && bitsOf (in.pitchBend) == heldBendKey
        && numOutputChannels == heldNumOutputChannels && bitsOf (in.sampleRate) == heldRateKey)
    {
        return run (heldPlan, result);
    }

    const auto plan = makePlan ({ in, keyfollow, transpose, type, numOutputChannels, cutoffModulation,
                                  resonanceModulation, gainModulation, mixModulation });

    if (settingsHeld)
    {
        heldPlan = plan;
        heldPlanValid = true;
        heldKeyfollow = keyfollow;
        heldType = type;
        heldTransposeKey = bitsOf (transpose);
        heldNoteKey = bitsOf (in.noteNumber);
        heldBendKey = bitsOf (in.pitchBend);
        heldNumOutputChannels = numOutputChannels;
        heldRateKey = bitsOf (in.sampleRate);
    }

   #if defined (__SSE2__)
    if (plan.numChannels == 2)
    {
        runStereo (plan, &result.left, &result.right, 1);
        return result;
    }
   #endif

    return run (plan, result);
}

MultiModeFilter::Plan MultiModeFilter::makePlan (const PlanInputs& in) noexcept
{
    Plan plan;

    // Settings shared by both channels.
    const auto mix = (float) juce::jlimit (0.0, 1.0, 0.01 * (double) in.mixModulation + (double) in.run.smoothedMix.getNextValue());

    // The resonance ramps twice as fast as the other settings.
    const auto resonance = (float) (0.01 * (double) in.resonanceModulation + (double) in.run.smoothedResonance.getNextValue());
    in.run.smoothedResonance.getNextValue();
    updateResonance (resonance);

    const auto gainDb = (float) juce::jlimit (-24.0, 24.0, 0.24 * (double) in.gainModulation
                                                            + (double) in.run.smoothedGain.getNextValue());
    auto cutoff = cutoffOfSettings (in);
    const int numChannels = juce::jmin (in.numOutputChannels, 2);
    const double sampleRate = in.run.sampleRate;

    // A rate that cannot hold a filter is a caller fault; pass the signal on
    // and keep the sections rather than let a NaN into them.
    if (numChannels <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate))
        return plan;

    cutoff = juce::jlimit (20.0f, 20000.0f, cutoff);
    cutoff = juce::jmin (cutoff, maxCutoffToRate * (float) sampleRate);

    setSections (plan, in.type, tangentOf (cutoff, sampleRate), gainDb);
    plan.numChannels = numChannels;
    plan.mix = mix;
    return plan;
}

forcedinline void MultiModeFilter::updateResonance (float resonance) noexcept
{
    if (resonanceValid && bitsOf (resonance) == resonanceKey)
        return;

    const auto q = juce::jlimit (1.0f, 100.0f, (float) padeExp (4.60517018598 * (double) resonance));
    q12 = 0.70710677f * q;
    q24 = 0.54119605f * q;
    k = 1.0 / (double) q12;
    k24 = 1.0 / (double) q24;
    resonanceKey = bitsOf (resonance);
    resonanceValid = true;
}

// The cutoff of the smoothed note and its modulation, with the key follow.
forcedinline float MultiModeFilter::cutoffOfSettings (const PlanInputs& in) noexcept
{
    const float semitones = in.run.smoothedCutoffNote.getNextValue() - 69.0f + in.cutoffModulation * 1.195894f;

    if (! semitonesValid || bitsOf (semitones) != semitonesKey)
    {
        cutoffOfSemitones = (float) (440.0 * padeExp (semitoneToExponent * (double) semitones));
        semitonesKey = bitsOf (semitones);
        semitonesValid = true;
    }

    auto cutoff = cutoffOfSemitones;

    if (in.keyfollow)
        cutoff = cutoff * keyFollowFactor (in.run.pitchBend + in.run.noteNumber + in.transpose);

    return cutoff;
}

forcedinline double MultiModeFilter::tangentOf (float cutoff, double sampleRate) noexcept
{
    if (! tangentValid || bitsOf (cutoff) != tangentCutoffKey || bitsOf (sampleRate) != tangentRateKey)
    {
        const double w = (double) cutoff * 3.1415927410125732 / sampleRate;
        tangent = padeTan (w);
        tangentCutoffKey = bitsOf (cutoff);
        tangentRateKey = bitsOf (sampleRate);
        tangentValid = true;
    }

    return tangent;
}

// The coefficients of the first section (both channels share them) and, for
// the 24 dB types, of the second, with the output weights of each.
forcedinline void MultiModeFilter::setSections (Plan& plan, int type, double t, float gainDb) noexcept
{
    // The gain's amplitude only matters to the peak and the two shelves.
    double a = 0.0;

    if (type == peak12 || type == lowShelf12 || type == highShelf12)
    {
        updateGainAmplitude (gainDb);
        a = gainA;
    }

    auto weights = [&plan] (double w0, double w1, double w2)
    {
        plan.w0 = w0; plan.w1 = w1; plan.w2 = w2;
    };

    switch (type)
    {
        case lowPass24:
            plan.first = &firstMemo.get (t, k24);
            plan.second = &secondMemo.get (t, secondSectionDamping);
            break;

        case bandPass12:
            plan.first = &firstMemo.get (t, k);
            weights (0.0, 1.0, 0.0);
            break;

        case highPass12:
            plan.first = &firstMemo.get (t, k);
            weights (1.0, -k, -1.0);
            break;

        case highPass24:
            plan.first = &firstMemo.get (t, k24);
            plan.second = &secondMemo.get (t, secondSectionDamping);
            weights (1.0, -k24, -1.0);
            plan.v0 = 1.0; plan.v1 = -secondSectionDamping; plan.v2 = -1.0;
            break;

        case notch12:
            plan.first = &firstMemo.get (t, k);
            weights (1.0, -k, 0.0);
            break;

        case peak12:
            updatePeakDamping();
            plan.first = &firstMemo.get (t, kPeak);
            weights (1.0, kPeak * (a * a - 1.0), 0.0);
            break;

        case allPass12:
            plan.first = &firstMemo.get (t, k);
            weights (1.0, -2.0 * k, 0.0);
            break;

        case lowShelf12:
        case highShelf12:
        {
            const bool high = type == highShelf12;
            updateShelfCutoff (high, t);
            plan.first = &firstMemo.get (shelfG, k);

            if (high)
                weights (a * a, k * a * (1.0 - a), 1.0 - a * a);
            else
                weights (1.0, k * (a - 1.0), a * a - 1.0);
            break;
        }

        case lowPass12:
        default:
            plan.first = &firstMemo.get (t, k);
            break;
    }
}

forcedinline void MultiModeFilter::updateGainAmplitude (float gainDb) noexcept
{
    if (gainValid && bitsOf (gainDb) == gainKey)
        return;

    gainA = padeExp (0.05756462732485115 * (double) gainDb);
    gainSqrtA = std::sqrt (gainA);
    gainKey = bitsOf (gainDb);
    gainValid = true;
}

// The peak's damping, of the resonance and the gain's amplitude.
forcedinline void MultiModeFilter::updatePeakDamping() noexcept
{
    if (peakValid && resonanceKey == peakResonanceKey && gainKey == peakGainKey)
        return;

    kPeak = 1.0 / ((double) q12 * gainA);
    peakResonanceKey = resonanceKey;
    peakGainKey = gainKey;
    peakValid = true;
}

// A shelf's cutoff coefficient: the tangent moved by the square root of the
// gain's amplitude.
forcedinline void MultiModeFilter::updateShelfCutoff (bool high, double t) noexcept
{
    const double sqrtA = gainSqrtA;

    if (shelfValid && high == shelfHigh && bitsOf (t) == shelfTangentKey && bitsOf (sqrtA) == shelfSqrtAKey)
        return;

    shelfG = high ? t * sqrtA : t / sqrtA;
    shelfHigh = high;
    shelfTangentKey = bitsOf (t);
    shelfSqrtAKey = bitsOf (sqrtA);
    shelfValid = true;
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

void MultiModeFilter::processRun (float* left, float* right, int count, int numOutputChannels,
                                  const RunInputs& in) noexcept
{
    int i = 0;

    // Sample by sample until the plan is kept: held settings (and the
    // switches, note, bend and rate, which a render call does not change)
    // then give it to every later sample of the call, and the sums it would
    // read and clear stay zero.
    while (i < count && ! heldPlanValid)
    {
        const auto out = process (left[i], right[i], numOutputChannels, in);
        left[i] = out.left;
        right[i] = out.right;
        ++i;
    }

    if (i == count)
        return;

   #if defined (__SSE2__)
    if (heldPlan.numChannels == 2)
    {
        runStereo (heldPlan, left + i, right + i, count - i);
        return;
    }
   #endif

    for (; i < count; ++i)
    {
        const auto out = run (heldPlan, { left[i], right[i] });
        left[i] = out.left;
        right[i] = out.right;
    }
}

#if defined (__SSE2__)
void MultiModeFilter::runStereo (const Plan& plan, float* left, float* right, int count) noexcept
{
    // Both channels in the two lanes of one vector: each lane does exactly
    // the arithmetic of run() for its channel.
    const auto& c1 = *plan.first;
    const bool twoSections = plan.second != nullptr;
    const auto& c2 = twoSections ? *plan.second : *plan.first;
    const float mix = plan.mix;

    auto broadcast = [] (double value) { return _mm_set1_pd (value); };
    const __m128d a1 = broadcast (c1.a1), a2 = broadcast (c1.a2), a3 = broadcast (c1.a3);
    const __m128d b1 = broadcast (c2.a1), b2 = broadcast (c2.a2), b3 = broadcast (c2.a3);
    const __m128d w0 = broadcast (plan.w0), w1 = broadcast (plan.w1), w2 = broadcast (plan.w2);
    const __m128d v0 = broadcast (plan.v0), v1 = broadcast (plan.v1), v2 = broadcast (plan.v2);
    const __m128d two = broadcast (2.0);

    __m128d s1, s2, t1, t2;

    auto load = [&]
    {
        s1 = _mm_set_pd (sections[1].s1, sections[0].s1);
        s2 = _mm_set_pd (sections[1].s2, sections[0].s2);
        t1 = _mm_set_pd (sections[3].s1, sections[2].s1);
        t2 = _mm_set_pd (sections[3].s2, sections[2].s2);
    };

    auto store = [&]
    {
        _mm_storel_pd (&sections[0].s1, s1); _mm_storeh_pd (&sections[1].s1, s1);
        _mm_storel_pd (&sections[0].s2, s2); _mm_storeh_pd (&sections[1].s2, s2);
        _mm_storel_pd (&sections[2].s1, t1); _mm_storeh_pd (&sections[3].s1, t1);
        _mm_storel_pd (&sections[2].s2, t2); _mm_storeh_pd (&sections[3].s2, t2);
    };

    // One section's step on both lanes; `check` gathers 0 where its new
    // states are finite and NaN where they are not.
    auto step = [&two] (__m128d x, __m128d& state1, __m128d& state2, __m128d c1a1, __m128d c1a2, __m128d c1a3,
                        __m128d& b, __m128d& l, __m128d& check)
    {
        const __m128d e = _mm_sub_pd (x, state2);
        b = _mm_add_pd (_mm_mul_pd (c1a1, state1), _mm_mul_pd (c1a2, e));
        l = _mm_add_pd (_mm_add_pd (state2, _mm_mul_pd (c1a2, state1)), _mm_mul_pd (c1a3, e));
        const __m128d n1 = _mm_sub_pd (_mm_mul_pd (two, b), state1);
        const __m128d n2 = _mm_sub_pd (_mm_mul_pd (two, l), state2);
        check = _mm_add_pd (check, _mm_add_pd (_mm_sub_pd (n1, n1), _mm_sub_pd (n2, n2)));
        state1 = n1;
        state2 = n2;
    };

    auto weighted = [] (__m128d x, __m128d b, __m128d l, __m128d u0, __m128d u1, __m128d u2)
    {
        return _mm_add_pd (_mm_add_pd (_mm_mul_pd (u0, x), _mm_mul_pd (u1, b)), _mm_mul_pd (u2, l));
    };

    load();

    for (int i = 0; i < count; ++i)
    {
        const float dryLeft = left[i], dryRight = right[i];
        const __m128d x = _mm_cvtps_pd (_mm_set_ps (0.0f, 0.0f, dryRight, dryLeft));
        const __m128d old1 = s1, old2 = s2, oldT1 = t1, oldT2 = t2;

        __m128d b, l, check = _mm_setzero_pd();
        step (x, s1, s2, a1, a2, a3, b, l, check);
        __m128d y = weighted (x, b, l, w0, w1, w2);

        if (twoSections)
        {
            // The second section takes the first one's output rounded to float.
            const __m128d x2 = _mm_cvtps_pd (_mm_cvtpd_ps (y));
            step (x2, t1, t2, b1, b2, b3, b, l, check);
            y = weighted (x2, b, l, v0, v1, v2);
        }

        if (_mm_movemask_pd (_mm_cmpeq_pd (check, _mm_setzero_pd())) != 3)
        {
            // A section goes non-finite: this sample takes the one-channel
            // path, which starts that section afresh.
            s1 = old1; s2 = old2; t1 = oldT1; t2 = oldT2;
            store();
            const auto out = run (plan, { dryLeft, dryRight });
            left[i] = out.left;
            right[i] = out.right;
            load();
            continue;
        }

        const __m128 wet = _mm_cvtpd_ps (y);
        auto wetLeft = _mm_cvtss_f32 (wet);
        auto wetRight = _mm_cvtss_f32 (_mm_shuffle_ps (wet, wet, 1));

        if (! std::isfinite (wetLeft))
            wetLeft = 0.0f;

        if (! std::isfinite (wetRight))
            wetRight = 0.0f;

        left[i] = (wetLeft - dryLeft) * mix + dryLeft;
        right[i] = (wetRight - dryRight) * mix + dryRight;
    }

    store();
}
#endif
