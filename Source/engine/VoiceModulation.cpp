#include "Voice.h"

#include "HostTempo.h"
#include "NoteValues.h"
#include "VoiceArithmetic.h"
#include "VoiceSampleSteps.h"

#include <cmath>

using namespace VoiceArithmetic;

namespace
{
    // Every smoothed setting glides to a new value over this time.
    constexpr double smoothingSeconds = 0.02205;
}

VELMORA_AVX2_TARGET
void VoiceSums::addIntoAllSumsAvx2 (float* sums, const float* row, const std::uint32_t* masks, float value) noexcept
{
    addIntoAllSums (sums, row, masks, value);
}

//==============================================================================
float Voice::targetValueOf (int i) const noexcept
{
    const float value = smoothedSource[i]->get();
    return smoothedIsCutoff[i] ? frequencyToNote (value) : value;
}

void Voice::rearmSmoothing (double rate)
{
    // Each call starts from the previous call's targets and ramps to the
    // parameters' present values. A target within rounding of the old one
    // counts as unchanged.
    const int steps = rate > 0.0 ? (int) std::floor (smoothingSeconds * rate) : 0;
    const bool sameSteps = steps == rearmedSteps;
    rearmedSteps = steps;

    for (int i = 0; i < numSmoothedValues; ++i)
    {
        auto& value = smoothed[i];
        const float raw = smoothedSource[i]->get();

        // A value at rest whose parameter reads exactly as at the last re-arm
        // would come out of the re-arm as it went in: its target is that
        // parameter's value or within rounding of it, and stays.
        if (sameSteps && ! value.isSmoothing() && bitsOf (raw) == rearmedRawBits[i]
            && std::isfinite (value.getTargetValue()))
            continue;

        rearmedRawBits[i] = bitsOf (raw);
        value.reset (steps);

        const float target = smoothedIsCutoff[i] ? frequencyToNote (raw) : raw;

        if (! velmoraApproximatelyEqual (target, value.getTargetValue()))
            value.setTargetValue (target);
    }
}

void Voice::buildDepthTables()
{
    for (int s = 0; s < numSources; ++s)
    {
        int count = 0;

        for (int d = 0; d < numDestinations; ++d)
        {
            const auto* parameter = depthParameters[s][d];
            const float depth = parameter != nullptr ? parameter->get() : 0.0f;
            depths[s][d] = depth;

            activeMasks[s][d] = depth != 0.0f ? ~0u : 0u;

            if (depth != 0.0f)
                activeDestinations[s][count++] = (std::uint8_t) d;
        }

        numActive[s] = count;
    }
}

bool Voice::sumQuiet (int destination) const noexcept
{
    // A sum that is zero and that no source adds into stays zero.
    if (bitsOf (modulationSums[destination]) != 0u)
        return false;

    for (int source = 0; source < numSources; ++source)
        if (depths[source][destination] != 0.0f)
            return false;

    return true;
}

bool Voice::settingsHeld (int smootherIndex, int destination) const noexcept
{
    // At rest now, a smoothed value stays at rest until the next re-arm.
    return ! smoothed[smootherIndex].isSmoothing() && sumQuiet (destination);
}

bool Voice::sumsQuiet (int first, int count) const noexcept
{
    for (int d = first; d < first + count; ++d)
        if (! sumQuiet (d))
            return false;

    return true;
}

//==============================================================================
void Voice::planModulationSources() noexcept
{
    for (int i = 0; i < 2; ++i)
    {
        auto& p = *envelopeParameters[i];
        auto& call = envelopeCall[i];
        call.on = isOn (p.power);

        auto seconds = [] (const juce::AudioParameterFloat* ms)
        {
            return juce::jlimit (0.0f, 50.0f, (float) ((double) ms->get() * 0.001));
        };

        const float attack = seconds (p.attack);
        const float decay = seconds (p.decay);
        const float sustain = juce::jlimit (0.0f, 1.0f, p.sustain->get());
        const float release = seconds (p.release);

        // The times act from the envelope's next step, the first of which
        // comes after this call's first sample.
        if (call.on)
            envelopes[i]->setParameters (attack, decay, sustain, release);
        else
            envelopes[i]->reset();

        lfoOnThisCall[i] = isOn (lfoParameters[i]->power);
    }
}

void Voice::markOffSumsToClear() noexcept
{
    // A stage that is off clears its sums unread every sample. Sums that are
    // zero and that no source adds into stay zero without it.
    using namespace ModulationDestination;
    offSumsToClear.lfo[0] = ! sumsQuiet (lfo1Pulsewidth, 3);
    offSumsToClear.lfo[1] = ! sumsQuiet (lfo2Pulsewidth, 3);
    offSumsToClear.envelope[0] = ! sumsQuiet (envelope1Level, 1);
    offSumsToClear.envelope[1] = ! sumsQuiet (envelope2Level, 1);
    offSumsToClear.noise = ! sumsQuiet (oscillator4Cutoff, 3);
}

//==============================================================================
void Voice::renderRunningLfo (int i, double rate) noexcept
{
    auto& p = *lfoParameters[i];
    const int firstSum = i == 0 ? ModulationDestination::lfo1Pulsewidth : ModulationDestination::lfo2Pulsewidth;
    auto& pulsewidthSum = modulationSums[firstSum];
    auto& frequencySum = modulationSums[firstSum + 1];
    auto& levelSum = modulationSums[firstSum + 2];

    auto& phase = lfoPhase[i];
    auto& fadeIn = lfoFadeIn[i];

    const float frequency = juce::jlimit (0.01f, 100.0f, smoothed[smoothedLfoFrequency + i].getNextValue() + frequencySum);
    frequencySum = 0.0f;

    // The phase reset waits until envelope 1 has left its attack.
    if (isOn (p.reset) && lfoResetPending[i] && envelope1.getState() != EnvelopeGenerator::attackState)
    {
        phase = p.resetPoint->get() * twoPi;
        lfoResetPending[i] = false;
    }

    const bool synchronised = isOn (p.synchronize);
    const float fadeInTime = p.fadeIn->get();
    const float step = updateLfoSteps (i, rate, frequency, synchronised, fadeInTime);

    phase += lfoStepMemo[i].phaseStep;
    fadeIn += lfoStepMemo[i].fadeStep;

    const float width = juce::jlimit (0.0f, 1.0f, smoothed[smoothedLfoPulsewidth + i].getNextValue() + 0.01f * pulsewidthSum);
    pulsewidthSum = 0.0f;

    float b = lfoWaveValue (i, width, synchronised, step, frequency, rate);

    if (p.amplitudeType->getIndex() == lfoZeroToOneIndex[i])
        b = b * 0.5f + 0.5f;

    float amplitude = juce::jlimit (0.0f, 1.0f, smoothed[smoothedLfoLevel + i].getNextValue() + 0.01f * levelSum);
    levelSum = 0.0f;

    if (fadeInTime > 0.0f)
    {
        if (fadeIn >= 1.0f)
            fadeIn = 1.0f;

        amplitude = amplitude * fadeIn;
    }

    addSource (lfo1Source + i, juce::jlimit (-1.0f, 1.0f, amplitude * b));
}

// The steps of the phase and the fade-in are quotients of the rate, the
// frequency (or tempo and note value) and the fade-in time; each is kept for
// as long as the values it comes from stay the same. Gives the note value of
// a synchronised LFO's rate (0 for a free one).
forcedinline float Voice::updateLfoSteps (int i, double rate, float frequency, bool synchronised, float fadeInTime) noexcept
{
    auto& memo = lfoStepMemo[i];
    const auto rateKey = bitsOf (rate);
    const auto fadeInKey = bitsOf (fadeInTime);

    if (! synchronised)
    {
        const auto frequencyKey = bitsOf (frequency);

        if (! memo.phaseValid || memo.phaseSynchronised || memo.phaseKey != frequencyKey || memo.phaseRateKey != rateKey)
        {
            memo.phaseStep = (double) frequency * twoPiWide / rate;
            memo.phaseSynchronised = false;
            memo.phaseKey = frequencyKey;
            memo.phaseRateKey = rateKey;
            memo.phaseValid = true;
        }

        if (! memo.fadeValid || memo.fadeSynchronised || memo.fadeKey != fadeInKey || memo.fadeRateKey != rateKey)
        {
            memo.fadeStep = 1000.0 / ((double) fadeInTime * rate);  // infinite at 0 ms, where it is not used
            memo.fadeSynchronised = false;
            memo.fadeKey = fadeInKey;
            memo.fadeRateKey = rateKey;
            memo.fadeValid = true;
        }

        return 0.0f;
    }

    // The note value of the rate, as syncStepFromPosition gives it.
    if (! isInNoteValueRateBand ((double) frequency, memo.band))
        memo.band = noteValueRateBand ((double) frequency);

    const float step = syncStepOfRateBand (memo.band);
    const double tempo = HostTempo::get();
    const auto tempoKey = bitsOf (tempo);

    if (! memo.phaseValid || ! memo.phaseSynchronised || memo.phaseKey != bitsOf (step)
        || memo.phaseTempoKey != tempoKey || memo.phaseRateKey != rateKey)
    {
        memo.phaseStep = (tempo / (double) step) * twoPiWide / rate;
        memo.phaseSynchronised = true;
        memo.phaseKey = bitsOf (step);
        memo.phaseTempoKey = tempoKey;
        memo.phaseRateKey = rateKey;
        memo.phaseValid = true;
    }

    if (! memo.fadeValid || ! memo.fadeSynchronised || memo.fadeKey != fadeInKey
        || memo.fadeTempoKey != tempoKey || memo.fadeRateKey != rateKey)
    {
        memo.fadeStep = (tempo / (double) syncStepFromMilliseconds (fadeInTime)) / rate;
        memo.fadeSynchronised = true;
        memo.fadeKey = fadeInKey;
        memo.fadeTempoKey = tempoKey;
        memo.fadeRateKey = rateKey;
        memo.fadeValid = true;
    }

    return step;
}

// The LFO's waveform at its phase, before the amplitude.
forcedinline float Voice::lfoWaveValue (int i, float width, bool synchronised, float step, float frequency, double rate) noexcept
{
    const int waveform = lfoParameters[i]->waveform->getIndex();

    if (waveform == 5)
        return sampleAndHoldValue (i, width, synchronised, step, frequency, rate);

    // Skew: the first `width` of the cycle plays the first half of the waveform.
    const float phase = lfoPhase[i];
    const float x = phase * inverseTwoPi;
    float skewed;

    if (width > x)
        skewed = phase * inverseFourPi / width;
    else if (width >= 1.0f)
        skewed = 1.0f;  // width 1 at the very end of a cycle
    else
        skewed = (float) (((double) x - (double) width) * 0.5 / (1.0 - (double) width) + 0.5);

    const float shapedPhase = skewed * twoPi;

    switch (waveform)
    {
        case 1:  return waveforms.triangle (shapedPhase);
        case 2:  return waveforms.rampUp (shapedPhase);
        case 3:  return waveforms.rampDown (shapedPhase);
        case 4:  return waveforms.square (shapedPhase);
        default: return waveforms.sine (shapedPhase);
    }
}

forcedinline float Voice::sampleAndHoldValue (int i, float width, bool synchronised, float step, float frequency,
                                 double rate) noexcept
{
    const float b = waveforms.sampleAndHold (lfoPhase[i]);

    // Slew towards the previous sample's random value. The one-pole's
    // coefficient is held at 1: above it the held value would overshoot.
    const float slewTime = synchronised ? step * 6283.1855f * width / HostTempo::get()
                                        : width * 6283.1855f / frequency;
    float held = lfoHeldRaw[i];

    if (slewTime > 0.0f)
    {
        const float denominator = slewTime * 0.001f * (float) rate;

        if (denominator >= twoPi)
            held = (lfoHeldRaw[i] - lfoHeldOutput[i]) * twoPi / denominator + lfoHeldOutput[i];
    }

    lfoHeldOutput[i] = held;
    lfoHeldRaw[i] = b;
    return held;
}
