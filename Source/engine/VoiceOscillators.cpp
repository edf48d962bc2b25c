#include "Voice.h"

#include "VectorPath.h"
#include "VoiceArithmetic.h"

#include <cmath>

using namespace VoiceArithmetic;

namespace
{
    // The target increment of each unison voice: the played increment moved
    // by the voice's detune plus the oscillator's transpose, the bend and the
    // voicing transpose.
    forcedinline void fillUnisonTargets (float* targets, const float* detune, int numVoices, float transpose,
                                         float bend, float voicingTranspose, double increment) noexcept
    {
        for (int v = 0; v < numVoices; ++v)
        {
            const float semitones = detune[v] + transpose + bend + voicingTranspose;
            targets[v] = (float) (increment * padeExp ((double) semitones * semitoneToExponent));
        }
    }

    void fillUnisonTargetsBaseline (float* targets, const float* detune, int numVoices, float transpose, float bend,
                                    float voicingTranspose, double increment) noexcept
    {
        fillUnisonTargets (targets, detune, numVoices, transpose, bend, voicingTranspose, increment);
    }

    VELMORA_AVX2_TARGET
    void fillUnisonTargetsAvx2 (float* targets, const float* detune, int numVoices, float transpose, float bend,
                                float voicingTranspose, double increment) noexcept
    {
        fillUnisonTargets (targets, detune, numVoices, transpose, bend, voicingTranspose, increment);
    }
}

//==============================================================================
void Voice::markHeldToneSettings() noexcept
{
    for (auto& osc : tone)
    {
        osc.heldThisCall = settingsHeld (osc.transposeSmoother, osc.transposeSum)
                        && settingsHeld (osc.phaseSmoother, osc.phaseSum)
                        && (osc.waveshaper == nullptr
                            || (settingsHeld (osc.shapeSmoother, osc.shapeSum)
                                && settingsHeld (osc.modulationSmoother, osc.modulationSum)))
                        && settingsHeld (osc.panSmoother, osc.panSum)
                        && settingsHeld (osc.levelSmoother, osc.levelSum);
        osc.held.valid = false;

        osc.sumsQuietThisCall = sumQuiet (osc.transposeSum) && sumQuiet (osc.phaseSum) && sumQuiet (osc.panSum)
                             && sumQuiet (osc.levelSum)
                             && (osc.waveshaper == nullptr || (sumQuiet (osc.shapeSum) && sumQuiet (osc.modulationSum)));
    }
}

void Voice::updateUnisonLayout (ToneOscillator& osc, int voices, float spread, float width) noexcept
{
    osc.layoutVoices = voices;
    osc.layoutSpread = spread;
    osc.layoutWidth = width;
    ++osc.layoutGeneration;

    if (voices == 1)
    {
        osc.detune[0] = 0.0f;
        osc.gainL[0] = osc.gainR[0] = 1.0f;
        return;
    }

    const float detuneStep = 1.0f / (float) (voices - 1);

    for (int v = 0; v < voices; ++v)
    {
        osc.detune[v] = spread * (float) v * detuneStep - spread * 0.5f;

        const double s = unisonSideOffset (v, voices);
        osc.gainL[v] = (float) (1.0 - (0.5 - s) * (double) width);
        osc.gainR[v] = (float) (1.0 - (0.5 + s) * (double) width);
    }
}

forcedinline Voice::ToneSettings Voice::readToneSettings (ToneOscillator& osc) noexcept
{
    float* sums = modulationSums;
    ToneSettings settings;
    settings.transpose = (float) juce::jlimit (-64.0, 64.0, (double) smoothed[osc.transposeSmoother].getNextValue()
                                                               + (double) sums[osc.transposeSum]);
    settings.phaseOffset = clampUnit ((double) smoothed[osc.phaseSmoother].getNextValue() + 0.01 * (double) sums[osc.phaseSum]);

    if (osc.waveshaper != nullptr)
    {
        settings.shape = clampUnit ((double) smoothed[osc.shapeSmoother].getNextValue() + 0.01 * (double) sums[osc.shapeSum]);
        settings.modulation = clampUnit ((double) smoothed[osc.modulationSmoother].getNextValue()
                                         + 0.01 * (double) sums[osc.modulationSum]);
        sums[osc.shapeSum] = sums[osc.modulationSum] = 0.0f;
    }

    settings.pan = clampUnit ((double) smoothed[osc.panSmoother].getNextValue() + 0.01 * (double) sums[osc.panSum]);
    settings.level = clampUnit ((double) smoothed[osc.levelSmoother].getNextValue() + 0.01 * (double) sums[osc.levelSum]);
    sums[osc.transposeSum] = sums[osc.phaseSum] = sums[osc.panSum] = sums[osc.levelSum] = 0.0f;
    return settings;
}

void Voice::planToneOscillator (int n, float rateF) noexcept
{
    auto& osc = tone[n];
    auto& plan = osc.call;
    plan.on = isOn (osc.power);
    plan.numVoices = unisonVoiceCount (n);

    if (! plan.on)
        return;

    if (plan.numVoices < 1)
        return;

    const float spread = osc.unisonDetune->get() * voicingParameters.rangeOfDetune->get();
    const float width = osc.unisonWidth->get();

    if (plan.numVoices != osc.layoutVoices || spread != osc.layoutSpread || width != osc.layoutWidth)
        updateUnisonLayout (osc, plan.numVoices, spread, width);

    const bool full = osc.waveshaper != nullptr;
    plan.shaper = full ? osc.waveshaper->getIndex() : 0;
    plan.phaseModulated = plan.ringModulated = false;
    plan.modulatorSource = -1;

    if (full)
    {
        const int choice = osc.modulator->getIndex();

        if (choice >= 1 && choice <= 4)
        {
            const int source = (choice == 1 || choice == 3) ? osc.partner : 2;

            if (isOn (tone[source].power))
            {
                plan.phaseModulated = choice <= 2;
                plan.ringModulated = ! plan.phaseModulated;
                plan.modulatorSource = source;
            }
        }
    }

    // Glide: the one increment of the oscillator steps towards each unison
    // voice's target in turn. A step of twice the distance or more would not
    // converge; the increment then takes its target at once.
    const bool glideOn = isOn (osc.glide) && glideTime > 0.0f;
    plan.glideDenominator = glideTime * 0.001f * rateF;
    plan.glideJumps = ! glideOn || ! (twoPi / plan.glideDenominator < 2.0f);

    plan.voicingTranspose = voicingParameters.transpose->get();
    plan.waveform = osc.waveform->getIndex();
}

Voice::Stereo Voice::renderToneOscillator (int n) noexcept
{
    auto& osc = tone[n];
    const auto& plan = osc.call;

    // Settings of this sample: smoothed value plus modulation, held in range.
    // While they are known to hold still for the call, the first sample's
    // values, and all they give, serve every sample.
    if (! osc.held.valid)
    {
        osc.held.settings = readToneSettings (osc);
        osc.held.valid = osc.heldThisCall;

        if (plan.numVoices >= 1)
            prepareUnisonSettings (n);
    }

    const int numVoices = plan.numVoices;

    if (numVoices < 1)
        return {};

    auto& stage = osc.held.stage;
    stage.modulator = plan.modulatorSource >= 0 ? oscillatorOutputs[plan.modulatorSource] : 0.0f;

    // Entry 0 is the target the last voice of the previous sample left.
    osc.targets[0] = glideTargets[n];

    phasesToCheck[n] = juce::jmax (phasesToCheck[n], numVoices);

    return numVoices < minimumVoicesForVectors
               ? renderUnisonVoices (n, numVoices, stage)
               : (VectorPath::useAvx2() ? renderUnisonVoicesInStagesAvx2 (n, numVoices, stage)
                                        : renderUnisonVoicesInStages (n, numVoices, stage));
}

void Voice::prepareUnisonSettings (int n) noexcept
{
    auto& osc = tone[n];
    const auto& plan = osc.call;
    const auto& settings = osc.held.settings;
    const float transpose = settings.transpose, shape = settings.shape, modulation = settings.modulation,
                pan = settings.pan, level = settings.level;
    const int numVoices = plan.numVoices;

    // Values fixed for the sample, each worked out only where it is used.
    const int shaper = plan.shaper;
    double syncRatio = 1.0, phaseModulationDepth = 0.0;
    float bend = 0.0f;

    if (shaper == 1)
    {
        const float b = 2.0f * shape - 1.0f;
        bend = 2.0f * b / (1.0f - b);
    }
    else if (shaper == 2)
    {
        syncRatio = padeExp ((double) (4.0f * shape) * ln2);
    }

    if (plan.phaseModulated)
        phaseModulationDepth = padeExp (2.77258872224 * (double) modulation) - 1.0;

    // The target increment of every unison voice. It depends only on the
    // detune layout, the transpose, the bend and the played increment, which
    // mostly hold still from one sample to the next: keep the last ones.
    const float voicingTranspose = plan.voicingTranspose;

    if (! osc.targetsValid || osc.targetsVoices != numVoices || osc.targetsLayout != osc.layoutGeneration
        || osc.transposeKey != bitsOf (transpose) || osc.bendKey != bitsOf (pitchBend)
        || osc.voicingTransposeKey != bitsOf (voicingTranspose) || osc.incrementKey != bitsOf (phaseIncrement))
    {
        const auto increment = (double) phaseIncrement;

        if (VectorPath::useAvx2())
            fillUnisonTargetsAvx2 (osc.targets + 1, osc.detune, numVoices, transpose, pitchBend, voicingTranspose, increment);
        else
            fillUnisonTargetsBaseline (osc.targets + 1, osc.detune, numVoices, transpose, pitchBend, voicingTranspose, increment);

        osc.targetsValid = true;
        osc.targetsVoices = numVoices;
        osc.targetsLayout = osc.layoutGeneration;
        osc.transposeKey = bitsOf (transpose);
        osc.bendKey = bitsOf (pitchBend);
        osc.voicingTransposeKey = bitsOf (voicingTranspose);
        osc.incrementKey = bitsOf (phaseIncrement);
    }

    osc.held.stage = { plan.glideJumps, plan.glideDenominator, settings.phaseOffset, shaper, shape, bend, syncRatio,
                       plan.phaseModulated, plan.ringModulated, 0.0f, modulation, phaseModulationDepth,
                       plan.waveform, level * (1.0f - pan), level * pan };
}

// A few unison voices, one after the other.
forcedinline Voice::Stereo Voice::renderUnisonVoices (int n, int numVoices, const UnisonSettings& settings) noexcept
{
    const auto& [glideJumps, glideDenominator, phaseOffset, shaper, shape, bend, syncRatio, phaseModulated,
                ringModulated, modulator, modulation, phaseModulationDepth, waveform, weightLeft, weightRight] = settings;
    const auto& osc = tone[n];
    const float* targets = osc.targets + 1;
    float current = glidedIncrements[n];
    float target = glideTargets[n];
    float* phases = unisonPhases[n];
    const float* offsets = unisonStartOffsets[n];
    float left = 0.0f, right = 0.0f, y = oscillatorOutputs[n];

    for (int v = 0; v < numVoices; ++v)
    {
        current = glideJumps ? target : (target - current) * twoPi / glideDenominator + current;
        target = targets[v];

        phases[v] += current;

        float a = phases[v] * inverseTwoPi + phaseOffset + offsets[v];

        if (a > 1.0f && a < 2.0f)
            a -= 1.0f;
        else if (a > 2.0f)
            a = positionInCycle (a - 2.0f);

        float o;

        switch (shaper)
        {
            case 1:  o = basicShape (a, bend); break;
            case 2:  o = wrappedPastOne ((float) ((double) a * syncRatio)); break;
            case 3:  o = pulsewidthShape (a, shape); break;
            default: o = a; break;
        }

        if (phaseModulated)
            o = wrappedPastOne ((float) ((double) o + ((double) modulator * 0.5 + 0.5) * phaseModulationDepth));

        const float wavePhase = o * twoPi;

        switch (waveform)
        {
            case 0:  y = waveforms.sine (wavePhase); break;
            case 1:  y = waveforms.triangle (wavePhase); break;
            case 3:  y = waveforms.square (wavePhase); break;
            default: y = waveforms.sawtooth (wavePhase); break;
        }

        if (ringModulated)
            y = y + (modulator * y - y) * modulation;

        y = finiteOrZero (y);

        left = left + y * osc.gainL[v] * weightLeft;
        right = right + y * osc.gainR[v] * weightRight;
    }

    glidedIncrements[n] = current;
    glideTargets[n] = target;
    oscillatorOutputs[n] = y;
    return { left, right };
}

// Many unison voices: each stage below runs over all of them before the next
// starts, with the arithmetic of renderUnisonVoices, so that most stages run
// on vectors. Only the glide and the sums into left and right carry from one
// voice to the next.
Voice::Stereo Voice::renderUnisonVoicesInStages (int n, int numVoices, const UnisonSettings& settings) noexcept
{
    return renderUnisonVoicesInStagesBody (n, numVoices, settings);
}

// The same, compiled for AVX2.
VELMORA_AVX2_TARGET
Voice::Stereo Voice::renderUnisonVoicesInStagesAvx2 (int n, int numVoices, const UnisonSettings& settings) noexcept
{
    return renderUnisonVoicesInStagesBody (n, numVoices, settings);
}

forcedinline Voice::Stereo Voice::renderUnisonVoicesInStagesBody (int n, int numVoices,
                                                                  const UnisonSettings& settings) noexcept
{
    const auto& [glideJumps, glideDenominator, phaseOffset, shaper, shape, bend, syncRatio, phaseModulated,
                ringModulated, modulator, modulation, phaseModulationDepth, waveform, weightLeft, weightRight] = settings;
    const auto& osc = tone[n];
    float glided[maxUnisonEntries];
    float values[maxUnisonEntries];

    const float* increments = glideUnisonIncrements (n, numVoices, settings, glided);

    // Phases and the cycle positions they give.
    float* phases = unisonPhases[n];
    const float* offsets = unisonStartOffsets[n];

    for (int v = 0; v < numVoices; ++v)
    {
        phases[v] += increments[v];

        // Back into the cycle: a position between 1 and 2 loses 1, one above
        // 2 loses 2.
        const float a = phases[v] * inverseTwoPi + phaseOffset + offsets[v];
        values[v] = pick ((a > 1.0f) & (a < 2.0f), a - 1.0f, pick (a > 2.0f, a - 2.0f, a));
    }

    // A position still above 2 is rare (a pitch above the voice's rate):
    // one pass on vectors finds whether any needs the full reduction.
    if (anyAbove (values, numVoices, 2.0f))
        for (int v = 0; v < numVoices; ++v)
            if (values[v] > 2.0f)
                values[v] = positionInCycle (values[v]);

    // Waveshaper.
    switch (shaper)
    {
        case 1:
            for (int v = 0; v < numVoices; ++v)
                values[v] = basicShape (values[v], bend);
            break;

        case 2:
            for (int v = 0; v < numVoices; ++v)
                values[v] = wrappedPastOne ((float) ((double) values[v] * syncRatio));
            break;

        case 3:
            for (int v = 0; v < numVoices; ++v)
                values[v] = pulsewidthShape (values[v], shape);
            break;

        default:
            break;
    }

    if (phaseModulated)
    {
        const double offset = ((double) modulator * 0.5 + 0.5) * phaseModulationDepth;

        for (int v = 0; v < numVoices; ++v)
            values[v] = wrappedPastOne ((float) ((double) values[v] + offset));
    }

    // Waveform.
    for (int v = 0; v < numVoices; ++v)
        values[v] = values[v] * twoPi;

    switch (waveform)
    {
        case 0:
            for (int v = 0; v < numVoices; ++v)
                values[v] = waveforms.sine (values[v]);
            break;

        case 1:  Waveforms::triangles (values, numVoices); break;
        case 3:  Waveforms::squares (values, numVoices); break;
        default: Waveforms::sawtooths (values, numVoices); break;
    }

    if (ringModulated)
        for (int v = 0; v < numVoices; ++v)
            values[v] = values[v] + (modulator * values[v] - values[v]) * modulation;

    for (int v = 0; v < numVoices; ++v)
        values[v] = finiteOrZero (values[v]);

    // Into the two sides, one voice after the other.
    float left = 0.0f, right = 0.0f;

    for (int v = 0; v < numVoices; ++v)
    {
        left = left + values[v] * osc.gainL[v] * weightLeft;
        right = right + values[v] * osc.gainR[v] * weightRight;
    }

    oscillatorOutputs[n] = values[numVoices - 1];
    return { left, right };
}

// Glide: voice v steps from the increment of voice v - 1 towards the target
// of voice v - 1 (for voice 0, from and to what the last voice of the
// previous sample left). Without glide that is the target itself. Gives the
// increments, in `glided` or in the targets.
forcedinline const float* Voice::glideUnisonIncrements (int n, int numVoices, const UnisonSettings& settings,
                                                        float* glided) noexcept
{
    const auto& osc = tone[n];
    const float* increments = osc.targets;

    if (! settings.glideJumps)
    {
        const float glideDenominator = settings.glideDenominator;
        float current = glidedIncrements[n];

        for (int v = 0; v < numVoices; ++v)
        {
            current = (osc.targets[v] - current) * twoPi / glideDenominator + current;
            glided[v] = current;
        }

        increments = glided;
    }

    glidedIncrements[n] = increments[numVoices - 1];
    glideTargets[n] = osc.targets[numVoices];
    return increments;
}

//==============================================================================
void Voice::renderFilterRun (float* left, float* right, int count, int numChannels, double rate) noexcept
{
    multiModeFilter.processRun (left, right, count, numChannels, filterInputs (rate));
}
