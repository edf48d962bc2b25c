/*
 * Tests how the processor renders blocks: voice pool size, the synthesiser's doubled rate, output
 * gain, latency, sample-exact event timing, on-screen keyboard notes, MIDI output, a missing
 * play-head position, oversize blocks, the mono layout and releaseResources. Rig attaches a
 * FakePlayHead before preparing the processor, then renders blocks and collects one channel into a
 * vector. makeDeterministic turns off the patch's random parts, so two renders can be compared
 * sample by sample. Each case builds its own processor, so no state passes from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "TestSupport.h"

#include <cmath>
#include <vector>

namespace
{
    constexpr double hostRate = 48000.0;

    struct Rig
    {
        // The play head is attached before prepareToPlay, so the processor has a position from the
        // very first block.
        explicit Rig (int blockSize = 512, double rate = hostRate)
        {
            processor.setPlayHead (&head);
            processor.prepareToPlay (rate, blockSize);
        }

        // Detaches the play head before the members are destroyed; the processor is declared after
        // head, so it is destroyed first.
        ~Rig() { processor.setPlayHead (nullptr); }

        // Renders numBlocks blocks of the given size; MIDI goes into the first.
        std::vector<float> render (int numBlocks, int blockSize, juce::MidiBuffer firstMidi = {}, int channel = 0)
        {
            std::vector<float> out;
            for (int b = 0; b < numBlocks; ++b)
            {
                // The block size here may differ from the one given to prepareToPlay; the
                // oversize-block test relies on this.
                juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), blockSize);
                juce::MidiBuffer midi;
                // A fresh MidiBuffer is used for each block because processBlock empties the one
                // it gets.
                if (b == 0) midi = firstMidi;
                processor.processBlock (buffer, midi);
                out.insert (out.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
            }
            return out;
        }

        FakePlayHead head;
        VelmoraAudioProcessor processor;
    };

    float peak (const std::vector<float>& v, size_t from = 0)
    {
        float p = 0.0f;
        for (auto i = from; i < v.size(); ++i)
            p = std::max (p, std::abs (v[i]));
        return p;
    }

    // A patch whose render depends on nothing random: no unison scatter, no noise.
    void makeDeterministic (VelmoraAudioProcessor& p)
    {
        *p.unisonParameters.oscillator1Randomize = 0.0f;
        *p.oscillator4Parameters.power = false;
    }
}

TEST (VoicePool, FollowsTheVoicingParametersAtPreparationAndPerBlock)
{
    struct Case { bool mono; int voices; int expected; };
    // Monophonic forces one voice whatever the voices setting. Otherwise the pool follows voices,
    // from 1 up to 128.
    const Case cases[] = { { true, 8, 1 }, { false, 8, 8 }, { false, 128, 128 }, { false, 1, 1 }, { true, 128, 1 } };

    for (auto& c : cases)
    {
        VelmoraAudioProcessor p;
        *p.voicingParameters.monophonic = c.mono;
        *p.voicingParameters.voices = c.voices;
        p.prepareToPlay (hostRate, 256);
        EXPECT_EQ (p.getNumVoices(), c.expected);
    }

    Rig rig (256);
    EXPECT_EQ (rig.processor.getNumVoices(), 8);
    *rig.processor.voicingParameters.voices = 3;
    // Voicing changes take effect only when the next block is processed; until then the pool keeps
    // the 8 voices from preparation.
    EXPECT_EQ (rig.processor.getNumVoices(), 8);   // only at the next processed block
    rig.render (1, 256);
    EXPECT_EQ (rig.processor.getNumVoices(), 3);
    *rig.processor.voicingParameters.monophonic = true;
    rig.render (1, 256);
    EXPECT_EQ (rig.processor.getNumVoices(), 1);
    // The mono retrigger setting follows monophonic at each block: 1 when on, 0 when off.
    EXPECT_EQ (rig.processor.getSynthesiserMonoRetrigger(), 1);
    *rig.processor.voicingParameters.monophonic = false;
    rig.render (1, 256);
    EXPECT_EQ (rig.processor.getNumVoices(), 3);
    EXPECT_EQ (rig.processor.getSynthesiserMonoRetrigger(), 0);
}

TEST (VoicePool, SynthesiserRunsAtTwiceTheHostRate)
{
    for (double rate : { 22050.0, 44100.0, 48000.0, 96000.0 })
    {
        VelmoraAudioProcessor p;
        p.prepareToPlay (rate, 128);
        // The synthesiser runs at twice the host rate; at 44100 it runs at 88200.
        EXPECT_EQ (p.getSynthesiserSampleRate(), 2.0 * rate);
    }
}

TEST (BlockProcessing, ANotePlaysEveryMidiNoteOnEveryChannel)
{
    // Covers the extreme MIDI channels (1 and 16) and notes (0 and 127), plus one ordinary pair.
    for (auto [channel, note] : { std::pair { 1, 0 }, std::pair { 16, 127 }, std::pair { 7, 60 } })
    {
        Rig rig;
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, 1.0f), 0);
        EXPECT_GT (peak (rig.render (4, 512, midi)), 0.01f) << channel << " " << note;
    }
}

TEST (BlockProcessing, OutputGainTable)
{
    auto renderAtGain = [] (float dB)
    {
        // Each gain gets a fresh, deterministic Rig, so the only difference between renders is the
        // gain.
        Rig rig;
        makeDeterministic (rig.processor);
        *rig.processor.outputParameters.gain = dB;
        return rig.render (8, 512, noteOnAt (0));
    };

    const auto reference = renderAtGain (0.0f);
    ASSERT_GT (peak (reference), 0.05f);

    struct Case { float dB; float factor; };
    // Each factor is 10^(dB/20); −6 dB gives 0.501187. The −100 dB case expects 0, and the
    // leftover 10^−5 times the reference falls within the tolerance.
    const Case cases[] = { { -100.0f, 0.0f }, { -20.0f, 0.1f }, { -6.0f, 0.501187f }, { 12.0f, 3.981072f } };

    for (auto& c : cases)
    {
        const auto out = renderAtGain (c.dB);
        // Checks every 97th sample, with an absolute plus relative tolerance scaled by the
        // reference sample.
        for (size_t i = 0; i < out.size(); i += 97)
            EXPECT_NEAR (out[i], reference[i] * c.factor, 1e-5f + 1e-5f * std::abs (reference[i])) << c.dB << " at " << i;
    }
}

TEST (BlockProcessing, LatencyIsTheOversamplersAndReportedFromTheFirstProcessedBlock)
{
    // Built like the processor's oversampler: 2 channels, factor 2^1, half-band polyphase IIR, not
    // max quality, no integer latency. Its latency is then the expected report.
    juce::dsp::Oversampling<float> same (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false);
    same.initProcessing (512);

    Rig rig;
    // No latency is reported before the first block.
    EXPECT_EQ (rig.processor.getLatencySamples(), 0);
    rig.render (1, 512);
    EXPECT_EQ (rig.processor.getLatencySamples(), juce::roundToInt (same.getLatencyInSamples()));
}

TEST (BlockProcessing, AnEventAtHostSamplePIsHeardPSamplesLater)
{
    // The same note sent at sample 0 and at sample p renders the same sound,
    // shifted by exactly p host samples.
    std::vector<float> atZero, atP;
    const int p = 100;

    for (auto* out : { &atZero, &atP })
    {
        Rig rig;
        makeDeterministic (rig.processor);
        *out = rig.render (6, 512, noteOnAt (out == &atZero ? 0 : p));
    }

    ASSERT_GT (peak (atZero), 0.05f);

    // A note-on at sample p must leave the first p samples exactly silent.
    for (int i = 0; i < p; ++i)
        EXPECT_EQ (atP[(size_t) i], 0.0f) << i;

    // Checks every 7th sample that the late render is the early one shifted by exactly p samples.
    for (size_t i = 0; i + (size_t) p < atZero.size(); i += 7)
        EXPECT_NEAR (atP[i + (size_t) p], atZero[i], 1e-6f) << i;
}

TEST (BlockProcessing, OnScreenKeyboardNotesAreHeard)
{
    Rig rig;
    // With no input, the output is exact silence.
    EXPECT_EQ (peak (rig.render (2, 512)), 0.0f);
    // A note held in keyboardState reaches the synth without any MIDI in the host's buffer.
    rig.processor.keyboardState.noteOn (1, 64, 1.0f);
    EXPECT_GT (peak (rig.render (4, 512)), 0.01f);
}

// The plug-in makes no MIDI: whatever came in and whatever the on-screen
// keyboard added, the host gets no event back, with or without a position.
TEST (BlockProcessing, ABlockHandsTheHostNoMidiBack)
{
    for (bool hasPosition : { true, false })
    {
        SCOPED_TRACE (hasPosition ? "with a position" : "without a position");
        Rig rig;
        // The FakePlayHead's hasPosition decides whether the processor gets a playback position.
        rig.head.hasPosition = hasPosition;
        rig.processor.keyboardState.noteOn (1, 64, 1.0f);

        juce::AudioBuffer<float> buffer (2, 512);
        auto midi = noteOnAt (0, 60);
        rig.processor.processBlock (buffer, midi);
        // The buffer the host passed in comes back empty, even though it held a note-on and the
        // keyboard added another.
        EXPECT_EQ (midi.getNumEvents(), 0);
    }
}

TEST (BlockProcessing, WithoutAPositionVoicesStopAndMidiIsDropped)
{
    Rig rig;
    rig.head.hasPosition = false;
    // With no position, the output is silent and the note-on is discarded.
    EXPECT_EQ (peak (rig.render (4, 512, noteOnAt (0))), 0.0f);
    rig.head.hasPosition = true;
    // Restoring the position does not revive the dropped note.
    EXPECT_EQ (peak (rig.render (4, 512)), 0.0f);   // the note-on never arrived
}

TEST (BlockProcessing, ABlockLongerThanAnnouncedIsRenderedInPieces)
{
    // Prepared for 64, fed 1000: the result equals 1000 samples rendered in
    // blocks of 64 (the same pieces) and nothing overflows.
    Rig big (64);
    // Both rigs are prepared for 64-sample blocks and made deterministic, so any difference comes
    // only from how the 1000 samples are split.
    makeDeterministic (big.processor);
    const auto longBlock = big.render (1, 1000, noteOnAt (10));

    Rig pieces (64);
    makeDeterministic (pieces.processor);
    std::vector<float> expected;
    for (int start = 0; start < 1000; start += 64)
    {
        // 15 full pieces of 64 cover 960 samples, so the last piece is 1000 − 960 = 40.
        const int n = std::min (64, 1000 - start);
        juce::AudioBuffer<float> buffer (2, n);
        juce::MidiBuffer midi;
        if (start == 0) midi = noteOnAt (10);
        pieces.processor.processBlock (buffer, midi);
        expected.insert (expected.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
    }

    ASSERT_EQ (longBlock.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (longBlock[i], expected[i]) << i;
    EXPECT_GT (peak (longBlock), 0.01f);
}

TEST (BlockProcessing, MonoBusFeedsOnlyTheLeftScopeAndMatchesTheStereoLeft)
{
    Rig stereo;
    makeDeterministic (stereo.processor);
    const auto stereoLeft = stereo.render (40, 512, noteOnAt (0));

    VelmoraAudioProcessor mono;
    makeDeterministic (mono);
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    // The processor must accept a single mono output bus.
    ASSERT_TRUE (mono.setBusesLayout (layout));
    FakePlayHead head;
    mono.setPlayHead (&head);
    mono.prepareToPlay (hostRate, 512);

    std::vector<float> monoOut;
    for (int b = 0; b < 40; ++b)
    {
        juce::AudioBuffer<float> buffer (1, 512);
        juce::MidiBuffer midi;
        if (b == 0) midi = noteOnAt (0);
        mono.processBlock (buffer, midi);
        monoOut.insert (monoOut.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    }

    mono.setPlayHead (nullptr);

    // The mono output must match the stereo left channel within 1e-6, checked every 13th sample.
    for (size_t i = 0; i < monoOut.size(); i += 13)
        EXPECT_NEAR (monoOut[i], stereoLeft[i], 1e-6f) << i;

    EXPECT_GT (mono.scopeQueueL.getNumWaiting(), 0);
    // With one channel, only the left scope queue receives samples; the stereo run also fills the
    // right one.
    EXPECT_EQ (mono.scopeQueueR.getNumWaiting(), 0);
    EXPECT_GT (stereo.processor.scopeQueueR.getNumWaiting(), 0);
}

TEST (BlockProcessing, ReleaseResourcesKeepsTheVoices)
{
    Rig rig;
    rig.processor.releaseResources();
    // releaseResources leaves the 8-voice pool in place, and the processor keeps rendering notes
    // without being prepared again.
    EXPECT_EQ (rig.processor.getNumVoices(), 8);
    EXPECT_GT (peak (rig.render (4, 512, noteOnAt (0))), 0.01f);
}
