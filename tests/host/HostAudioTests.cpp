/*
 * Loads the plug-in through the host at 48 kHz with 512-sample blocks and checks pitch, release
 * and state restore from rendered audio. renderNote plays one note into a fresh instance and
 * returns the left channel, optionally collecting the right as well. crossingRate estimates the
 * pitch from those samples, and setPlain writes normalised values by index into the host's
 * parameter list.
 */
#include <gtest/gtest.h>

#include "HostSupport.h"

#include <cmath>
#include <vector>

// Sound through the real host: MIDI in, audio out of the loaded bundle.

namespace
{
    // crossingRate converts crossings to hertz with this constant, so instances must be created at
    // this rate.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    std::vector<float> renderNote (juce::AudioPluginInstance& instance, int note, int noteOnBlocks, int offBlocks,
                                   std::vector<float>* right = nullptr)
    {
        FakePlayHead head;
        instance.setPlayHead (&head);
        std::vector<float> left;

        // The note-on lands at sample 0 of block 0 and the note-off at sample 0 of block
        // noteOnBlocks. With offBlocks = 0, b never reaches noteOnBlocks, so no note-off is sent.
        for (int b = 0; b < noteOnBlocks + offBlocks; ++b)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            juce::MidiBuffer midi;

            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.9f), 0);
            if (b == noteOnBlocks)
                midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);

            instance.processBlock (buffer, midi);
            // Every block appends all 512 samples, so the result holds (noteOnBlocks + offBlocks)
            // × 512 samples. For example, 100 blocks give 51200 samples.
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            if (right != nullptr)
                right->insert (right->end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }

        instance.setPlayHead (nullptr);
        return left;
    }

    // Rising zero crossings per second over a stretch of signal.
    double crossingRate (const std::vector<float>& s, size_t from, size_t to)
    {
        int crossings = 0;
        size_t first = 0, last = 0;

        for (auto i = from + 1; i < to; ++i)
            if (s[i - 1] < 0.0f && s[i] >= 0.0f)
            {
                if (crossings == 0) first = i;
                last = i;
                ++crossings;
            }

        // Only whole periods between the first and last crossing count. At 440 Hz, 101 crossings
        // span about 10909 samples, and 100 × 48000 / 10909 ≈ 440. Fewer than two crossings give
        // 0.
        return crossings > 1 ? (crossings - 1) * rate / (double) (last - first) : 0.0;
    }

    void setPlain (juce::AudioPluginInstance& instance, int index, float normalised)
    {
        instance.getParameters()[index]->setValue (normalised);
    }
}

TEST (RealHostAudio, ANoteSoundsAtItsPitch)
{
    struct Case { int note; double hz; };
    const Case cases[] = { { 69, 440.0 }, { 57, 220.0 }, { 81, 880.0 } };

    for (auto& c : cases)
    {
        // A new instance per case keeps one note's tail out of the next measurement.
        auto instance = createVelmoraInstance (rate, blockSize);
        ASSERT_NE (instance, nullptr);
        const auto out = renderNote (*instance, c.note, 100, 0);
        // The first 4800 samples (100 ms) are skipped to leave out the attack. The tolerance is
        // 0.5%, so ±2.2 Hz at 440.
        EXPECT_NEAR (crossingRate (out, 4800, out.size()), c.hz, c.hz * 0.005) << c.note;

        float peakLevel = 0.0f;
        for (auto s : out) peakLevel = std::max (peakLevel, std::abs (s));
        EXPECT_GT (peakLevel, 0.1f);
        EXPECT_LE (peakLevel, 2.0f);
    }
}

TEST (RealHostAudio, NoteOffDecaysToSilence)
{
    auto instance = createVelmoraInstance (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    setPlain (*instance, 50, 0.3f);   // "Envelope 1 | Release": a short audible tail
    renderSilentBlock (*instance, blockSize);   // the change reaches the processor
    // 20 held blocks (about 213 ms), then 200 blocks after the note-off.
    const auto out = renderNote (*instance, 60, 20, 200);

    float sounding = 0.0f, tail = 0.0f;
    for (size_t i = 0; i < (size_t) (20 * blockSize); ++i) sounding = std::max (sounding, std::abs (out[i]));
    // The tail window is the last 20 blocks, which begin 180 blocks after the note-off.
    for (size_t i = out.size() - (size_t) (20 * blockSize); i < out.size(); ++i) tail = std::max (tail, std::abs (out[i]));

    EXPECT_GT (sounding, 0.1f);
    EXPECT_LT (tail, 1e-6f);
}

TEST (RealHostAudio, RestoredStateRendersTheSameSound)
{
    auto a = createVelmoraInstance (rate, blockSize);
    auto b = createVelmoraInstance (rate, blockSize);
    ASSERT_TRUE (a != nullptr && b != nullptr);

    // A deterministic patch: no noise, no unison randomness, no "Random" LFO.
    const std::pair<int, float> patch[] = {
        { 10, 1.0f },          // oscillator 2 on
        { 13, 1.0f },          // ... square
        { 11, 0.55f },         // ... transposed
        { 34, 1.0f / 9.0f },   // filter "LP 24dB"
        { 35, 0.6f },          // cutoff
        { 36, 0.4f },          // resonance
        { 31, 0.3f },          // drive
        { 121, 1.0f },         // LFO 1 on (triangle)
        { 151, 0.7f },         // LFO 1 > Filter cutoff
        { 209, 3.0f / 15.0f }, // oscillator 1 with 4 unison voices, Randomize stays 0
        { 47, 0.2f },          // attack
    };

    for (auto [index, value] : patch)
        setPlain (*a, index, value);

    // Values set through the host reach the processor during a block, so one is rendered before
    // the state is read.
    renderSilentBlock (*a, blockSize);

    juce::MemoryBlock state;
    a->getStateInformation (state);
    // b is restored from a's bytes and then rendered once, so it plays from the restored patch.
    b->setStateInformation (state.getData(), (int) state.getSize());
    renderSilentBlock (*b, blockSize);

    std::vector<float> rightA, rightB;
    const auto leftA = renderNote (*a, 64, 30, 10, &rightA);
    const auto leftB = renderNote (*b, 64, 30, 10, &rightB);

    float peakLevel = 0.0f;
    for (auto s : leftA) peakLevel = std::max (peakLevel, std::abs (s));
    // Rules out a pass where both instances are silent.
    EXPECT_GT (peakLevel, 0.01f);

    ASSERT_EQ (leftA.size(), leftB.size());
    // Exact equality, sample by sample and on both channels.
    EXPECT_EQ (leftA, leftB);
    EXPECT_EQ (rightA, rightB);
}
