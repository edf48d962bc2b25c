#pragma once

#include "EnvelopeGenerator.h"
#include "MultiModeFilter.h"
#include "NoiseOscillator.h"
#include "Parameters.h"
#include "Sound.h"
#include "Synthesiser.h"
#include "Waveforms.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <random>

//==============================================================================
// The drive's soft clipper: linear within +-2/3, a quadratic knee (formed
// through padeExp of twice the logarithm) up to +-4/3, then held at +-1.
// NaN passes through unchanged.
float softClip (float x) noexcept;

//==============================================================================
/** The instrument's synthesiser voice: three tone oscillators with unison and
    glide, the noise oscillator, drive, filter, two envelopes, two LFOs and the
    8 x 32 modulation matrix, all read live from the parameter groups.

    The note events only set per-voice values and start or release the
    envelopes; renderNextBlock does the per-sample work and adds the voice's
    stereo output into the synthesiser's buffer.

    One class in several files: Voice.cpp holds construction, the note events,
    the end of a voice and the render frame; VoiceModulation.cpp the smoothing,
    the depth tables, the envelope and LFO sources and the matrix sums;
    VoiceOscillators.cpp the tone oscillators, their unison paths, noise and
    the filter run. The steps that the render loop keeps inline are in
    VoiceSampleSteps.h.
*/
class Voice : public SynthesiserVoice
{
public:
    Voice (Oscillator1Parameters& oscillator1,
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
           Controller2Parameters& controller2);

    ~Voice() override;

    bool canPlaySound (SynthesiserSound* sound) override;

    void startNote (int midiNoteNumber, float velocity, SynthesiserSound* sound,
                    int currentPitchWheelPosition, int currentControllerNumber, int currentControllerValue,
                    int numberOfPressedKeys, int previousNote) override;

    void stopNote (float velocity, bool allowTailOff) override;
    void pitchWheelMoved (int pitchWheelValue) override;
    void controllerMoved (int newControllerNumber, int newControllerValue) override;
    void channelPressureChanged (int newChannelPressureValue) override;

    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using SynthesiserVoice::renderNextBlock;

    //==============================================================================
    static constexpr int numToneOscillators = 3;
    static constexpr int maxUnisonEntries = 64;
    static constexpr int numSources = 8;
    static constexpr int numDestinations = ModulationDestination::count;
    static constexpr int numSmoothedValues = 32;

    // Every note normally seeds its unison start offsets from the system's
    // random device. With a fixed seed set, every following note seeds from
    // that value instead (one seed per note either way), so tests can
    // reproduce the offsets.
    void setFixedUnisonSeed (std::uint32_t seed) noexcept     { fixedUnisonSeed = seed; useFixedUnisonSeed = true; }
    void clearFixedUnisonSeed() noexcept                      { useFixedUnisonSeed = false; }

    // Test seam: restarts the voice's noise generators from a fixed seed, so
    // that renders with the noise oscillator repeat exactly.
    void setNoiseSeed (juce::int64 seed) noexcept             { noiseOscillator.setSeed (seed); waveforms.setNoiseSeed (seed); }

    // Read-only views of per-voice state that the sound does not show directly.
    float getPhaseIncrement() const noexcept                  { return phaseIncrement; }
    float getPitchBend() const noexcept                       { return pitchBend; }
    float getGlideTime() const noexcept                       { return glideTime; }
    float getUnisonStartOffset (int oscillator, int unisonVoice) const noexcept
    {
        return unisonStartOffsets[oscillator][unisonVoice];
    }
    bool isLegatoHeld() const noexcept                        { return legatoHeld; }
    const EnvelopeGenerator& getEnvelope (int index) const noexcept { return index == 0 ? envelope1 : envelope2; }

private:
    //==============================================================================
    // Index of each smoothed value in `smoothed`, in declaration order.
    enum SmoothedIndex
    {
        smoothedTranspose = 0,              // [3] oscillators 1-3
        smoothedPhase = 3,                  // [3]
        smoothedShape = 6,                  // [2] oscillators 1-2
        smoothedModulation = 8,             // [2]
        smoothedPan = 10,                   // [4] oscillators 1-4
        smoothedLevel = 14,                 // [4]
        smoothedDriveGain = 18,
        smoothedNoiseCutoff = 19,           // as a note number
        smoothedFilterCutoff = 20,          // as a note number
        smoothedResonance = 21,
        smoothedFilterGain = 22,
        smoothedFilterMix = 23,
        smoothedEnvelopeLevel = 24,         // [2]
        smoothedLfoPulsewidth = 26,         // [2]
        smoothedLfoFrequency = 28,          // [2]
        smoothedLfoLevel = 30               // [2]
    };

    // A tone oscillator's settings of one sample: smoothed value plus
    // modulation, each held in its range.
    struct ToneSettings
    {
        float transpose = 0.0f, phaseOffset = 0.0f, shape = 0.0f, modulation = 0.0f, pan = 0.0f, level = 0.0f;
    };

    // What the unison voices of a tone oscillator need for a sample besides
    // the oscillator and its voice count.
    struct UnisonSettings
    {
        bool glideJumps;
        float glideDenominator, phaseOffset;
        int shaper;
        float shape, bend;
        double syncRatio;
        bool phaseModulated, ringModulated;
        float modulator, modulation;
        double phaseModulationDepth;
        int waveform;
        float weightLeft, weightRight;
    };

    // What a tone oscillator reads: its settings, its smoothed values and its
    // modulation sums. Oscillator 3 has no waveshaper and no modulator.
    struct ToneOscillator
    {
        // Set at the start of a render call when every smoothed value of the
        // oscillator is at rest and none of its sums can change: its settings
        // (and what they give) then hold for the whole call.
        bool heldThisCall = false;
        bool sumsQuietThisCall = false;   // none of its sums can be other than zero in this call

        struct Held
        {
            bool valid = false;   // settings of an earlier sample of this call, still good
            ToneSettings settings;
            UnisonSettings stage {};   // what they give (the modulator's output is read afresh)
        } held;

        juce::AudioParameterBool* power = nullptr;
        juce::AudioParameterChoice* waveform = nullptr;
        juce::AudioParameterChoice* waveshaper = nullptr;
        juce::AudioParameterChoice* modulator = nullptr;
        juce::AudioParameterInt* unisonVoices = nullptr;
        juce::AudioParameterFloat* unisonRandomize = nullptr;
        juce::AudioParameterFloat* unisonWidth = nullptr;
        juce::AudioParameterFloat* unisonDetune = nullptr;
        juce::AudioParameterBool* glide = nullptr;

        int transposeSmoother = 0, phaseSmoother = 0, shapeSmoother = -1, modulationSmoother = -1,
            panSmoother = 0, levelSmoother = 0;
        int transposeSum = 0, phaseSum = 0, shapeSum = -1, modulationSum = -1, panSum = 0, levelSum = 0;

        int partner = 0;   // the oscillator that modulator entries 1 and 3 name

        // What its parameters give for the whole render call (they are read
        // once per call, like the depth tables).
        struct CallPlan
        {
            bool on = false;
            int numVoices = 0;   // its unison voice count, on or off
            int shaper = 0, waveform = 0;
            int modulatorSource = -1;   // the oscillator whose output modulates this one, or -1
            bool phaseModulated = false, ringModulated = false;
            bool glideJumps = true;
            float glideDenominator = 0.0f, voicingTranspose = 0.0f;
        } call;

        // The unison layout (detune per voice, side gains) depends only on
        // the voice count, the detune spread and the width; it is rebuilt when
        // one of them changes.
        int layoutVoices = -1;
        float layoutSpread = 0.0f, layoutWidth = 0.0f;
        int layoutGeneration = 0;   // counts the rebuilds

        // The unison arrays are worked eight floats at a time: aligned to
        // 32 bytes, they stay so in every oscillator, whatever the members
        // before them add up to.
        alignas (32) float detune[maxUnisonEntries] {};
        alignas (32) float gainL[maxUnisonEntries] {};
        alignas (32) float gainR[maxUnisonEntries] {};

        // The unison target increments of the last sample (from entry 1 on;
        // entry 0 is free for the target carried over from the sample
        // before) and what they were made from (bit patterns of the
        // transpose, the pitch bend, the voicing transpose and the played
        // increment).
        bool targetsValid = false;
        int targetsVoices = 0, targetsLayout = 0;
        std::uint32_t transposeKey = 0, bendKey = 0, voicingTransposeKey = 0, incrementKey = 0;
        alignas (32) float targets[maxUnisonEntries + 1] {};
    };

    struct Stereo
    {
        float left = 0.0f, right = 0.0f;
    };

    // Modulation sources, in the order they add into the sums.
    enum Source { velocitySource, aftertouchSource, controller1Source, controller2Source,
                  envelope1Source, envelope2Source, lfo1Source, lfo2Source };

    // Samples whose filter stage waits while the other stages run ahead.
    static constexpr int deferredRunLength = 32;

    // From this many unison voices on, an oscillator renders them stage by
    // stage on vectors rather than one voice after the other.
    static constexpr int minimumVoicesForVectors = 4;

    // From this many destinations on, a source adds into all of them in one
    // vector pass instead of walking its list.
    static constexpr int denseSourceThreshold = 10;

    static bool isOn (const juce::AudioParameterBool* p) noexcept    { return p->get(); }

    static constexpr float releaseEndLevel = 0.005f;
    static constexpr float velocityDeltaDecay = 0.99f;

    // What a render call works out before its first sample and its samples
    // read, with the samples whose filter stage waits.
    struct RenderCall
    {
        double rate = 0.0;
        float rateF = 0.0f;
        int numChannels = 0;
        float* outputLeft = nullptr;
        float* outputRight = nullptr;

        bool anyFixedSourceActive = false;   // velocity, aftertouch or a controller has a depth
        bool filterHeld = false;             // the filter's settings hold for the call
        bool driveHeld = false;              // the drive's gain holds for the call
        bool driveFactorValid = false;
        bool backward = false;               // the drive sits behind the filter
        bool bypassSilent = false;           // nothing is routed past the filter

        // The phases that may need wrapping in this call.
        int toWrap[numToneOscillators] {};
        int numToWrap = 0;
        bool lfoToWrap[2] {};

        // The oscillators that are on, in order, to the filter or past it.
        int toFilterSources[4] {}, bypassSources[4] {};
        int numToFilterSources = 0, numBypassSources = 0;

        // The filter, the drive after it and the output of a sample. While the
        // filter's settings hold for the call it depends on nothing that the
        // other stages compute later, so it runs over a run of samples after
        // them, free of their work between its steps.
        struct Pending
        {
            float filterLeft[deferredRunLength], filterRight[deferredRunLength];
            Stereo bypass[deferredRunLength];
            float factor[deferredRunLength], amplitude[deferredRunLength];
        } pending;

        int numPending = 0, firstPendingIndex = 0;
    };

    //==============================================================================
    // Construction: which parameter each tone oscillator, smoothed value and
    // depth reads.
    void connectToneOscillators();
    void connectSmoothedValues();
    void connectModulationDepths();

    // The render call: set up once, then sample by sample.
    void endSilentNote (int numSamples) noexcept;
    void beginRenderCall (RenderCall& call, juce::AudioBuffer<float>& outputBuffer, double rate) noexcept;
    bool markFilterHeld() noexcept;
    void planPhaseWrapping (RenderCall& call) const noexcept;
    void planOutput (RenderCall& call, juce::AudioBuffer<float>& outputBuffer) const noexcept;
    bool renderSample (RenderCall& call, int sampleIndex) noexcept;   // false once the voice has ended
    float driveFactorOfSample (RenderCall& call) noexcept;
    void drivePairs (const RenderCall& call, Stereo& toFilter, Stereo& bypass, float factor) const noexcept;
    void filterSample (RenderCall& call, Stereo toFilter, Stereo bypass, float factor, float amplitude,
                       int sampleIndex) noexcept;
    void finishFiltered (const RenderCall& call, Stereo toFilter, Stereo bypass, float factor, float amplitude,
                         int sampleIndex) const noexcept;
    void finishPending (RenderCall& call) noexcept;
    bool settleEnvelopes() noexcept;   // false once envelope 1 is idle
    void resetEnvelope (int index) noexcept;
    void wrapOscillatorPhases (const RenderCall& call) noexcept;
    void wrapLfoPhases (const RenderCall& call) noexcept;
    void advanceEnvelopes (float rate) noexcept;

    //==============================================================================
    void rearmSmoothing (double rate);
    void buildDepthTables();
    void addSource (int source, float value) noexcept;

    // True when the smoothed value and the modulation sum of a destination
    // are known to hold still for the rest of this render call.
    bool settingsHeld (int smootherIndex, int destination) const noexcept;
    bool sumQuiet (int destination) const noexcept;   // the sum is zero and stays zero for this call
    bool sumsQuiet (int firstDestination, int count) const noexcept;

    void planModulationSources() noexcept;   // the envelopes' and LFOs' switches and times
    void markOffSumsToClear() noexcept;
    float renderModulationSources (bool fixedSourcesActive, double rate) noexcept;   // envelope 1's value
    float renderEnvelopeSource (int index) noexcept;
    void renderLfoSource (int index, double rate) noexcept;
    void renderRunningLfo (int index, double rate) noexcept;   // for an LFO that is on
    float updateLfoSteps (int index, double rate, float frequency, bool synchronised, float fadeInTime) noexcept;
    float lfoWaveValue (int index, float width, bool synchronised, float step, float frequency, double rate) noexcept;
    float sampleAndHoldValue (int index, float width, bool synchronised, float step, float frequency,
                              double rate) noexcept;

    void markHeldToneSettings() noexcept;
    void planToneOscillator (int n, float rateF) noexcept;
    void renderOscillators (Stereo* outputs) noexcept;   // all four, for one sample
    void clearToneSums (const ToneOscillator& osc) noexcept;
    ToneSettings readToneSettings (ToneOscillator& osc) noexcept;
    Stereo renderToneOscillator (int n) noexcept;   // for an oscillator that is on
    void prepareUnisonSettings (int n) noexcept;
    Stereo renderUnisonVoices (int n, int numVoices, const UnisonSettings& settings) noexcept;
    // Many unison voices, stage by stage on vectors; the AVX2 version is the
    // same code compiled for AVX2.
    Stereo renderUnisonVoicesInStages (int n, int numVoices, const UnisonSettings& settings) noexcept;
    Stereo renderUnisonVoicesInStagesAvx2 (int n, int numVoices, const UnisonSettings& settings) noexcept;
    Stereo renderUnisonVoicesInStagesBody (int n, int numVoices, const UnisonSettings& settings) noexcept;
    const float* glideUnisonIncrements (int n, int numVoices, const UnisonSettings& settings, float* glided) noexcept;

    Stereo renderNoiseOscillator() noexcept;
    void renderFilter (Stereo& toFilter, int numChannels) noexcept;
    void renderFilterRun (float* left, float* right, int count, int numChannels, double rate) noexcept;

    // What the filter reads besides its pair, for one sample or a run of them.
    MultiModeFilter::RunInputs filterInputs (double rate) noexcept
    {
        return { filterParameters, voicingParameters, smoothed[smoothedFilterCutoff], smoothed[smoothedResonance],
                 smoothed[smoothedFilterGain], smoothed[smoothedFilterMix], modulationSums, noteNumber, pitchBend, rate };
    }

    void updateUnisonLayout (ToneOscillator& osc, int voices, float spread, float width) noexcept;
    float targetValueOf (int smootherIndex) const noexcept;
    void setPitchBendFromWheel (int wheelPosition) noexcept;
    void endVoice() noexcept;
    int unisonVoiceCount (int n) const noexcept;

    //==============================================================================
    Oscillator1Parameters& oscillator1Parameters;
    Oscillator2Parameters& oscillator2Parameters;
    Oscillator3Parameters& oscillator3Parameters;
    Oscillator4Parameters& oscillator4Parameters;
    DriveParameters& driveParameters;
    FilterParameters& filterParameters;
    Envelope1Parameters& envelope1Parameters;
    Envelope2Parameters& envelope2Parameters;
    LFO1Parameters& lfo1Parameters;
    LFO2Parameters& lfo2Parameters;
    GlideParameters& glideParameters;
    VoicingParameters& voicingParameters;
    UnisonParameters& unisonParameters;
    PitchwheelParameters& pitchwheelParameters;
    VelocityParameters& velocityParameters;
    AftertouchParameters& aftertouchParameters;
    Controller1Parameters& controller1Parameters;
    Controller2Parameters& controller2Parameters;

    Waveforms waveforms;
    NoiseOscillator noiseOscillator;
    MultiModeFilter multiModeFilter;
    EnvelopeGenerator envelope1 { 0.0f, 0.0f, 0.0f, 0.0f };
    EnvelopeGenerator envelope2 { 0.0f, 0.0f, 0.0f, 0.0f };

    bool legatoHeld = false;
    bool lfoResetPending[2] { false, false };
    bool glideArmed = false;
    float noteNumber = 0.0f;
    float lfoFadeIn[2] { 0.0f, 0.0f };
    float envelopeVelocityLevel[2] { 0.0f, 0.0f };
    float envelopeVelocityDelta[2] { 0.0f, 0.0f };
    float envelopeReleasedLevel[2] { 0.0f, 0.0f };
    float lfoPhase[2] { 0.0f, 0.0f };
    float phaseIncrement = 0.0f;
    float oscillatorOutputs[numToneOscillators] {};
    float unisonPhases[numToneOscillators][maxUnisonEntries] {};
    int phasesToCheck[numToneOscillators] {};   // no phase from this index on lies above 2 pi
    float glideTargets[numToneOscillators] {};
    float glidedIncrements[numToneOscillators] {};
    float unisonStartOffsets[numToneOscillators][maxUnisonEntries] {};
    float glideTime = 0.0f;
    float pitchBend = 0.0f;
    float aftertouchValue = 0.0f;
    float velocityValue = 0.0f;
    float controller1Value = 0.0f;
    float controller2Value = 0.0f;
    float modulationSums[numDestinations] {};
    float lfoHeldRaw[2] { 0.0f, 0.0f };
    float lfoHeldOutput[2] { 0.0f, 0.0f };

    // Per LFO: its rate band, phase step and fade-in step, with the bit
    // patterns of what the steps were worked out from.
    struct LfoStepMemo
    {
        int band = -1;                             // the rate band of the last frequency

        bool phaseValid = false, phaseSynchronised = false;
        std::uint32_t phaseKey = 0;                // the note value, or the frequency
        std::uint64_t phaseTempoKey = 0, phaseRateKey = 0;
        double phaseStep = 0.0;

        bool fadeValid = false, fadeSynchronised = false;
        std::uint32_t fadeKey = 0;                 // the fade-in time
        std::uint64_t fadeTempoKey = 0, fadeRateKey = 0;
        double fadeStep = 0.0;
    };

    LfoStepMemo lfoStepMemo[2];

    // Switches of the envelopes, read once per render call.
    struct EnvelopeCallSettings
    {
        bool on = false;
    };

    EnvelopeCallSettings envelopeCall[2];
    bool lfoOnThisCall[2] { false, false };
    bool noiseOnThisCall = false;

    // Per render call: which stages that are off still have sums to clear.
    struct OffSumsToClear
    {
        bool lfo[2] { true, true }, envelope[2] { true, true }, noise = true;
    } offSumsToClear;

    // The drive factor of the last gain seen (a gain that has not changed
    // gives the same factor without another exponential).
    float lastDriveGain = 0.0f;
    float lastDriveFactor = 1.0f;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoothed[numSmoothedValues];

    // The ramp length and the parameters' bit patterns at the last re-arm.
    int rearmedSteps = -1;
    std::uint32_t rearmedRawBits[numSmoothedValues] {};

    //==============================================================================
    // Lookup tables built once at construction.
    juce::AudioParameterFloat* smoothedSource[numSmoothedValues] {};
    juce::AudioParameterFloat* depthParameters[numSources][numDestinations] {};
    bool smoothedIsCutoff[numSmoothedValues] {};
    EnvelopeParameters* envelopeParameters[2] {};
    EnvelopeGenerator* envelopes[2] {};
    LFOParameters* lfoParameters[2] {};
    int lfoZeroToOneIndex[2] { -1, -1 };
    int glideAlwaysIndex = -1, glideLegatoIndex = -1;
    ToneOscillator tone[numToneOscillators];

    // Per render call: the depths and, per source, its non-zero destinations.
    float depths[numSources][numDestinations] {};
    std::uint8_t activeDestinations[numSources][numDestinations] {};
    std::uint32_t activeMasks[numSources][numDestinations] {};   // all ones where the depth is not zero
    int numActive[numSources] {};

    // Unison start offsets: one generator seeded per note.
    std::random_device randomDevice;
    std::mt19937 unisonGenerator;
    std::uint32_t fixedUnisonSeed = 0;
    bool useFixedUnisonSeed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Voice)
};
