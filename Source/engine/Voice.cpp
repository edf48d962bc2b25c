#include "Voice.h"

#include "HostTempo.h"
#include "NoteValues.h"
#include "VectorPath.h"
#include "VoiceMath.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Single-precision circle constants; the phases of the voice are floats.
    constexpr float twoPi = 6.2831855f;
    constexpr float inverseTwoPi = 0.15915494f;
    constexpr float inverseFourPi = 0.07957747f;

    // 2 pi as the float above, widened: the LFO increments are formed in double.
    constexpr double twoPiWide = 6.2831854820251465;

    constexpr double ln2 = 0.69314718056;

    // Every smoothed setting glides to a new value over this time.
    constexpr double smoothingSeconds = 0.02205;

    constexpr float releaseEndLevel = 0.005f;
    constexpr float velocityDeltaDecay = 0.99f;

    // Modulation sources, in the order they add into the sums.
    enum Source { velocitySource, aftertouchSource, controller1Source, controller2Source,
                  envelope1Source, envelope2Source, lfo1Source, lfo2Source };

    inline bool isOn (const juce::AudioParameterBool* p) noexcept     { return p->get(); }

    // The one subtraction of 2 pi per sample keeps a phase within its cycle
    // only while the increment is at most 2 pi. A phase still above 2 pi
    // after it (a pitch above the voice's rate) is reduced in full.
    inline float phaseInCycle (float phase) noexcept
    {
        return phase > twoPi ? std::fmod (phase, twoPi) : phase;
    }

    // A cycle position that the reduction by 1 or 2 leaves above 2 comes from
    // a phase past 4 pi, which only an increment above 2 pi reaches: it is
    // reduced into the cycle in full.
    inline float positionInCycle (float a) noexcept
    {
        return a > 2.0f ? std::fmod (a, 1.0f) : a;
    }

    // Whether any of the values lies above the limit, in one pass without
    // an early exit, so that it runs on vectors.
    inline bool anyAbove (const float* values, int count, float limit) noexcept
    {
        std::uint32_t any = 0;

        for (int i = 0; i < count; ++i)
            any |= (std::uint32_t) (values[i] > limit);

        return any != 0;
    }

    // An output that overflowed (oscillators ring-modulating each other can
    // multiply without bound) is silence; stored, it would poison every later
    // sample that reads it as a modulator.
    inline float finiteOrZero (float y) noexcept
    {
        return pick (std::abs (y) <= std::numeric_limits<float>::max(), y, 0.0f);
    }

    // "Filter | Cutoff" and "Oscillator 4 | Cutoff" are smoothed as note numbers.
    inline float frequencyToNote (float hz) noexcept
    {
        return 12.0f * std::log2 (hz * 0.0022727272f) + 69.0f;
    }

    inline float clampUnit (double value) noexcept
    {
        return (float) juce::jlimit (0.0, 1.0, value);
    }

    inline float driveFactor (float gainDb) noexcept
    {
        const auto factor = (float) padeExp ((double) gainDb * 0.1151292546495);
        return (float) juce::jlimit (1.0, 15.848931924611133, (double) factor);
    }

    // The "Basic" waveshaper: bends the cycle position around its middle by k.
    inline float basicShape (float a, float k) noexcept
    {
        const float x = 2.0f * a - 1.0f;
        float y;

        if (std::isinf (k))
        {
            // Shape 1: the bend becomes a step from -1 to +1 at the middle.
            y = x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
        }
        else
        {
            const double numerator = (double) x * ((double) k + 1.0);
            const double denominator = std::abs ((double) x) * (double) k + 1.0;

            // Shape 0 at the ends of the cycle: the flattened curve is 0 there.
            y = (numerator == 0.0 && denominator == 0.0) ? 0.0f
                                                         : juce::jlimit (-1.0f, 1.0f, (float) (numerator / denominator));
        }

        return y * 0.5f + 0.5f;
    }

    // The "Pulsewidth" waveshaper: the first half of the waveform takes the
    // fraction S of the cycle.
    inline float pulsewidthShape (float a, float s) noexcept
    {
        // At shape 0 the first half has no room at all: a position below 0
        // (a unison phase pulled below 0 by an overshooting glide) belongs
        // to the second half instead of running off to minus infinity.
        if (a < s && s > 0.0f)
            return a * 0.5f * (1.0f / s);

        if (s >= 1.0f)
            return 1.0f;  // the whole cycle is the first half; its end is 1

        return (float) (((double) a - (double) s) * 0.5 * (1.0 / (1.0 - (double) s)) + 0.5);
    }

    // The soft clipper (see softClip), inlined for the per-sample path.
    inline float clip (float x) noexcept
    {
        constexpr float twoThirds = 0.6666667f;
        constexpr float oneThird = 0.33333334f;
        const float a = 0.5f * x;

        if (std::abs (a) <= oneThird)
            return x;  // the linear middle

        if (a >= twoThirds)
            return 1.0f;

        if (a > oneThird)
            return (float) (1.0 - padeExp (2.0 * std::log (2.0 - 3.0 * (double) a)) / 3.0);

        if (a <= -twoThirds)
            return -1.0f;

        if (a < -oneThird)
            return (float) (padeExp (2.0 * std::log (2.0 + 3.0 * (double) a)) / 3.0 - 1.0);

        return x;  // the linear middle, and NaN
    }
}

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

namespace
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

    void addIntoAllSumsBaseline (float* sums, const float* row, const std::uint32_t* masks, float value) noexcept
    {
        addIntoAllSums (sums, row, masks, value);
    }

    VELMORA_AVX2_TARGET
    void addIntoAllSumsAvx2 (float* sums, const float* row, const std::uint32_t* masks, float value) noexcept
    {
        addIntoAllSums (sums, row, masks, value);
    }
}

//==============================================================================
float softClip (float x) noexcept
{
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
    using namespace ModulationDestination;

    // Oscillators 1 and 2 share their layout; oscillator 3 has no waveshaper
    // and no modulator.
    ToneOscillatorParameters* fullOscillators[2] = { &oscillator1Parameters, &oscillator2Parameters };
    juce::AudioParameterInt* voices[3] = { unison.oscillator1Voices, unison.oscillator2Voices, unison.oscillator3Voices };
    juce::AudioParameterFloat* randomize[3] = { unison.oscillator1Randomize, unison.oscillator2Randomize, unison.oscillator3Randomize };
    juce::AudioParameterFloat* width[3] = { unison.oscillator1Width, unison.oscillator2Width, unison.oscillator3Width };
    juce::AudioParameterFloat* detune[3] = { unison.oscillator1Detune, unison.oscillator2Detune, unison.oscillator3Detune };
    juce::AudioParameterBool* glides[3] = { glide.oscillator1, glide.oscillator2, glide.oscillator3 };
    juce::AudioParameterBool* routes[3] = { filter.oscillator1, filter.oscillator2, filter.oscillator3 };

    for (int n = 0; n < numToneOscillators; ++n)
    {
        auto& osc = tone[n];
        osc.unisonVoices = voices[n];
        osc.unisonRandomize = randomize[n];
        osc.unisonWidth = width[n];
        osc.unisonDetune = detune[n];
        osc.glide = glides[n];
        osc.routeToFilter = routes[n];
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

            const int first = n == 0 ? oscillator1Transpose : oscillator2Transpose;
            osc.transposeSum = first;
            osc.phaseSum = first + 1;
            osc.shapeSum = first + 2;
            osc.modulationSum = first + 3;
            osc.panSum = first + 4;
            osc.levelSum = first + 5;
            osc.partner = 1 - n;
        }
        else
        {
            osc.power = oscillator3.power;
            osc.waveform = oscillator3.waveform;
            osc.transposeSum = oscillator3Transpose;
            osc.phaseSum = oscillator3Phase;
            osc.panSum = oscillator3Pan;
            osc.levelSum = oscillator3Level;
        }
    }

    // The parameter behind each smoothed value, in declaration order.
    juce::AudioParameterFloat* const sources[numSmoothedValues] = {
        oscillator1.transpose, oscillator2.transpose, oscillator3.transpose,
        oscillator1.phase, oscillator2.phase, oscillator3.phase,
        oscillator1.shape, oscillator2.shape,
        oscillator1.modulation, oscillator2.modulation,
        oscillator1.pan, oscillator2.pan, oscillator3.pan, oscillator4.pan,
        oscillator1.level, oscillator2.level, oscillator3.level, oscillator4.level,
        drive.gain,
        oscillator4.cutoff,
        filter.cutoff,
        filter.resonance, filter.gain, filter.mix,
        envelope1Params.level, envelope2Params.level,
        lfo1.pulsewidth, lfo2.pulsewidth,
        lfo1.frequency, lfo2.frequency,
        lfo1.level, lfo2.level
    };

    for (int i = 0; i < numSmoothedValues; ++i)
    {
        smoothedSource[i] = sources[i];
        smoothedIsCutoff[i] = (i == smoothedNoiseCutoff || i == smoothedFilterCutoff);
        smoothed[i].setCurrentAndTargetValue (targetValueOf (i));
    }

    const ModulationDepths* depthGroups[numSources] = { &velocity, &aftertouch, &controller1, &controller2,
                                                        &envelope1Params, &envelope2Params, &lfo1, &lfo2 };

    for (int s = 0; s < numSources; ++s)
        for (int d = 0; d < numDestinations; ++d)
            depthParameters[s][d] = depthGroups[s]->getDepth (d);

    envelopeParameters[0] = &envelope1Params;
    envelopeParameters[1] = &envelope2Params;
    envelopes[0] = &envelope1;
    envelopes[1] = &envelope2;
    lfoParameters[0] = &lfo1;
    lfoParameters[1] = &lfo2;

    // The amplitude type is chosen by its item text; the list never changes,
    // so the text's index stands for it.
    for (int i = 0; i < 2; ++i)
        lfoZeroToOneIndex[i] = lfoParameters[i]->amplitudeType->choices.indexOf ("0 to 1");
}

Voice::~Voice() = default;

//==============================================================================
bool Voice::canPlaySound (SynthesiserSound* sound)
{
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
    const auto frequency = (float) juce::MidiMessage::getMidiNoteInHertz (midiNoteNumber, 440.0);
    phaseIncrement = rate > 0.0f ? frequency * twoPi / rate : 0.0f;
    noteNumber = (float) midiNoteNumber;

    // Velocity levels: the render moves from the level kept at the last stop
    // to the new one.
    for (int i = 0; i < 2; ++i)
    {
        const float s = envelopeParameters[i]->sensitivity->get();
        const float level = (1.0f - s) + s * velocity;
        envelopeVelocityDelta[i] = level - envelopeReleasedLevel[i];
        envelopeVelocityLevel[i] = level;
    }

    velocityValue = velocity;
    setPitchBendFromWheel (currentPitchWheelPosition);

    controller1Value = currentControllerNumber == controller1Parameters.ccNumber->get()
                           ? (float) currentControllerValue * 0.0078125f : 0.0f;
    controller2Value = currentControllerNumber == controller2Parameters.ccNumber->get()
                           ? (float) currentControllerValue * 0.0078125f : 0.0f;

    // Glide time.
    double time = glideParameters.time->get();

    if (time > 0.0 && time < 0.05)
        time = 0.0;

    const auto mode = glideParameters.mode->getCurrentChoiceName();

    if (mode == "Always")
    {
        if (glideArmed)
            glideTime = (float) time;
        else
            glideArmed = true;
    }
    else if (mode == "Legato")
    {
        glideTime = numberOfPressedKeys < 2 ? 0.0f : (float) time;
    }

    // Unison start offsets, in cycles within [1 - Randomize, 1).
    unisonGenerator.seed (useFixedUnisonSeed ? fixedUnisonSeed : (std::uint32_t) randomDevice());

    for (int n = 0; n < numToneOscillators; ++n)
    {
        const auto& osc = tone[n];

        if (! isOn (osc.power))
            continue;

        const float w = osc.unisonRandomize->get() * 0.5f;
        const auto lo = (float) (0.5 - (double) w);
        const float hi = w + 0.5f;
        std::uniform_real_distribution<float> draw (lo, hi);

        for (int i = 0; i < unisonVoiceCount (n); ++i)
        {
            const float d = draw (unisonGenerator);
            unisonStartOffsets[n][i] = (float) ((double) d + (0.5 - (double) w));
        }
    }

    // Envelopes: a monophonic legato line keeps the envelopes of its first note.
    if (isOn (voicingParameters.monophonic) && isOn (voicingParameters.legato))
    {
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

    for (int i = 0; i < 2; ++i)
    {
        lfoResetPending[i] = true;
        lfoFadeIn[i] = 0.0f;
    }
}

void Voice::stopNote (float /*velocity*/, bool allowTailOff)
{
    VELMORA_DEBUG_LINE ("[stopNote] allowTailOff: " << (allowTailOff ? 1 : 0));

    for (int i = 0; i < 2; ++i)
        envelopeReleasedLevel[i] = envelopeVelocityLevel[i];

    if (allowTailOff)
    {
        envelope1.noteOff();
        envelope2.noteOff();
        legatoHeld = false;
    }
    else
    {
        if (! isOn (voicingParameters.legato))
            for (auto* envelope : envelopes)
                if (envelope->isActive())
                    envelope->noteOff();

        clearCurrentNote();
    }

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
    aftertouchValue = (float) newChannelPressureValue * 0.0078125f;
}

void Voice::setPitchBendFromWheel (int wheelPosition) noexcept
{
    const auto u = (float) ((double) (float) wheelPosition * (1.0 / 8192.0) - 1.0);
    pitchBend = u >= 0.0f ? u * pitchwheelParameters.pbPlus->get()
                          : (-u) * pitchwheelParameters.pbMinus->get();
}

int Voice::unisonVoiceCount (int n) const noexcept
{
    return juce::jlimit (0, maxUnisonEntries, tone[n].unisonVoices->get());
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

inline void Voice::addSource (int source, float value) noexcept
{
    const int count = numActive[source];
    const float* row = depths[source];

    if (count >= denseSourceThreshold)
    {
        // Most destinations in use: one pass over all of them, on vectors.
        if (VectorPath::useAvx2())
            addIntoAllSumsAvx2 (modulationSums, row, activeMasks[source], value);
        else
            addIntoAllSumsBaseline (modulationSums, row, activeMasks[source], value);

        return;
    }

    const std::uint8_t* list = activeDestinations[source];

    for (int i = 0; i < count; ++i)
    {
        const int d = list[i];
        modulationSums[d] += row[d] * value;
    }
}

//==============================================================================
float Voice::renderEnvelopeSource (int i) noexcept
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

inline void Voice::renderLfoSource (int i, double rate) noexcept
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
    float step = 0.0f;

    // The steps of the phase and the fade-in are quotients of the rate, the
    // frequency (or tempo and note value) and the fade-in time; each is kept
    // for as long as the values it comes from stay the same.
    auto& memo = lfoStepMemo[i];
    const auto rateKey = bitsOf (rate);
    const auto frequencyKey = bitsOf (frequency);
    const auto fadeInKey = bitsOf (fadeInTime);

    if (synchronised)
    {
        // The note value of the rate, as syncStepFromPosition gives it.
        if (! isInNoteValueRateBand ((double) frequency, memo.band))
            memo.band = noteValueRateBand ((double) frequency);

        step = syncStepOfRateBand (memo.band);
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
    }
    else
    {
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
    }

    phase += memo.phaseStep;
    fadeIn += memo.fadeStep;

    const float width = juce::jlimit (0.0f, 1.0f, smoothed[smoothedLfoPulsewidth + i].getNextValue() + 0.01f * pulsewidthSum);
    pulsewidthSum = 0.0f;

    const int waveform = p.waveform->getIndex();
    float b;

    if (waveform == 5)
    {
        b = waveforms.sampleAndHold (phase);

        // Slew towards the previous sample's random value. The one-pole's
        // coefficient is held at 1: above it the held value would overshoot.
        const float slewTime = synchronised
                                   ? step * 6283.1855f * width / HostTempo::get()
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
        b = held;
    }
    else
    {
        // Skew: the first `width` of the cycle plays the first half of the waveform.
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
            case 1:  b = waveforms.triangle (shapedPhase); break;
            case 2:  b = waveforms.rampUp (shapedPhase); break;
            case 3:  b = waveforms.rampDown (shapedPhase); break;
            case 4:  b = waveforms.square (shapedPhase); break;
            default: b = waveforms.sine (shapedPhase); break;
        }
    }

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

//==============================================================================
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

    const double centre = voices * 0.5 - 0.5;
    const float detuneStep = 1.0f / (float) (voices - 1);

    for (int v = 0; v < voices; ++v)
    {
        osc.detune[v] = spread * (float) v * detuneStep - spread * 0.5f;

        double d = std::abs ((double) v - centre) / centre;

        if ((voices % 2) == 1 && v >= voices / 2)
            d = -d;

        if ((v % 2) == 1)
            d = -d;

        const double s = d * 0.5;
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
            case 2:
                o = (float) ((double) a * syncRatio);
                if (o > 1.0f)
                    o = std::fmod (o, 1.0f);
                break;
            case 3:  o = pulsewidthShape (a, shape); break;
            default: o = a; break;
        }

        if (phaseModulated)
        {
            o = (float) ((double) o + ((double) modulator * 0.5 + 0.5) * phaseModulationDepth);

            if (o > 1.0f)
                o = std::fmod (o, 1.0f);
        }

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
    const float* targets = osc.targets + 1;
    float glided[maxUnisonEntries];
    float values[maxUnisonEntries];

    // Glide: voice v steps from the increment of voice v - 1 towards the
    // target of voice v - 1 (for voice 0, from and to what the last voice of
    // the previous sample left). Without glide that is the target itself.
    const float* increments = osc.targets;

    if (! glideJumps)
    {
        float current = glidedIncrements[n];

        for (int v = 0; v < numVoices; ++v)
        {
            current = (osc.targets[v] - current) * twoPi / glideDenominator + current;
            glided[v] = current;
        }

        increments = glided;
    }

    glidedIncrements[n] = increments[numVoices - 1];
    glideTargets[n] = targets[numVoices - 1];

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
            {
                float o = (float) ((double) values[v] * syncRatio);

                if (o > 1.0f)
                    o = std::fmod (o, 1.0f);

                values[v] = o;
            }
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
        {
            float o = (float) ((double) values[v] + offset);

            if (o > 1.0f)
                o = std::fmod (o, 1.0f);

            values[v] = o;
        }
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

Voice::Stereo Voice::renderNoiseOscillator() noexcept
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

void Voice::renderFilter (Stereo& toFilter, int numChannels) noexcept
{
    const auto out = multiModeFilter.process (toFilter.left, toFilter.right, numChannels, filterParameters, voicingParameters,
                                     smoothed[smoothedFilterCutoff], smoothed[smoothedResonance],
                                     smoothed[smoothedFilterGain], smoothed[smoothedFilterMix],
                                     modulationSums, noteNumber, pitchBend, getSampleRate());
    toFilter = { out.left, out.right };
}

//==============================================================================
void Voice::endVoice() noexcept
{
    clearCurrentNote();
    phaseIncrement = 0.0f;

    for (int n = 0; n < numToneOscillators; ++n)
        std::fill (unisonPhases[n], unisonPhases[n] + unisonVoiceCount (n), 0.0f);
}

void Voice::renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples)
{
    const double rate = getSampleRate();
    rearmSmoothing (rate);

    if (phaseIncrement == 0.0f || numSamples <= 0)
    {
        // A note started without a usable rate stays silent (see startNote),
        // and nothing can run its release down: once released, or with
        // envelope 1 off, it ends, so that its voice is free again.
        if (numSamples > 0 && isVoiceActive()
            && (envelope1.isReleasing() || envelope1.isIdle() || ! isOn (envelope1Parameters.power)))
        {
            envelope1.reset();
            envelopeVelocityDelta[0] = 0.0f;
            endVoice();
        }

        return;
    }

    // The depth tables serve only the samples below.
    buildDepthTables();
    const bool anyFixedSourceActive = numActive[velocitySource] + numActive[aftertouchSource]
                                    + numActive[controller1Source] + numActive[controller2Source] > 0;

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

    bool filterHeld;

    {
        using namespace ModulationDestination;
        filterHeld = settingsHeld (smoothedFilterCutoff, filterCutoff) && settingsHeld (smoothedResonance, filterResonance)
                  && settingsHeld (smoothedFilterGain, filterGain) && settingsHeld (smoothedFilterMix, filterMix);
        multiModeFilter.beginCall (filterHeld);
    }

    const auto rateF = (float) rate;
    const int numChannels = outputBuffer.getNumChannels();

    // The switches and times the samples below read, once for the call.
    for (int n = 0; n < numToneOscillators; ++n)
        planToneOscillator (n, rateF);

    for (int i = 0; i < 2; ++i)
    {
        auto& p = *envelopeParameters[i];
        auto& call = envelopeCall[i];
        call.on = isOn (p.power);

        auto seconds = [] (const juce::AudioParameterFloat* ms)
        {
            return juce::jlimit (0.0f, 50.0f, (float) ((double) ms->get() * 0.001));
        };

        call.attack = seconds (p.attack);
        call.decay = seconds (p.decay);
        call.sustain = juce::jlimit (0.0f, 1.0f, p.sustain->get());
        call.release = seconds (p.release);

        // The times act from the envelope's next step, the first of which
        // comes after this call's first sample.
        if (call.on)
            envelopes[i]->setParameters (call.attack, call.decay, call.sustain, call.release);
        else
            envelopes[i]->reset();

        lfoOnThisCall[i] = isOn (lfoParameters[i]->power);
    }

    noiseOnThisCall = isOn (oscillator4Parameters.power);

    // A stage that is off clears its sums unread every sample. Sums that are
    // zero and that no source adds into stay zero without it.
    {
        using namespace ModulationDestination;
        auto quiet = [this] (int first, int count)
        {
            for (int d = first; d < first + count; ++d)
                if (! sumQuiet (d))
                    return false;

            return true;
        };

        offSumsToClear.lfo[0] = ! quiet (lfo1Pulsewidth, 3);
        offSumsToClear.lfo[1] = ! quiet (lfo2Pulsewidth, 3);
        offSumsToClear.envelope[0] = ! quiet (envelope1Level, 1);
        offSumsToClear.envelope[1] = ! quiet (envelope2Level, 1);
        offSumsToClear.noise = ! quiet (oscillator4Cutoff, 3);
    }

    // The phases that may need wrapping in this call: those of the
    // oscillators and LFOs that run, and those an earlier call left above
    // 2 pi (nothing else moves a phase).
    int toWrap[numToneOscillators], numToWrap = 0;

    for (int n = 0; n < numToneOscillators; ++n)
        if (tone[n].call.on || phasesToCheck[n] > 0)
            toWrap[numToWrap++] = n;

    const bool lfoToWrap[2] = { lfoOnThisCall[0] || ! (lfoPhase[0] <= twoPi),
                                lfoOnThisCall[1] || ! (lfoPhase[1] <= twoPi) };

    // The drive's gain, and so its factor, hold for the call while its
    // smoothed value rests and its sum stays zero.
    const bool driveHeld = settingsHeld (smoothedDriveGain, ModulationDestination::driveGain);
    bool driveFactorValid = false;

    // At least one sample follows, so the buffer is written: it is no longer clear.
    float* const outputLeft = numChannels > 0 ? outputBuffer.getWritePointer (0) : nullptr;
    float* const outputRight = numChannels > 1 ? outputBuffer.getWritePointer (1) : nullptr;
    const bool routed[4] = { isOn (filterParameters.oscillator1), isOn (filterParameters.oscillator2),
                             isOn (filterParameters.oscillator3), isOn (filterParameters.oscillator4) };

    // The oscillators that are on, in order, to the filter or past it. One
    // that is off gives +0, and adding +0 to a side's sum (which starts at
    // +0 and so is never -0) leaves it as it was: only these are added.
    int toFilterSources[4], bypassSources[4];
    int numToFilterSources = 0, numBypassSources = 0;

    for (int n = 0; n < 4; ++n)
    {
        if (n < numToneOscillators ? ! tone[n].call.on : ! noiseOnThisCall)
            continue;

        if (routed[n])
            toFilterSources[numToFilterSources++] = n;
        else
            bypassSources[numBypassSources++] = n;
    }
    const bool backward = isOn (driveParameters.backward);

    // The filter, the drive after it and the output of a sample. While the
    // filter's settings hold for the call it depends on nothing that the
    // other stages compute later, so it runs over a run of samples after
    // them, free of their work between its steps.
    struct Pending
    {
        float filterLeft[deferredRunLength], filterRight[deferredRunLength];
        Stereo bypass[deferredRunLength];
        float factor[deferredRunLength], amplitude[deferredRunLength];
    };

    // The drive: every signal clipped once, in this order.
    // With nothing routed past the filter the bypass pair is +0, and a
    // factor that is not NaN (it lies within 1 .. 15.85 then) keeps it +0
    // through the clipper: only the filter's pair needs clipping.
    const bool bypassSilent = numBypassSources == 0;

    auto drivePairs = [bypassSilent] (Stereo& toFilter, Stereo& bypass, float factor)
    {
        if (bypassSilent && ! std::isnan (factor))
        {
            toFilter.left = clip (toFilter.left * factor);
            toFilter.right = clip (toFilter.right * factor);
            return;
        }

        bypass.left = clip (bypass.left * factor);
        toFilter.left = clip (toFilter.left * factor);
        bypass.right = clip (bypass.right * factor);
        toFilter.right = clip (toFilter.right * factor);
    };

    Pending pending;
    int numPending = 0, firstPendingIndex = startSample;

    // Everything after the filter: the drive behind it, and the output under
    // envelope 1. The voice is stereo: further channels get nothing.
    auto finishFiltered = [&] (Stereo toFilter, Stereo bypass, float factor, float amplitude, int sampleIndex)
    {
        if (backward)
            drivePairs (toFilter, bypass, factor);

        if (numChannels > 1)
            outputRight[sampleIndex] += (toFilter.right + bypass.right) * amplitude;

        if (numChannels > 0)
            outputLeft[sampleIndex] += (toFilter.left + bypass.left) * amplitude;
    };

    auto finishSample = [&] (Stereo toFilter, Stereo bypass, float factor, float amplitude, int sampleIndex)
    {
        renderFilter (toFilter, numChannels);
        finishFiltered (toFilter, bypass, factor, amplitude, sampleIndex);
    };

    auto finishPending = [&]
    {
        const MultiModeFilter::RunInputs inputs { filterParameters, voicingParameters, smoothed[smoothedFilterCutoff],
                                                  smoothed[smoothedResonance], smoothed[smoothedFilterGain],
                                                  smoothed[smoothedFilterMix], modulationSums, noteNumber, pitchBend,
                                                  rate };
        multiModeFilter.processRun (pending.filterLeft, pending.filterRight, numPending, numChannels, inputs);

        for (int i = 0; i < numPending; ++i)
            finishFiltered ({ pending.filterLeft[i], pending.filterRight[i] }, pending.bypass[i], pending.factor[i],
                            pending.amplitude[i], firstPendingIndex + i);

        numPending = 0;
    };

    for (int sampleIndex = startSample; sampleIndex < startSample + numSamples; ++sampleIndex)
    {
        // Modulation sources.
        if (anyFixedSourceActive)
        {
            addSource (velocitySource, velocityValue);
            addSource (aftertouchSource, aftertouchValue);
            addSource (controller1Source, controller1Value);
            addSource (controller2Source, controller2Value);
        }

        const float amplitude = renderEnvelopeSource (0);
        renderEnvelopeSource (1);
        renderLfoSource (0, rate);
        renderLfoSource (1, rate);

        // Oscillators.
        // Oscillators. One that is off gives (0, 0) and clears its sums
        // unread, so that no modulation piles up while it is off.
        Stereo oscillators[4];

        for (int n = 0; n < numToneOscillators; ++n)
        {
            const auto& osc = tone[n];

            if (osc.call.on)
            {
                oscillators[n] = renderToneOscillator (n);
            }
            else if (! osc.sumsQuietThisCall)
            {
                modulationSums[osc.transposeSum] = modulationSums[osc.phaseSum] = 0.0f;
                modulationSums[osc.panSum] = modulationSums[osc.levelSum] = 0.0f;

                if (osc.shapeSum >= 0)
                    modulationSums[osc.shapeSum] = modulationSums[osc.modulationSum] = 0.0f;
            }
        }

        oscillators[3] = renderNoiseOscillator();

        // Drive factor and routing.
        if (! driveFactorValid)
        {
            auto& driveSum = modulationSums[ModulationDestination::driveGain];
            const float gain = (float) ((double) driveSum * 0.24) + smoothed[smoothedDriveGain].getNextValue();
            driveSum = 0.0f;

            if (gain != lastDriveGain)
            {
                lastDriveGain = gain;
                lastDriveFactor = driveFactor (gain);
            }

            driveFactorValid = driveHeld;
        }

        const float factor = lastDriveFactor;

        Stereo toFilter, bypass;

        for (int i = 0; i < numToFilterSources; ++i)
        {
            const auto& source = oscillators[toFilterSources[i]];
            toFilter.left = toFilter.left + source.left;
            toFilter.right = toFilter.right + source.right;
        }

        for (int i = 0; i < numBypassSources; ++i)
        {
            const auto& source = oscillators[bypassSources[i]];
            bypass.left = bypass.left + source.left;
            bypass.right = bypass.right + source.right;
        }

        if (! backward)
            drivePairs (toFilter, bypass, factor);

        if (filterHeld)
        {
            if (numPending == 0)
                firstPendingIndex = sampleIndex;

            pending.filterLeft[numPending] = toFilter.left;
            pending.filterRight[numPending] = toFilter.right;
            pending.bypass[numPending] = bypass;
            pending.factor[numPending] = factor;
            pending.amplitude[numPending] = amplitude;
            ++numPending;

            if (numPending == deferredRunLength)
                finishPending();
        }
        else
        {
            finishSample (toFilter, bypass, factor, amplitude, sampleIndex);
        }

        // End of the envelopes and of the voice.
        if (envelope1.isReleasing() && envelope1.getLevel() <= releaseEndLevel)
        {
            envelope1.reset();
            envelopeVelocityDelta[0] = 0.0f;
        }

        if (envelope1.isIdle())
        {
            endVoice();
            finishPending();
            return;
        }

        if (envelope2.isReleasing() && envelope2.getLevel() <= releaseEndLevel)
        {
            envelope2.reset();
            envelopeVelocityDelta[1] = 0.0f;
        }

        for (auto& delta : envelopeVelocityDelta)
            if (std::abs (delta) <= releaseEndLevel)
                delta = 0.0f;

        // Phase wrapping, once per sample. An oscillator none of whose
        // phases lies above 2 pi has nothing to wrap, whatever its count.
        for (int i = 0; i < numToWrap; ++i)
        {
            const int n = toWrap[i];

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
                bool anyAbove = false;

                for (int v = 0; v < phasesToCheck[n]; ++v)
                    anyAbove = anyAbove | (phases[v] > twoPi);

                if (! anyAbove)
                    phasesToCheck[n] = 0;
            }
        }

        for (int i = 0; i < 2; ++i)
        {
            if (! lfoToWrap[i])
                continue;

            auto& phase = lfoPhase[i];

            if (phase > twoPi)
                phase -= twoPi;

            phase = phaseInCycle (phase);
        }

        // Envelope update: the sources read these levels at the next sample.
        for (int i = 0; i < 2; ++i)
            if (envelopeCall[i].on)
                envelopes[i]->process (rateF);
    }

    finishPending();
}
