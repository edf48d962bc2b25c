#pragma once

#include "Voice.h"
#include "VectorPath.h"

#include <cstdint>
#include <cstring>

//==============================================================================
// The steps of a voice's sample that its render loop keeps in place: the
// modulation sources that run every sample, the stage of the four
// oscillators and the filter call. The loop lives in Voice.cpp and the
// stages' heavier work in VoiceModulation.cpp and VoiceOscillators.cpp;
// these stay inline so that the loop pays no call for them. Only the voice's
// own source files include this.

namespace VoiceSums
{
    // sums[d] += row[d] x value for every destination, where the sum of a
    // destination without depth (mask 0) keeps its value.
    forcedinline void addIntoAllSums (float* sums, const float* row, const std::uint32_t* masks, float value) noexcept
    {
        for (int d = 0; d < ModulationDestination::count; ++d)
        {
            const float added = sums[d] + row[d] * value;
            std::uint32_t addedBits, keptBits;
            std::memcpy (&addedBits, &added, sizeof (addedBits));
            std::memcpy (&keptBits, &sums[d], sizeof (keptBits));
            const std::uint32_t bits = (addedBits & masks[d]) | (keptBits & ~masks[d]);
            std::memcpy (&sums[d], &bits, sizeof (bits));
        }
    }

    // addIntoAllSums compiled for AVX2 (VoiceModulation.cpp). The baseline
    // version stays inline in the sources' loop; this one is a call, since
    // only a function compiled for AVX2 may hold its code.
    void addIntoAllSumsAvx2 (float* sums, const float* row, const std::uint32_t* masks, float value) noexcept;
}

inline void Voice::addSource (int source, float value) noexcept
{
    const int count = numActive[source];
    const float* row = depths[source];

    if (count >= denseSourceThreshold)
    {
        // Most destinations in use: one pass over all of them, on vectors.
        if (VectorPath::useAvx2())
            VoiceSums::addIntoAllSumsAvx2 (modulationSums, row, activeMasks[source], value);
        else
            VoiceSums::addIntoAllSums (modulationSums, row, activeMasks[source], value);

        return;
    }

    const std::uint8_t* list = activeDestinations[source];

    for (int i = 0; i < count; ++i)
    {
        const int d = list[i];
        modulationSums[d] += row[d] * value;
    }
}

forcedinline float Voice::renderEnvelopeSource (int i) noexcept
{
    auto& levelSum = modulationSums[ModulationDestination::envelope1Level + i];
    auto& envelope = *envelopes[i];

    if (! envelopeCall[i].on)
    {
        // Reset at the start of the call; nothing moves it until the call ends.
        if (offSumsToClear.envelope[i])
            levelSum = 0.0f;

        return 0.0f;
    }

    const float m = 0.01f * levelSum;
    const float level = smoothed[smoothedEnvelopeLevel + i].getNextValue() + m;
    levelSum = 0.0f;

    envelopeVelocityDelta[i] = envelopeVelocityDelta[i] * velocityDeltaDecay;

    const float value = juce::jlimit (0.0f, 1.0f, (envelopeVelocityLevel[i] - envelopeVelocityDelta[i])
                                                      * envelope.getLevel()
                                                      * juce::jlimit (0.0f, 1.0f, level));
    addSource (envelope1Source + i, value);
    return value;
}

forcedinline void Voice::renderLfoSource (int i, double rate) noexcept
{
    if (! lfoOnThisCall[i])
    {
        if (offSumsToClear.lfo[i])
        {
            const int firstSum = i == 0 ? ModulationDestination::lfo1Pulsewidth : ModulationDestination::lfo2Pulsewidth;
            modulationSums[firstSum] = modulationSums[firstSum + 1] = modulationSums[firstSum + 2] = 0.0f;
        }

        return;
    }

    renderRunningLfo (i, rate);
}

// Every source of the sample adds into the sums, in order.
forcedinline float Voice::renderModulationSources (bool fixedSourcesActive, double rate) noexcept
{
    if (fixedSourcesActive)
    {
        addSource (velocitySource, velocityValue);
        addSource (aftertouchSource, aftertouchValue);
        addSource (controller1Source, controller1Value);
        addSource (controller2Source, controller2Value);
    }

    const float envelope1Value = renderEnvelopeSource (0);
    renderEnvelopeSource (1);
    renderLfoSource (0, rate);
    renderLfoSource (1, rate);
    return envelope1Value;
}

//==============================================================================
forcedinline void Voice::clearToneSums (const ToneOscillator& osc) noexcept
{
    modulationSums[osc.transposeSum] = modulationSums[osc.phaseSum] = 0.0f;
    modulationSums[osc.panSum] = modulationSums[osc.levelSum] = 0.0f;

    if (osc.shapeSum >= 0)
        modulationSums[osc.shapeSum] = modulationSums[osc.modulationSum] = 0.0f;
}

forcedinline Voice::Stereo Voice::renderNoiseOscillator() noexcept
{
    if (! noiseOnThisCall)
    {
        using namespace ModulationDestination;

        if (offSumsToClear.noise)
            modulationSums[oscillator4Cutoff] = modulationSums[oscillator4Pan] = modulationSums[oscillator4Level] = 0.0f;

        return {};
    }

    const auto out = noiseOscillator.process (oscillator4Parameters, unisonParameters,
                                    smoothed[smoothedNoiseCutoff], smoothed[smoothedPan + 3], smoothed[smoothedLevel + 3],
                                    modulationSums, getSampleRate());
    return { out.left, out.right };
}

// The four oscillators of a sample. One that is off gives (0, 0) and clears
// its sums unread, so that no modulation piles up while it is off.
forcedinline void Voice::renderOscillators (Stereo* outputs) noexcept
{
    for (int n = 0; n < numToneOscillators; ++n)
    {
        const auto& osc = tone[n];

        if (osc.call.on)
            outputs[n] = renderToneOscillator (n);
        else if (! osc.sumsQuietThisCall)
            clearToneSums (osc);
    }

    outputs[3] = renderNoiseOscillator();
}

forcedinline void Voice::renderFilter (Stereo& toFilter, int numChannels) noexcept
{
    const auto out = multiModeFilter.process (toFilter.left, toFilter.right, numChannels, filterInputs (getSampleRate()));
    toFilter = { out.left, out.right };
}
