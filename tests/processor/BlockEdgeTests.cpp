#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "TestSupport.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int blockSize = 256;

    float peakOf (const juce::AudioBuffer<float>& buffer)
    {
        float p = 0.0f;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                p = std::max (p, std::abs (buffer.getSample (ch, i)));
        return p;
    }

    // Sends `firstMidi` with a block of `firstBlockLength` samples, then
    // renders `followingBlocks` ordinary blocks without MIDI; returns the
    // loudest sample of those following blocks.
    float peakAfter (int firstBlockLength, const juce::MidiBuffer& firstMidi, int followingBlocks = 8)
    {
        FakePlayHead head;
        VelmoraAudioProcessor processor;
        processor.setPlayHead (&head);
        processor.prepareToPlay (hostRate, blockSize);

        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), firstBlockLength);
            juce::MidiBuffer midi (firstMidi);
            processor.processBlock (buffer, midi);
        }

        float p = 0.0f;
        for (int b = 0; b < followingBlocks; ++b)
        {
            juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
            juce::MidiBuffer midi;
            processor.processBlock (buffer, midi);
            p = std::max (p, peakOf (buffer));
        }

        processor.setPlayHead (nullptr);
        return p;
    }
}

// A host may place an event at or after the end of its block, and may send a
// block of 0 samples that carries events. Such events still reach the voices
// (after the block's audio), they are not dropped.
TEST (BlockEdges, EventsAtOrPastTheBlockEndAreNotDropped)
{
    struct Case { const char* name; int blockLength; int position; };
    const Case cases[] = {
        { "event exactly at the block end", blockSize, blockSize },
        { "event past the block end", blockSize, blockSize + 40 },
        { "event in a block of 0 samples", 0, 0 },
    };

    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), c.position);
        EXPECT_GT (peakAfter (c.blockLength, midi), 0.01f) << c.name;
    }
}

// A note-off that the host places at the block end must end the note: after
// its release the instrument falls silent instead of holding the note forever.
TEST (BlockEdges, ANoteOffAtTheBlockEndEndsTheNote)
{
    FakePlayHead head;
    VelmoraAudioProcessor processor;
    processor.setPlayHead (&head);
    processor.prepareToPlay (hostRate, blockSize);

    auto renderBlock = [&] (juce::MidiBuffer midi)
    {
        juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
        processor.processBlock (buffer, midi);
        return peakOf (buffer);
    };

    juce::MidiBuffer on;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 0);
    renderBlock (on);

    juce::MidiBuffer off;
    off.addEvent (juce::MidiMessage::noteOff (1, 60), blockSize);
    ASSERT_GT (renderBlock (off), 0.01f);

    // Ten seconds at the host rate: far longer than the default release.
    float last = 0.0f;
    for (int b = 0; b < (int) (10.0 * hostRate) / blockSize; ++b)
        last = renderBlock ({});

    EXPECT_LT (last, 1.0e-4f);
    processor.setPlayHead (nullptr);
}
