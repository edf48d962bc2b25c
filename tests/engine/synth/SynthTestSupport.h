/*
 * A test rig wraps the synthesiser and its parts. It builds a TestSynth and gives it one TestSound
 * covering notes 0 to 127 on channels 1 to 16, plus a number of RecordingVoices that all write
 * into one shared EventLog, each line prefixed with "v" and the voice id. Tests feed MIDI through
 * TestSynth::send, which takes the synthesiser's lock before handling the event and can also log
 * each event's timestamp. Accessors read the base class's held-note list, key count, controller
 * memory and pedal bits, so bookkeeping can be checked directly. The on, off and cc helpers build
 * channel messages with channel 1 as the default.
 */
#pragma once

// Test doubles for the synthesiser: a voice and a sound without any DSP that
// record what the synthesiser asks of them, and a synthesiser that exposes
// its bookkeeping and records every MIDI event it handles.

#include "Synthesiser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace synthtest
{

// One shared, ordered record of what happened, so tests can check sequences
// across the synthesiser and its voices.
struct EventLog
{
    // One line per event, in the order voices and the synthesiser added them.
    std::vector<std::string> lines;

    void add (std::string line)             { lines.push_back (std::move (line)); }
    void clear()                            { lines.clear(); }
};

// Snapshot of one startNote call, plus the channel the voice reported at that moment.
struct StartArgs
{
    int note = 0;
    float velocity = 0.0f;
    int pitchWheel = 0;
    int controllerNumber = 0;
    int controllerValue = 0;
    int pressedKeys = 0;
    int previousNote = 0;
    int channel = 0;
};

//==============================================================================
class TestSound : public SynthesiserSound
{
public:
    // The default range covers every MIDI note. The optional flag lets a test see when the last
    // reference to the sound is released.
    explicit TestSound (bool* destroyedFlag = nullptr, int lowestNote = 0, int highestNote = 127)
        : destroyed (destroyedFlag), low (lowestNote), high (highestNote) {}

    ~TestSound() override
    {
        // The flag's storage must outlive the sound, because it is written during destruction.
        if (destroyed != nullptr)
            *destroyed = true;
    }

    bool appliesToNote (int midiNoteNumber) override      { return midiNoteNumber >= low && midiNoteNumber <= high; }
    // The channel range is fixed at 1 to 16 and does not depend on the constructor arguments.
    bool appliesToChannel (int midiChannel) override      { return midiChannel >= 1 && midiChannel <= 16; }

private:
    bool* destroyed;
    int low, high;
};

//==============================================================================
class RecordingVoice : public SynthesiserVoice
{
public:
    // The log is held by reference, so the EventLog must outlive the voice.
    RecordingVoice (int voiceId, EventLog& eventLog, bool* destroyedFlag = nullptr)
        : id (voiceId), log (eventLog), destroyed (destroyedFlag) {}

    ~RecordingVoice() override
    {
        if (destroyed != nullptr)
            *destroyed = true;
    }

    // Setting playsSounds to false makes the voice refuse every sound. A null sound is always
    // refused.
    bool canPlaySound (SynthesiserSound* sound) override  { return sound != nullptr && playsSounds; }

    void startNote (int midiNoteNumber, float velocity, SynthesiserSound*, int currentPitchWheelPosition,
                    int currentControllerNumber, int currentControllerValue, int numberOfPressedKeys,
                    int previousNote) override
    {
        // The channel is read inside startNote, so it records whatever the synthesiser set on the
        // voice before the call; the start-argument tests rely on that.
        starts.push_back ({ midiNoteNumber, velocity, currentPitchWheelPosition, currentControllerNumber,
                            currentControllerValue, numberOfPressedKeys, previousNote,
                            getCurrentlyPlayingChannel() });
        add ("start " + std::to_string (midiNoteNumber));
    }

    void stopNote (float, bool allowTailOff) override
    {
        // The note is read before clearCurrentNote, so the line names the note being stopped. An
        // idle voice logs -1, as in "v1 stop -1 now".
        add (std::string ("stop ") + std::to_string (getCurrentlyPlayingNote()) + (allowTailOff ? " tail" : " now"));

        // A stop without tail-off ends the note at once; with tail-off the
        // note keeps sounding (releasing) until the test clears it.
        if (! allowTailOff)
            clearCurrentNote();
    }

    // Each of these handlers only logs. No voice state changes.
    void pitchWheelMoved (int value) override                  { add ("wheel " + std::to_string (value)); }
    void controllerMoved (int number, int value) override      { add ("cc " + std::to_string (number) + " " + std::to_string (value)); }
    void aftertouchChanged (int value) override                { add ("aftertouch " + std::to_string (value)); }
    void channelPressureChanged (int value) override           { add ("pressure " + std::to_string (value)); }

    using SynthesiserVoice::renderNextBlock;

    // Samples are added rather than written, so several voices mix into one buffer, and a
    // renderValue of 0 leaves the buffer unchanged. Only samples startSample through startSample +
    // numSamples - 1 are touched.
    void renderNextBlock (juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override
    {
        if (logRenders)
            add ("render " + std::to_string (startSample) + " " + std::to_string (numSamples));

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = startSample; i < startSample + numSamples; ++i)
                buffer.addSample (ch, i, renderValue);
    }

    // Used in the log prefix, and lets tests identify a voice after removals have shifted the
    // list.
    const int id;
    // One entry per startNote call, with the newest at the back.
    std::vector<StartArgs> starts;
    bool playsSounds = true;
    bool logRenders = false;
    float renderValue = 0.0f;

private:
    // For example, voice 2 logging "start 60" writes "v2 start 60".
    void add (const std::string& what)    { log.add ("v" + std::to_string (id) + " " + what); }

    EventLog& log;
    bool* destroyed;
};

//==============================================================================
class TestSynth : public Synthesiser
{
public:
    // Handles one message as block rendering would (under the lock).
    void send (const juce::MidiMessage& m)
    {
        // Takes the synthesiser's own lock, as the comment above says block rendering does, so
        // handlers run under the same conditions.
        const juce::ScopedLock sl (lock);
        handleMidiEvent (m);
    }

    void handleMidiEvent (const juce::MidiMessage& m) override
    {
        // Timestamps are rounded to the nearest integer for the line. The base handler then runs
        // unchanged.
        if (eventLog != nullptr)
            eventLog->add ("event " + std::to_string (juce::roundToInt (m.getTimeStamp())));

        Synthesiser::handleMidiEvent (m);
    }

    // Returned in list order, oldest first, as the full-list test shows.
    std::vector<int> heldNoteNumbers() const
    {
        std::vector<int> result;
        for (auto& n : heldNotes)
            result.push_back (n.noteNumber);
        return result;
    }

    std::vector<int> heldNoteChannels() const
    {
        std::vector<int> result;
        for (auto& n : heldNotes)
            result.push_back (n.channel);
        return result;
    }

    // Capacity and data pointer let tests check that the list never reallocates while notes are
    // pressed.
    size_t heldNotesCapacity() const                       { return heldNotes.capacity(); }
    const void* heldNotesStorage() const                   { return heldNotes.data(); }
    const void* stealListStorage() const                   { return usableVoicesToSteal.getRawDataPointer(); }
    int pressedKeys() const                                { return numberOfPressedKeys; }
    // These arrays are read at channel - 1, while sustainPedalsDown below is read at the channel
    // number itself.
    int lastControllerNumber (int channel) const           { return lastControllerNumbers[channel - 1]; }
    int lastControllerValue (int channel) const            { return lastControllerValues[channel - 1]; }
    bool sustainBit (int channel) const                    { return sustainPedalsDown[channel]; }

    // Null by default, so no event lines are written unless a test sets it.
    EventLog* eventLog = nullptr;
};

//==============================================================================
// A synthesiser with n recording voices and one test sound, at 96 kHz.
struct SynthRig
{
    explicit SynthRig (int numVoices, double rate = 96000.0)
    {
        // The rate is set before the voices are added, so each voice receives it when it joins.
        synth.setCurrentPlaybackSampleRate (rate);
        synth.addSound (new TestSound());

        // Voice ids match their index in the voices vector.
        for (int i = 0; i < numVoices; ++i)
            voices.push_back (static_cast<RecordingVoice*> (synth.addVoice (new RecordingVoice (i, log))));
    }

    // Returns the first voice whose current note matches, or null if none does. A voice stopped
    // with tail-off still counts, because it keeps its note.
    RecordingVoice* voicePlaying (int note) const
    {
        for (auto* v : voices)
            if (v->getCurrentlyPlayingNote() == note)
                return v;
        return nullptr;
    }

    TestSynth synth;
    EventLog log;
    // Non-owning pointers, valid only while the synthesiser holds the voices.
    std::vector<RecordingVoice*> voices; // owned by the synthesiser
};

inline juce::MidiMessage on (int note, int velocity = 100, int channel = 1)
{
    // The uint8 cast selects the byte-velocity overload. A raw 100 later reaches a voice as 100
    // times 1/127.
    return juce::MidiMessage::noteOn (channel, note, static_cast<juce::uint8> (velocity));
}

inline juce::MidiMessage off (int note, int velocity = 0, int channel = 1)
{
    // Velocity defaults to 0.
    return juce::MidiMessage::noteOff (channel, note, static_cast<juce::uint8> (velocity));
}

inline juce::MidiMessage cc (int number, int value, int channel = 1)
{
    return juce::MidiMessage::controllerEvent (channel, number, value);
}

} // namespace synthtest
