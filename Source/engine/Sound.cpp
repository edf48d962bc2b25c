/*
 * Answers the synthesiser's note and channel queries by testing one bit of the sets copied at
 * construction.
 */
#include "Sound.h"
#include "VoiceMath.h"

Sound::Sound (const juce::BigInteger& notesToPlay, const juce::BigInteger& channelsToAnswer)
    : notes (notesToPlay),
      channels (channelsToAnswer)
{
}

Sound::~Sound() = default;

bool Sound::appliesToNote (int midiNoteNumber)
{
    VELMORA_DEBUG_LINE ("[appliesToNote] " << "MidiNoteNumber: " << juce::String (midiNoteNumber));
    return notes[midiNoteNumber];
}

bool Sound::appliesToChannel (int midiChannel)
{
    VELMORA_DEBUG_LINE ("[appliesToChannel] " << "MidiChannel: " << juce::String (midiChannel));
    // The synthesiser passes channels 1 to 16, so bit 0 goes unused.
    return channels[midiChannel];
}
