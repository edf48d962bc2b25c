/*
 * Renders one synthesiser note per voice. startNote turns a MIDI note into a phase increment,
 * velocity levels, controller values, a glide time and random unison start offsets, then triggers
 * the two envelopes unless a legato line already holds them. stopNote and the wheel, controller
 * and pressure callbacks only update stored values. renderNextBlock first plans the call into a
 * RenderCall: depth tables, held settings, routing of the four oscillators and the phases to wrap.
 * It then renders sample by sample through modulation, oscillators, drive, filter and output. When
 * the filter's settings hold for the whole call, samples are deferred into runs that finishPending
 * filters together, and the constructor's three connect steps wire the pointers and indices that
 * every later call reads.
 */
#include "Voice.h"

#include "VoiceArithmetic.h"
#include "VoiceSampleSteps.h"

#include <cmath>

using namespace VoiceArithmetic;

//==============================================================================
float softClip (float x) noexcept
{
    // Delegates to the voice arithmetic clipper, the same clip the drive applies in drivePairs.
    return clip (x);
}

//==============================================================================
Voice::Voice (Oscillator1Parameters& oscillator1,
              Oscillator2Parameters& oscillator2,
              Oscillator3Parameters& oscillator3,
              Oscillator4Parameters& oscillator4,
              DriveParameters& drive,
              FilterParameters& filter,
              Envelope1Parameters& envelope1Params,
              Envelope2Parameters& envelope2Params,
              LFO1Parameters& lfo1,
              LFO2Parameters& lfo2,
              GlideParameters& glide,
              VoicingParameters& voicing,
              UnisonParameters& unison,
              PitchwheelParameters& pitchwheel,
              VelocityParameters& velocity,
              AftertouchParameters& aftertouch,
              Controller1Parameters& controller1,
              Controller2Parameters& controller2)
    : oscillator1Parameters (oscillator1),
      oscillator2Parameters (oscillator2),
      oscillator3Parameters (oscillator3),
      oscillator4Parameters (oscillator4),
      driveParameters (drive),
      filterParameters (filter),
      envelope1Parameters (envelope1Params),
      envelope2Parameters (envelope2Params),
      lfo1Parameters (lfo1),
      lfo2Parameters (lfo2),
      glideParameters (glide),
      voicingParameters (voicing),
      unisonParameters (unison),
      pitchwheelParameters (pitchwheel),
      velocityParameters (velocity),
      aftertouchParameters (aftertouch),
      controller1Parameters (controller1),
      controller2Parameters (controller2)
{
    // These steps only store pointers, indices and starting values, but startNote and every render
    // read through them, so all three run before any note.
    connectToneOscillators();
    connectSmoothedValues();
    connectModulationDepths();
}

void Voice::connectToneOscillators()
{
    using namespace ModulationDestination;
    auto& unison = unisonParameters;

    // Oscillators 1 and 2 share their layout; oscillator 3 has no waveshaper
    // and no modulator.
    ToneOscillatorParameters* fullOscillators[2] = { &oscillator1Parameters, &oscillator2Parameters };
    // Per-oscillator tables indexed by n below, so entry n of each belongs to tone oscillator n.
    juce::AudioParameterInt* voices[3] = { unison.oscillator1Voices, unison.oscillator2Voices, unison.oscillator3Voices };
    juce::AudioParameterFloat* randomize[3] = { unison.oscillator1Randomize, unison.oscillator2Randomize, unison.oscillator3Randomize };
    juce::AudioParameterFloat* width[3] = { unison.oscillator1Width, unison.oscillator2Width, unison.oscillator3Width };
    juce::AudioParameterFloat* detune[3] = { unison.oscillator1Detune, unison.oscillator2Detune, unison.oscillator3Detune };
    juce::AudioParameterBool* glides[3] = { glideParameters.oscillator1, glideParameters.oscillator2, glideParameters.oscillator3 };

    // The glide mode is chosen by its item text; the list never changes, so
    // the texts' indices stand for them.
    glideAlwaysIndex = glideParameters.mode->choices.indexOf ("Always");
    // indexOf gives -1 for a text not in the list, and no item index is -1, so a missing text
    // would simply never match in startNote.
    glideLegatoIndex = glideParameters.mode->choices.indexOf ("Legato");

    for (int n = 0; n < numToneOscillators; ++n)
    {
        auto& osc = tone[n];
        osc.unisonVoices = voices[n];
        osc.unisonRandomize = randomize[n];
        osc.unisonWidth = width[n];
        osc.unisonDetune = detune[n];
        osc.glide = glides[n];
        // Each oscillator points at its own slot of the shared smoothed arrays, so
        // smoothedTranspose + 2 is the third oscillator's transpose smoother.
        osc.transposeSmoother = smoothedTranspose + n;
        osc.phaseSmoother = smoothedPhase + n;
        osc.panSmoother = smoothedPan + n;
        osc.levelSmoother = smoothedLevel + n;

        if (n < 2)
        {
            auto& p = *fullOscillators[n];
            osc.power = p.power;
            osc.waveform = p.waveform;
            osc.waveshaper = p.waveshaper;
            osc.modulator = p.modulator;
            osc.shapeSmoother = smoothedShape + n;
            osc.modulationSmoother = smoothedModulation + n;

            // An oscillator's six destinations are taken as consecutive indices from its
            // transpose: transpose, phase, shape, modulation, pan, level. This relies on the
            // destination list keeping that order.
            const int first = n == 0 ? oscillator1Transpose : oscillator2Transpose;
            osc.transposeSum = first;
            osc.phaseSum = first + 1;
            osc.shapeSum = first + 2;
            osc.modulationSum = first + 3;
            osc.panSum = first + 4;
            osc.levelSum = first + 5;
            // Oscillator 1's partner is oscillator 2, and oscillator 2's is oscillator 1.
            osc.partner = 1 - n;
        }
        else
        {
            // No waveshaper, modulator, shape or modulation members are set for this oscillator;
            // only its transpose, phase, pan and level destinations are named.
            osc.power = oscillator3Parameters.power;
            osc.waveform = oscillator3Parameters.waveform;
            osc.transposeSum = oscillator3Transpose;
            osc.phaseSum = oscillator3Phase;
            osc.panSum = oscillator3Pan;
            osc.levelSum = oscillator3Level;
        }
    }
}

void Voice::connectSmoothedValues()
{
    auto& oscillator1 = oscillator1Parameters;
    auto& oscillator2 = oscillator2Parameters;
    auto& oscillator3 = oscillator3Parameters;
    auto& oscillator4 = oscillator4Parameters;
    auto& filter = filterParameters;

    // The parameter behind each smoothed value, in declaration order.
    juce::AudioParameterFloat* const sources[numSmoothedValues] = {
        oscillator1.transpose, oscillator2.transpose, oscillator3.transpose,
        oscillator1.phase, oscillator2.phase, oscillator3.phase,
        oscillator1.shape, oscillator2.shape,
        oscillator1.modulation, oscillator2.modulation,
        oscillator1.pan, oscillator2.pan, oscillator3.pan, oscillator4.pan,
        oscillator1.level, oscillator2.level, oscillator3.level, oscillator4.level,
        driveParameters.gain,
        oscillator4.cutoff,
        filter.cutoff,
        filter.resonance, filter.gain, filter.mix,
        envelope1Parameters.level, envelope2Parameters.level,
        lfo1Parameters.pulsewidth, lfo2Parameters.pulsewidth,
        lfo1Parameters.frequency, lfo2Parameters.frequency,
        lfo1Parameters.level, lfo2Parameters.level
    };

    // The two cutoffs are flagged apart from every other value. Each value starts at its target
    // with no ramp, so the first note does not slide up from zero.
    for (int i = 0; i < numSmoothedValues; ++i)
    {
        smoothedSource[i] = sources[i];
        smoothedIsCutoff[i] = (i == smoothedNoiseCutoff || i == smoothedFilterCutoff);
        smoothed[i].setCurrentAndTargetValue (targetValueOf (i));
    }
}

void Voice::connectModulationDepths()
{
    // Indexed by source s, so this order fixes which depths belong to velocitySource,
    // aftertouchSource and the other source indices.
    const ModulationDepths* depthGroups[numSources] = { &velocityParameters, &aftertouchParameters,
                                                        &controller1Parameters, &controller2Parameters,
                                                        &envelope1Parameters, &envelope2Parameters,
                                                        &lfo1Parameters, &lfo2Parameters };

    // Copies every depth parameter into a flat source-by-destination table, so rendering indexes
    // depthParameters[s][d] instead of calling getDepth.
    for (int s = 0; s < numSources; ++s)
        for (int d = 0; d < numDestinations; ++d)
            depthParameters[s][d] = depthGroups[s]->getDepth (d);

    envelopeParameters[0] = &envelope1Parameters;
    envelopeParameters[1] = &envelope2Parameters;
    envelopes[0] = &envelope1;
    envelopes[1] = &envelope2;
    lfoParameters[0] = &lfo1Parameters;
    lfoParameters[1] = &lfo2Parameters;

    // The amplitude type is chosen by its item text; the list never changes,
    // so the text's index stands for it.
    for (int i = 0; i < 2; ++i)
        lfoZeroToOneIndex[i] = lfoParameters[i]->amplitudeType->choices.indexOf ("0 to 1");
}

Voice::~Voice() = default;

//==============================================================================
bool Voice::canPlaySound (SynthesiserSound* sound)
{
    // Any sound not derived from Sound is refused, and startNote then returns before changing
    // anything.
    return dynamic_cast<Sound*> (sound) != nullptr;
}

void Voice::startNote (int midiNoteNumber, float velocity, SynthesiserSound* sound,
                       int currentPitchWheelPosition, int currentControllerNumber, int currentControllerValue,
                       int numberOfPressedKeys, int previousNote)
{
    VELMORA_DEBUG_LINE ("[StartNote] midiNoteNumber: " << midiNoteNumber
                        << ", velocity: " << velocity
                        << ", currentPitchWheelPosition: " << currentPitchWheelPosition
                        << ", currentControllerNumber: " << currentControllerNumber
                        << ", currentControllerValue: " << currentControllerValue
                        << ", numberOfPressedKeys: " << numberOfPressedKeys
                        << ", previousNote: " << previousNote);

    if (! canPlaySound (sound))
        return;

    // Pitch. Without a usable rate the voice stays silent instead of running
    // at an infinite increment.
    const auto rate = (float) getSampleRate();
    // Example: note 69 gives 440 Hz, and at 44100 Hz the increment is 440 × 2π / 44100 ≈ 0.0627
    // radians per sample. A rate of zero leaves it 0, which renderNextBlock treats as a silent
    // note.
    const auto frequency = (float) juce::MidiMessage::getMidiNoteInHertz (midiNoteNumber, 440.0);
    phaseIncrement = rate > 0.0f ? frequency * twoPi / rate : 0.0f;
    noteNumber = (float) midiNoteNumber;

    // Velocity levels: the render moves from the level kept at the last stop
    // to the new one.
    for (int i = 0; i < 2; ++i)
    {
        const float s = envelopeParameters[i]->sensitivity->get();
        // Sensitivity s blends a fixed 1 with velocity: s = 0.5 and velocity 0.8 give 0.5 + 0.4 =
        // 0.9. The delta is measured from the level stopNote kept, so the render moves on from the
        // old level.
        const float level = (1.0f - s) + s * velocity;
        envelopeVelocityDelta[i] = level - envelopeReleasedLevel[i];
        envelopeVelocityLevel[i] = level;
    }

    velocityValue = velocity;
    setPitchBendFromWheel (currentPitchWheelPosition);

    // A controller keeps a value only if it is the one reported at note start; otherwise it
    // restarts at 0. Values 0..127 are scaled by 1/128, so 127 gives 0.9921875.
    controller1Value = currentControllerNumber == controller1Parameters.ccNumber->get()
                           ? (float) currentControllerValue * 0.0078125f : 0.0f;
    controller2Value = currentControllerNumber == controller2Parameters.ccNumber->get()
                           ? (float) currentControllerValue * 0.0078125f : 0.0f;

    // Glide time.
    double time = glideParameters.time->get();

    // Positive times under 0.05 count as no glide at all.
    if (time > 0.0 && time < 0.05)
        time = 0.0;

    const int mode = glideParameters.mode->getIndex();

    if (mode == glideAlwaysIndex)
    {
        // In Always mode the first note that finds glideArmed false only arms it and keeps the
        // previous glideTime; each later note takes the set time.
        if (glideArmed)
            glideTime = (float) time;
        else
            glideArmed = true;
    }
    else if (mode == glideLegatoIndex)
    {
        // In Legato mode a note played with fewer than two keys down starts without glide. Any
        // other mode leaves glideTime as it was.
        glideTime = numberOfPressedKeys < 2 ? 0.0f : (float) time;
    }

    // Unison start offsets, in cycles within [1 - Randomize, 1).
    unisonGenerator.seed (useFixedUnisonSeed ? fixedUnisonSeed : (std::uint32_t) randomDevice());

    for (int n = 0; n < numToneOscillators; ++n)
    {
        const auto& osc = tone[n];

        if (! isOn (osc.power))
            continue;

        // With Randomize 0.4, w = 0.2 and the draws lie in [0.3, 0.7). Adding 0.5 - w = 0.3 then
        // gives offsets in [0.6, 1.0), which is [1 - Randomize, 1).
        const float w = osc.unisonRandomize->get() * 0.5f;
        const auto lo = (float) (0.5 - (double) w);
        const float hi = w + 0.5f;
        std::uniform_real_distribution<float> draw (lo, hi);

        // Only oscillators that are on draw, each as many offsets as its clamped unison count.
        for (int i = 0; i < unisonVoiceCount (n); ++i)
        {
            const float d = draw (unisonGenerator);
            unisonStartOffsets[n][i] = (float) ((double) d + (0.5 - (double) w));
        }
    }

    // Envelopes: a monophonic legato line keeps the envelopes of its first note.
    if (isOn (voicingParameters.monophonic) && isOn (voicingParameters.legato))
    {
        // A held legato line returns here, so for its later notes neither the envelopes nor the
        // LFO resets below are restarted.
        if (legatoHeld)
            return;

        envelope1.noteOn();
        envelope2.noteOn();
        legatoHeld = true;
    }
    else
    {
        envelope1.noteOn();
        envelope2.noteOn();
    }

    // Each LFO is marked for a phase reset, and its fade-in starts again from zero.
    for (int i = 0; i < 2; ++i)
    {
        lfoResetPending[i] = true;
        lfoFadeIn[i] = 0.0f;
    }
}

void Voice::stopNote (float /*velocity*/, bool allowTailOff)
{
    VELMORA_DEBUG_LINE ("[stopNote] allowTailOff: " << (allowTailOff ? 1 : 0));

    // The velocity level held now becomes the starting point for the next note's velocity delta.
    for (int i = 0; i < 2; ++i)
        envelopeReleasedLevel[i] = envelopeVelocityLevel[i];

    // With tail-off the envelopes release and the voice stays busy until settleEnvelopes ends it.
    // Clearing legatoHeld makes the next legato note retrigger the envelopes.
    if (allowTailOff)
    {
        envelope1.noteOff();
        envelope2.noteOff();
        legatoHeld = false;
    }
    else
    {
        // Without tail-off the voice is freed at once; only outside legato are the envelopes that
        // are still active sent noteOff first.
        if (! isOn (voicingParameters.legato))
            for (auto* envelope : envelopes)
                if (envelope->isActive())
                    envelope->noteOff();

        clearCurrentNote();
    }

    // A stopped note drops any LFO reset that startNote asked for.
    lfoResetPending[0] = lfoResetPending[1] = false;
}

void Voice::pitchWheelMoved (int pitchWheelValue)
{
    VELMORA_DEBUG_LINE ("[pitchWheelMoved] pitchWheelValue: " << (float) pitchWheelValue);
    setPitchBendFromWheel (pitchWheelValue);
}

void Voice::controllerMoved (int newControllerNumber, int newControllerValue)
{
    ControllerParameters* controllers[2] = { &controller1Parameters, &controller2Parameters };
    float* values[2] = { &controller1Value, &controller2Value };

    for (int i = 0; i < 2; ++i)
    {
        // Both controllers are checked, so if they share a CC number one message updates both.
        if (newControllerNumber == controllers[i]->ccNumber->get())
        {
            VELMORA_DEBUG_LINE ("[controllerMoved] newControllerNumber: " << newControllerNumber
                                << ", newControllerValue: " << newControllerValue);
            *values[i] = (float) newControllerValue * 0.0078125f;
        }
    }
}

void Voice::channelPressureChanged (int newChannelPressureValue)
{
    VELMORA_DEBUG_LINE ("[channelPressureChanged] newChannelPressureValue: " << (float) newChannelPressureValue);
    // Channel pressure 0..127 is scaled by 1/128, the same as the controllers.
    aftertouchValue = (float) newChannelPressureValue * 0.0078125f;
}

void Voice::setPitchBendFromWheel (int wheelPosition) noexcept
{
    // The wheel's 0..16383 maps to u = wheel / 8192 - 1, so 8192 gives 0, 0 gives -1 and 12288
    // gives 0.5. Upward bends scale by pbPlus and downward ones by pbMinus with the sign dropped,
    // so 12288 gives 0.5 × pbPlus.
    const auto u = (float) ((double) (float) wheelPosition * (1.0 / 8192.0) - 1.0);
    pitchBend = u >= 0.0f ? u * pitchwheelParameters.pbPlus->get()
                          : (-u) * pitchwheelParameters.pbMinus->get();
}

int Voice::unisonVoiceCount (int n) const noexcept
{
    // Clamped to 0 .. maxUnisonEntries, so a negative or too large parameter value never becomes
    // the bound of the loops over unison entries.
    return juce::jlimit (0, maxUnisonEntries, tone[n].unisonVoices->get());
}


//==============================================================================
void Voice::endVoice() noexcept
{
    // Frees the voice, and the zero increment makes renderNextBlock treat it as silent. Only the
    // phases the current unison counts cover are zeroed.
    clearCurrentNote();
    phaseIncrement = 0.0f;

    for (int n = 0; n < numToneOscillators; ++n)
        std::fill (unisonPhases[n], unisonPhases[n] + unisonVoiceCount (n), 0.0f);
}

// Envelope `index` back at rest, with no velocity change left to play out.
forcedinline void Voice::resetEnvelope (int index) noexcept
{
    (index == 0 ? envelope1 : envelope2).reset();
    envelopeVelocityDelta[index] = 0.0f;
}

void Voice::endSilentNote (int numSamples) noexcept
{
    // A note started without a usable rate stays silent (see startNote),
    // and nothing can run its release down: once released, or with
    // envelope 1 off, it ends, so that its voice is free again.
    if (numSamples > 0 && isVoiceActive()
        && (envelope1.isReleasing() || envelope1.isIdle() || ! isOn (envelope1Parameters.power)))
    {
        // Envelope 1 is put back at rest, dropping any velocity change still to play, before the
        // voice is freed.
        resetEnvelope (0);
        endVoice();
    }
}

void Voice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    const double rate = getSampleRate();
    // Smoothing is re-armed before the silent check, so it follows the rate even in blocks that
    // render nothing.
    rearmSmoothing (rate);

    if (phaseIncrement == 0.0f || numSamples <= 0)
    {
        endSilentNote (numSamples);
        return;
    }

    // Every per-call decision goes into call, and the loop below only reads it.
    RenderCall call;
    beginRenderCall (call, outputBuffer, rate);

    // renderSample returns false when the voice ended mid-block. It has already flushed the
    // deferred run by then, so returning here skips the final flush.
    for (int sampleIndex = startSample; sampleIndex < startSample + numSamples; ++sampleIndex)
        if (! renderSample (call, sampleIndex))
            return;

    // Samples still deferred for a held filter are filtered and written here.
    finishPending (call);
}

//==============================================================================
void Voice::beginRenderCall (RenderCall& call, juce::AudioBuffer<float>& outputBuffer, double rate) noexcept
{
    call.rate = rate;
    call.rateF = (float) rate;
    call.numChannels = outputBuffer.getNumChannels();

    // The depth tables serve only the samples of this call.
    buildDepthTables();
    // True when any velocity, aftertouch or controller depth is active, as counted by
    // buildDepthTables for this call.
    call.anyFixedSourceActive = numActive[velocitySource] + numActive[aftertouchSource]
                              + numActive[controller1Source] + numActive[controller2Source] > 0;

    markHeldToneSettings();
    // Whether the filter's settings hold for the whole call; this decides whether samples are
    // deferred into runs.
    call.filterHeld = markFilterHeld();

    // The switches and times the samples read, once for the call.
    for (int n = 0; n < numToneOscillators; ++n)
        planToneOscillator (n, call.rateF);

    planModulationSources();
    noiseOnThisCall = isOn (oscillator4Parameters.power);
    markOffSumsToClear();
    // Runs after the oscillators and LFOs are planned, because it reads their on flags.
    planPhaseWrapping (call);

    // The drive's gain, and so its factor, hold for the call while its
    // smoothed value rests and its sum stays zero.
    call.driveHeld = settingsHeld (smoothedDriveGain, ModulationDestination::driveGain);
    // Forces the call's first sample to compute the drive factor.
    call.driveFactorValid = false;

    planOutput (call, outputBuffer);
}

bool Voice::markFilterHeld() noexcept
{
    using namespace ModulationDestination;
    // Held only when cutoff, resonance, gain and mix all are. The filter is told the same flag
    // before any sample.
    const bool held = settingsHeld (smoothedFilterCutoff, filterCutoff) && settingsHeld (smoothedResonance, filterResonance)
                   && settingsHeld (smoothedFilterGain, filterGain) && settingsHeld (smoothedFilterMix, filterMix);
    multiModeFilter.beginCall (held);
    return held;
}

void Voice::planPhaseWrapping (RenderCall& call) const noexcept
{
    // The phases that may need wrapping in this call: those of the
    // oscillators and LFOs that run, and those an earlier call left above
    // 2 pi (nothing else moves a phase).
    call.numToWrap = 0;

    for (int n = 0; n < numToneOscillators; ++n)
        if (tone[n].call.on || phasesToCheck[n] > 0)
            call.toWrap[call.numToWrap++] = n;

    for (int i = 0; i < 2; ++i)
        call.lfoToWrap[i] = lfoOnThisCall[i] || ! (lfoPhase[i] <= twoPi);
}

void Voice::planOutput (RenderCall& call, juce::AudioBuffer<float>& outputBuffer) const noexcept
{
    // At least one sample follows, so the buffer is written: it is no longer clear.
    const int numChannels = call.numChannels;
    // Missing channels get null pointers; finishFiltered checks numChannels before writing through
    // them.
    call.outputLeft = numChannels > 0 ? outputBuffer.getWritePointer (0) : nullptr;
    call.outputRight = numChannels > 1 ? outputBuffer.getWritePointer (1) : nullptr;
    const bool routed[4] = { isOn (filterParameters.oscillator1), isOn (filterParameters.oscillator2),
                             isOn (filterParameters.oscillator3), isOn (filterParameters.oscillator4) };

    // The oscillators that are on, in order, to the filter or past it. One
    // that is off gives +0, and adding +0 to a side's sum (which starts at
    // +0 and so is never -0) leaves it as it was: only these are added.
    call.numToFilterSources = call.numBypassSources = 0;

    for (int n = 0; n < 4; ++n)
    {
        // Indices below numToneOscillators are the tone oscillators; the last one is oscillator 4,
        // which has only its per-call on flag.
        if (n < numToneOscillators ? ! tone[n].call.on : ! noiseOnThisCall)
            continue;

        if (routed[n])
            call.toFilterSources[call.numToFilterSources++] = n;
        else
            call.bypassSources[call.numBypassSources++] = n;
    }

    call.backward = isOn (driveParameters.backward);
    // Lets drivePairs skip clipping the bypass pair when nothing is routed past the filter.
    call.bypassSilent = call.numBypassSources == 0;
}

//==============================================================================
forcedinline bool Voice::renderSample (RenderCall& call, int sampleIndex) noexcept
{
    // Per sample the order is: modulation, oscillators, drive factor, routing sums, drive (before
    // the filter unless it is backward), filter and output, envelope end checks, phase wrapping,
    // and last the envelope advance.
    const float amplitude = renderModulationSources (call.anyFixedSourceActive, call.rate);

    Stereo oscillators[4];
    renderOscillators (oscillators);

    const float factor = driveFactorOfSample (call);
    Stereo toFilter, bypass;

    for (int i = 0; i < call.numToFilterSources; ++i)
    {
        const auto& source = oscillators[call.toFilterSources[i]];
        toFilter.left = toFilter.left + source.left;
        toFilter.right = toFilter.right + source.right;
    }

    for (int i = 0; i < call.numBypassSources; ++i)
    {
        const auto& source = oscillators[call.bypassSources[i]];
        bypass.left = bypass.left + source.left;
        bypass.right = bypass.right + source.right;
    }

    // A forward drive clips before the filter; a backward drive is applied in finishFiltered,
    // after it.
    if (! call.backward)
        drivePairs (call, toFilter, bypass, factor);

    filterSample (call, toFilter, bypass, factor, amplitude, sampleIndex);

    // Once envelope 1 has ended, the voice is freed and the samples deferred so far are written
    // before the early return.
    if (! settleEnvelopes())
    {
        endVoice();
        finishPending (call);
        return false;
    }

    wrapOscillatorPhases (call);
    wrapLfoPhases (call);
    advanceEnvelopes (call.rateF);
    return true;
}

forcedinline float Voice::driveFactorOfSample (RenderCall& call) noexcept
{
    if (! call.driveFactorValid)
    {
        auto& driveSum = modulationSums[ModulationDestination::driveGain];
        // gain = modulation sum × 0.24 + next smoothed drive gain. The sum is cleared once read,
        // so its contributions do not carry into the next sample.
        const float gain = (float) ((double) driveSum * 0.24) + smoothed[smoothedDriveGain].getNextValue();
        driveSum = 0.0f;

        // driveFactor runs only when the gain changes; equal gains reuse lastDriveFactor across
        // samples and calls.
        if (gain != lastDriveGain)
        {
            lastDriveGain = gain;
            lastDriveFactor = driveFactor (gain);
        }

        // In a held call the factor then stays valid, so the smoothed value and the sum are read
        // once per call; otherwise they are read every sample.
        call.driveFactorValid = call.driveHeld;
    }

    return lastDriveFactor;
}

// The drive: every signal clipped once, in this order.
forcedinline void Voice::drivePairs (const RenderCall& call, Stereo& toFilter, Stereo& bypass, float factor) const noexcept
{
    // With nothing routed past the filter the bypass pair is +0, and a
    // factor that is not NaN (it lies within 1 .. 15.85 then) keeps it +0
    // through the clipper: only the filter's pair needs clipping.
    if (call.bypassSilent && ! std::isnan (factor))
    {
        toFilter.left = clip (toFilter.left * factor);
        toFilter.right = clip (toFilter.right * factor);
        return;
    }

    // Reached when the bypass pair carries sound or the factor is NaN, so all four signals are
    // clipped.
    bypass.left = clip (bypass.left * factor);
    toFilter.left = clip (toFilter.left * factor);
    bypass.right = clip (bypass.right * factor);
    toFilter.right = clip (toFilter.right * factor);
}

forcedinline void Voice::filterSample (RenderCall& call, Stereo toFilter, Stereo bypass, float factor, float amplitude,
                                       int sampleIndex) noexcept
{
    // A moving filter is run sample by sample, and its output is written at once.
    if (! call.filterHeld)
    {
        renderFilter (toFilter, call.numChannels);
        finishFiltered (call, toFilter, bypass, factor, amplitude, sampleIndex);
        return;
    }

    auto& pending = call.pending;

    // filterHeld is fixed for the call, so a run's samples are consecutive, and firstPendingIndex
    // plus the offset gives each one's output index.
    if (call.numPending == 0)
        call.firstPendingIndex = sampleIndex;

    const int i = call.numPending;
    pending.filterLeft[i] = toFilter.left;
    pending.filterRight[i] = toFilter.right;
    pending.bypass[i] = bypass;
    pending.factor[i] = factor;
    pending.amplitude[i] = amplitude;
    ++call.numPending;

    // A full run of deferredRunLength samples is filtered and written, and the next run starts
    // empty.
    if (call.numPending == deferredRunLength)
        finishPending (call);
}

// Everything after the filter: the drive behind it, and the output under
// envelope 1. The voice is stereo: further channels get nothing.
forcedinline void Voice::finishFiltered (const RenderCall& call, Stereo toFilter, Stereo bypass, float factor,
                                         float amplitude, int sampleIndex) const noexcept
{
    if (call.backward)
        drivePairs (call, toFilter, bypass, factor);

    // Adds to what the buffer already holds, so voices mix; amplitude scales the filtered and
    // bypassed signals alike.
    if (call.numChannels > 1)
        call.outputRight[sampleIndex] += (toFilter.right + bypass.right) * amplitude;

    if (call.numChannels > 0)
        call.outputLeft[sampleIndex] += (toFilter.left + bypass.left) * amplitude;
}

void Voice::finishPending (RenderCall& call) noexcept
{
    auto& pending = call.pending;
    // The whole run goes through the filter together. Each sample's own bypass, factor and
    // amplitude are then applied exactly as in the per-sample path.
    renderFilterRun (pending.filterLeft, pending.filterRight, call.numPending, call.numChannels, call.rate);

    for (int i = 0; i < call.numPending; ++i)
        finishFiltered (call, { pending.filterLeft[i], pending.filterRight[i] }, pending.bypass[i], pending.factor[i],
                        pending.amplitude[i], call.firstPendingIndex + i);

    // Emptied so that the next run starts fresh at a later sampleIndex.
    call.numPending = 0;
}

//==============================================================================
// End of the envelopes and of the voice.
forcedinline bool Voice::settleEnvelopes() noexcept
{
    // A releasing envelope 1 at or below releaseEndLevel is put back at rest, and an idle envelope
    // 1 ends the voice.
    if (envelope1.isReleasing() && envelope1.getLevel() <= releaseEndLevel)
        resetEnvelope (0);

    if (envelope1.isIdle())
        return false;

    // Envelope 2 is reset the same way but never ends the voice.
    if (envelope2.isReleasing() && envelope2.getLevel() <= releaseEndLevel)
        resetEnvelope (1);

    // Velocity deltas this close to zero snap to exactly zero.
    for (auto& delta : envelopeVelocityDelta)
        if (std::abs (delta) <= releaseEndLevel)
            delta = 0.0f;

    return true;
}

// Phase wrapping, once per sample. An oscillator none of whose phases lies
// above 2 pi has nothing to wrap, whatever its count.
forcedinline void Voice::wrapOscillatorPhases (const RenderCall& call) noexcept
{
    for (int i = 0; i < call.numToWrap; ++i)
    {
        const int n = call.toWrap[i];

        // Zero means none of this oscillator's phases lies above 2π.
        if (phasesToCheck[n] == 0)
            continue;

        float* phases = unisonPhases[n];
        const int count = tone[n].call.numVoices;

        // Only a phase that was above 2 pi can still be above it after
        // the subtraction.
        if (count < minimumVoicesForVectors)
        {
            for (int v = 0; v < count; ++v)
                if (phases[v] > twoPi)
                    phases[v] = phaseInCycle (phases[v] - twoPi);
        }
        else
        {
            for (int v = 0; v < count; ++v)
                phases[v] = pick (phases[v] > twoPi, phases[v] - twoPi, phases[v]);

            if (anyAbove (phases, count, twoPi))
                for (int v = 0; v < count; ++v)
                    phases[v] = phaseInCycle (phases[v]);
        }

        // An oscillator that did not run in this sample may have nothing
        // left to wrap from now on; one that runs will advance again.
        if (! tone[n].call.on)
        {
            bool anyLeft = false;

            // Only the first phasesToCheck[n] phases are examined. Clearing the count lets
            // planPhaseWrapping leave this oscillator out of later calls while it stays off.
            for (int v = 0; v < phasesToCheck[n]; ++v)
                anyLeft = anyLeft | (phases[v] > twoPi);

            if (! anyLeft)
                phasesToCheck[n] = 0;
        }
    }
}

forcedinline void Voice::wrapLfoPhases (const RenderCall& call) noexcept
{
    for (int i = 0; i < 2; ++i)
    {
        if (! call.lfoToWrap[i])
            continue;

        auto& phase = lfoPhase[i];

        // One cycle is subtracted first, and phaseInCycle then handles whatever is still out of
        // range.
        if (phase > twoPi)
            phase -= twoPi;

        phase = phaseInCycle (phase);
    }
}

// Envelope update: the sources read these levels at the next sample.
forcedinline void Voice::advanceEnvelopes (float rate) noexcept
{
    // Only envelopes whose on flag this call set are advanced.
    for (int i = 0; i < 2; ++i)
        if (envelopeCall[i].on)
            envelopes[i]->process (rate);
}
