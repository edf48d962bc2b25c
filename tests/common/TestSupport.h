#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// A host play head, playing at 120 BPM, whose position and tempo a test or
// tool can change.
class FakePlayHead : public juce::AudioPlayHead
{
public:
    bool hasPosition = true;
    std::optional<double> bpm = 120.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;

        if (bpm.has_value())
            info.setBpm (*bpm);

        info.setIsPlaying (true);
        info.setTimeInSamples (0);   // hosts always report it; JUCE's VST3 hosting insists
        return info;
    }
};

// A MIDI buffer holding one note-on on channel 1.
inline juce::MidiBuffer noteOnAt (int sample, int note = 60, float velocity = 0.8f)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), sample);
    return midi;
}

// Counts the host notifications a processor sends for parameter changes.
class ParameterChangeCounter : public juce::AudioProcessorListener
{
public:
    int changes = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};
