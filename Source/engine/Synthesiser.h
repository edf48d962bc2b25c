#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <vector>

// The instrument's own synthesiser classes. They follow the shape of JUCE's
// synthesiser but live in the global namespace and are unrelated to
// juce::Synthesiser, juce::SynthesiserVoice and juce::SynthesiserSound (the
// project never brings the juce namespace into scope, so the names never meet).
//
// On top of the usual design this synthesiser remembers the last controller
// message of every MIDI channel, counts the keys held down, remembers the
// previous note, keeps the list of held note-ons for the monophonic retrigger,
// and starts a voice with eight arguments.

//==============================================================================
/** What can be played: which notes and which MIDI channels. Shared by
    reference count between the synthesiser's sound list and the voices that
    play it.
*/
class SynthesiserSound : public juce::ReferenceCountedObject
{
public:
    SynthesiserSound();
    ~SynthesiserSound() override;

    virtual bool appliesToNote (int midiNoteNumber) = 0;
    virtual bool appliesToChannel (int midiChannel) = 0;

    using Ptr = juce::ReferenceCountedObjectPtr<SynthesiserSound>;

private:
    JUCE_LEAK_DETECTOR (SynthesiserSound)
};

//==============================================================================
/** One voice: plays one note at a time.

    A derived voice that overrides the float renderNextBlock should add
    `using SynthesiserVoice::renderNextBlock;` so the double overload stays
    visible (and -Woverloaded-virtual stays quiet).
*/
class SynthesiserVoice
{
public:
    SynthesiserVoice();
    virtual ~SynthesiserVoice();

    virtual bool canPlaySound (SynthesiserSound* sound) = 0;

    virtual void startNote (int midiNoteNumber,
                            float velocity,
                            SynthesiserSound* sound,
                            int currentPitchWheelPosition,
                            int currentControllerNumber,
                            int currentControllerValue,
                            int numberOfPressedKeys,
                            int previousNote) = 0;

    virtual void stopNote (float velocity, bool allowTailOff) = 0;

    /** True while a note is set (currentlyPlayingNote >= 0). */
    virtual bool isVoiceActive() const;

    virtual void pitchWheelMoved (int pitchWheelValue) = 0;
    virtual void controllerMoved (int newControllerNumber, int newControllerValue) = 0;

    /** Default: nothing. */
    virtual void aftertouchChanged (int aftertouchValue);
    /** Default: nothing. */
    virtual void channelPressureChanged (int newChannelPressureValue);

    /** Default: converts the range to float, renders it through the float
        overload and converts it back. */
    virtual void renderNextBlock (juce::AudioBuffer<double>& outputBuffer, int startSample, int numSamples);

    /** Must add the voice's output into the given range. */
    virtual void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) = 0;

    virtual void setCurrentPlaybackSampleRate (double newRate);

    virtual bool isPlayingChannel (int midiChannel) const;

    //==============================================================================
    /** Ends the note: no note, no sound (its reference released), no channel.
        Key and pedal flags are left alone. */
    void clearCurrentNote();

    /** True when this voice was started before the other one. */
    bool wasStartedBefore (const SynthesiserVoice& other) const noexcept;

    double getSampleRate() const noexcept                          { return currentSampleRate; }

    /** Active, but neither the key nor a pedal holds it any more. */
    bool isPlayingButReleased() const noexcept;

    // Read-only views of the state the synthesiser keeps in the voice.
    int getCurrentlyPlayingNote() const noexcept                   { return currentlyPlayingNote; }
    int getCurrentlyPlayingChannel() const noexcept                { return currentPlayingMidiChannel; }
    SynthesiserSound::Ptr getCurrentlyPlayingSound() const noexcept { return currentlyPlayingSound; }
    std::uint32_t getNoteOnTime() const noexcept                   { return noteOnTime; }
    bool isKeyDown() const noexcept                                { return keyIsDown; }
    bool isSustainPedalDown() const noexcept                       { return sustainPedalDown; }
    bool isSostenutoPedalDown() const noexcept                     { return sostenutoPedalDown; }

private:
    friend class Synthesiser;

    double currentSampleRate = 44100.0;
    int currentlyPlayingNote = -1;
    int currentPlayingMidiChannel = 0;
    std::uint32_t noteOnTime = 0;
    SynthesiserSound::Ptr currentlyPlayingSound;
    bool keyIsDown = false;
    bool sustainPedalDown = false;
    bool sostenutoPedalDown = false;
    juce::AudioBuffer<float> tempBuffer;

    JUCE_LEAK_DETECTOR (SynthesiserVoice)
};

//==============================================================================
/** Owns the voices and sounds, turns MIDI into note starts and stops, picks
    voices and renders blocks. Everything that touches the lists or handles
    MIDI runs under one re-entrant lock; a rendered block holds it throughout.
*/
class Synthesiser
{
public:
    Synthesiser();
    virtual ~Synthesiser();

    //==============================================================================
    // Voices (owned).
    void clearVoices();
    int getNumVoices() const noexcept                   { return voices.size(); }
    SynthesiserVoice* getVoice (int index) const;
    SynthesiserVoice* addVoice (SynthesiserVoice* newVoice);
    void removeVoice (int index);

    // Sounds (reference counted).
    void clearSounds();
    int getNumSounds() const noexcept                   { return sounds.size(); }
    SynthesiserSound::Ptr getSound (int index) const    { return sounds[index]; }
    SynthesiserSound* addSound (const SynthesiserSound::Ptr& newSound);
    void removeSound (int index);

    //==============================================================================
    // Settings.
    void setNoteStealingEnabled (bool shouldSteal)      { shouldStealNotes = shouldSteal; }
    bool isNoteStealingEnabled() const noexcept         { return shouldStealNotes; }

    void setMinimumRenderingSubdivisionSize (int numSamples, bool shouldBeStrict = false) noexcept;

    double getSampleRate() const noexcept               { return sampleRate; }

    /** 1: releasing the newest held key while others are still held starts the
        newest of those again (monophonic playing). 0: it does not. Each
        synthesiser has its own flag; its processor writes it every block. */
    void setMonoRetrigger (int value) noexcept          { monoRetrigger.store (value, std::memory_order_relaxed); }
    int getMonoRetrigger() const noexcept               { return monoRetrigger.load (std::memory_order_relaxed); }

    /** Forgets every held key: empties the held-note list and zeroes the
        pressed-key count. Voices are not touched. */
    void resetHeldNotes();

    /** Capacity of the held-note list (128 notes on 16 channels). When it is
        full, a new note-on drops the oldest entry. */
    static constexpr int heldNoteCapacity = 2048;

    //==============================================================================
    // MIDI handling.
    virtual void noteOn (int midiChannel, int midiNoteNumber, float velocity);
    virtual void noteOff (int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff);
    virtual void allNotesOff (int midiChannel, bool allowTailOff);
    virtual void handlePitchWheel (int midiChannel, int wheelValue);
    virtual void handleController (int midiChannel, int controllerNumber, int controllerValue);
    virtual void handleAftertouch (int midiChannel, int midiNoteNumber, int aftertouchValue);
    virtual void handleChannelPressure (int midiChannel, int channelPressureValue);
    virtual void handleSustainPedal (int midiChannel, bool isDown);
    virtual void handleSostenutoPedal (int midiChannel, bool isDown);
    virtual void handleSoftPedal (int midiChannel, bool isDown);
    virtual void handleProgramChange (int midiChannel, int programNumber);

    /** On a real change of rate: stops every note at once, lifts every sustain
        pedal and hands the new rate to every voice. */
    virtual void setCurrentPlaybackSampleRate (double newRate);

    //==============================================================================
    /** Renders numSamples samples from startSample on, adding every voice's
        output, and handles the MIDI events of inputMidi from startSample on at
        their positions. */
    void renderNextBlock (juce::AudioBuffer<float>& outputAudio, const juce::MidiBuffer& inputMidi,
                          int startSample, int numSamples);
    void renderNextBlock (juce::AudioBuffer<double>& outputAudio, const juce::MidiBuffer& inputMidi,
                          int startSample, int numSamples);

protected:
    //==============================================================================
    virtual void renderVoices (juce::AudioBuffer<double>& outputAudio, int startSample, int numSamples);
    virtual void renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples);

    virtual SynthesiserVoice* findFreeVoice (SynthesiserSound* soundToPlay, int midiChannel,
                                             int midiNoteNumber, bool stealIfNoneAvailable) const;
    virtual SynthesiserVoice* findVoiceToSteal (SynthesiserSound* soundToPlay, int midiChannel,
                                                int midiNoteNumber) const;

    virtual void handleMidiEvent (const juce::MidiMessage& m);

    void startVoice (SynthesiserVoice* voice, SynthesiserSound* sound,
                     int midiChannel, int midiNoteNumber, float velocity);
    void stopVoice (SynthesiserVoice* voice, float velocity, bool allowTailOff);

    //==============================================================================
    /** A held key: what the note-on message said. */
    struct HeldNote
    {
        int channel = 0;           // 1 to 16
        int noteNumber = 0;
        std::uint8_t velocity = 0; // the message's velocity byte, 1 to 127

        float getFloatVelocity() const noexcept    { return velocity * (1.0f / 127.0f); }
    };

    juce::CriticalSection lock;
    juce::OwnedArray<SynthesiserVoice> voices;
    juce::ReferenceCountedArray<SynthesiserSound> sounds;

    int lastPitchWheelValues[16];
    int lastControllerNumbers[16];
    int lastControllerValues[16];
    int numberOfPressedKeys = 0;
    int previousNote = -1;

    double sampleRate = 0.0;
    std::uint32_t lastNoteOnCounter = 0;
    int minimumSubBlockSize = 32;
    bool subBlockSubdivisionIsStrict = false;
    bool shouldStealNotes = true;
    juce::BigInteger sustainPedalsDown;

    juce::CriticalSection stealLock;
    mutable juce::Array<SynthesiserVoice*> usableVoicesToSteal;

    /** Held note-ons, oldest first; storage reserved once for heldNoteCapacity. */
    std::vector<HeldNote> heldNotes;

    std::atomic<int> monoRetrigger { 0 };

private:
    template <typename FloatType>
    void processNextBlock (juce::AudioBuffer<FloatType>& outputAudio, const juce::MidiBuffer& midiData,
                           int startSample, int numSamples);

    void addHeldNote (const HeldNote& note);
    void releaseHeldNote (int noteNumber);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Synthesiser)
};
