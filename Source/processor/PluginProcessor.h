#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_dsp/juce_dsp.h>

#include "Oscilloscope.h"
#include "Parameters.h"
#include "Synthesiser.h"

#include <atomic>
#include <cstdint>

class Voice;

class VelmoraAudioProcessor : public juce::AudioProcessor
{
public:
    VelmoraAudioProcessor();
    ~VelmoraAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // The host tempo in beats per minute, shared by every instance in the
    // process: 120 until a host reports one (kept by HostTempo).
    static float getHostTempo() noexcept;

    // Stores a tempo reported by a host. Only a finite tempo above 0 and at
    // most 100,000 BPM is kept (anything else would overflow or divide by zero
    // in the synced rates); otherwise the last value stays. True when stored.
    static bool storeHostTempo (double bpm) noexcept;

    // Puts the shared tempo back to 120 (tests share one process).
    static void resetHostTempo() noexcept;

    void setUnisonPage (int index, int page);

    // Brings the voice pool to the size the Voicing parameters ask for: one
    // voice when monophonic, otherwise "Voicing | Voices". Audio thread.
    void updateVoiceCount();

    int getNumVoices() const noexcept { return synth.getNumVoices(); }

    // Test seam: every voice this processor has and every voice it creates
    // from now on takes fixed seeds for its unison start offsets and its
    // noise (the seed plus the voice's creation number), so that whole
    // renders repeat exactly. The product never calls it.
    void setFixedVoiceSeeds (std::uint32_t seed);
    double getSynthesiserSampleRate() const noexcept { return synth.getSampleRate(); }
    int getSynthesiserMonoRetrigger() const noexcept { return synth.getMonoRetrigger(); }

private:
    ChoiceLists choiceLists;

public:
    Oscillator1Parameters oscillator1Parameters;
    Oscillator2Parameters oscillator2Parameters;
    Oscillator3Parameters oscillator3Parameters;
    Oscillator4Parameters oscillator4Parameters;
    DriveParameters driveParameters;
    FilterParameters filterParameters;
    OutputParameters outputParameters;
    Envelope1Parameters envelope1Parameters;
    Envelope2Parameters envelope2Parameters;
    LFO1Parameters lfo1Parameters;
    LFO2Parameters lfo2Parameters;
    GlideParameters glideParameters;
    VoicingParameters voicingParameters;
    UnisonParameters unisonParameters;
    PitchwheelParameters pitchwheelParameters;
    VelocityParameters velocityParameters;
    AftertouchParameters aftertouchParameters;
    Controller1Parameters controller1Parameters;
    Controller2Parameters controller2Parameters;

private:
    Synthesiser synth;
    juce::dsp::Oversampling<float> oversampling { 2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                  false, false };
    juce::dsp::Gain<float> outputGain;

public:
    juce::MidiKeyboardState keyboardState;

    ScopeQueue scopeQueueL;
    ScopeQueue scopeQueueR;

private:
    ScopeCollector scopeCollectorL { scopeQueueL };
    ScopeCollector scopeCollectorR { scopeQueueR };

public:

    // The 19 groups in their fixed order (state is written and read in it).
    std::array<Parameters*, 19> getParameterGroups() noexcept;

private:
    // The Unison panel's page: 0 shows oscillators 1-2, 1 shows 3-4. Read and
    // written from the message thread, the host's state thread and preparation.
    std::atomic<int> unisonDisplayPage { 0 };

    // The host's MIDI moved to the doubled rate: an event at host sample p is
    // handled at sample 2p. Reserved in prepareToPlay so blocks never allocate.
    juce::MidiBuffer doubledMidi;

    // A block's MIDI without its system messages, when it holds any; reserved
    // like doubledMidi.
    juce::MidiBuffer channelMidi;
    int maximumBlockSize = 0;

    juce::MidiBuffer& withoutSystemMessages (juce::MidiBuffer& midi);

    Voice* createVoice();
    void applyFixedVoiceSeeds (Voice& voice);

    bool useFixedVoiceSeeds = false;
    std::uint32_t fixedVoiceSeed = 0, voicesSeeded = 0;
    void renderPiece (juce::AudioBuffer<float>& buffer, const juce::MidiBuffer& midi, int start, int numSamples,
                      bool isLastPiece);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};
