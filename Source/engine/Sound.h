#pragma once

#include "Synthesiser.h"

/** The instrument's one sound: no audio data, only which MIDI notes it plays
    and which MIDI channels (1 to 16) it answers. Both sets are fixed at
    construction.
*/
class Sound : public SynthesiserSound
{
public:
    Sound (const juce::BigInteger& notesToPlay, const juce::BigInteger& channelsToAnswer);
    ~Sound() override;

    bool appliesToNote (int midiNoteNumber) override;
    bool appliesToChannel (int midiChannel) override;

private:
    juce::BigInteger notes;
    juce::BigInteger channels;

    JUCE_LEAK_DETECTOR (Sound)
};
