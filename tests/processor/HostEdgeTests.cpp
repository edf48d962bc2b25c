#include <gtest/gtest.h>

#include "PluginProcessor.h"
#include "TestSupport.h"

#include <cmath>
#include <vector>

// What a host can do to the processor from outside: announce odd block sizes,
// send blocks longer than announced or empty ones, and play patches whose
// oscillators run above the voice's rate.
namespace
{
    struct Output
    {
        std::vector<float> left, right;

        void append (const juce::AudioBuffer<float>& buffer)
        {
            const auto n = buffer.getNumSamples();
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + n);
        }
    };

    struct Host
    {
        Host (double rate, int announcedBlockSize)
        {
            processor.setPlayHead (&head);
            processor.prepareToPlay (rate, announcedBlockSize);
        }

        ~Host() { processor.setPlayHead (nullptr); }

        // One block of n samples; returns it.
        juce::AudioBuffer<float> block (int n, juce::MidiBuffer midi = {})
        {
            juce::AudioBuffer<float> buffer (2, n);
            processor.processBlock (buffer, midi);
            return buffer;
        }

        // Every recording that waits in the two scope queues, left first.
        void collectScopes (std::vector<std::vector<float>>& recordings)
        {
            for (auto* queue : { &processor.scopeQueueL, &processor.scopeQueueR })
            {
                while (queue->getNumWaiting() > 0)
                {
                    std::vector<float> r (ScopeQueue::blockSize);
                    queue->pop (r.data());
                    recordings.push_back (std::move (r));
                }
            }
        }

        FakePlayHead head;
        VelmoraAudioProcessor processor;
    };

    // Oscillator 1 off centre, so that the two channels differ; nothing random.
    void stereoPatch (VelmoraAudioProcessor& p)
    {
        *p.oscillator1Parameters.pan = 0.2f;
        *p.unisonParameters.oscillator1Randomize = 0.0f;
        *p.oscillator4Parameters.power = false;
    }

    bool allFinite (const std::vector<float>& v)
    {
        for (auto x : v)
            if (! std::isfinite (x))
                return false;
        return true;
    }

    float peak (const std::vector<float>& v)
    {
        float p = 0.0f;
        for (auto x : v)
            p = std::max (p, std::abs (x));
        return p;
    }
}

//==============================================================================
// A host that announces a maximum block size of 0 still gets two separate
// channels at the right level: the processor prepared for 0 renders exactly
// as one prepared for the blocks it then receives.
TEST (HostEdges, AnAnnouncedBlockSizeOfZeroRendersAsAProperPreparation)
{
    Host zero (48000.0, 0), proper (48000.0, 512);
    stereoPatch (zero.processor);
    stereoPatch (proper.processor);

    Output fromZero, fromProper;
    int block = 0;

    for (int n : { 1, 64, 512, 512, 64, 1, 512 })
    {
        const auto midi = block++ == 1 ? noteOnAt (3, 60) : juce::MidiBuffer();
        fromZero.append (zero.block (n, midi));
        fromProper.append (proper.block (n, midi));
    }

    ASSERT_GT (peak (fromProper.left), 0.05f);
    ASSERT_LT (peak (fromProper.right), 0.7f * peak (fromProper.left));   // the patch is not centred

    for (size_t i = 0; i < fromProper.left.size(); ++i)
    {
        ASSERT_NEAR (fromZero.left[i], fromProper.left[i], 1e-6f) << "left, sample " << i;
        ASSERT_NEAR (fromZero.right[i], fromProper.right[i], 1e-6f) << "right, sample " << i;
    }
}

//==============================================================================
// A block longer than announced is rendered in pieces, but the scopes see it
// as one block: a recording that completes within it ends the search for a
// trigger for the rest of the block, as it does in a block of announced size.
TEST (HostEdges, ABlockLongerThanAnnouncedFeedsTheScopesAsOneBlock)
{
    for (int announced : { 64, 100, 256 })
    {
        SCOPED_TRACE (announced);
        Host pieces (48000.0, announced), whole (48000.0, 2 * announced);
        std::vector<std::vector<float>> fromPieces, fromWhole;
        Output audioPieces, audioWhole;

        for (int b = 0; b < 120; ++b)
        {
            const auto midi = b == 0 ? noteOnAt (0, 64) : juce::MidiBuffer();
            audioPieces.append (pieces.block (2 * announced, midi));
            audioWhole.append (whole.block (2 * announced, midi));
            pieces.collectScopes (fromPieces);
            whole.collectScopes (fromWhole);
        }

        // The same audio, so any difference comes from feeding the scopes.
        ASSERT_EQ (audioPieces.left, audioWhole.left);
        ASSERT_EQ (audioPieces.right, audioWhole.right);
        ASSERT_GT (fromWhole.size(), 10u);
        ASSERT_EQ (fromPieces.size(), fromWhole.size());

        for (size_t r = 0; r < fromWhole.size(); ++r)
            EXPECT_EQ (fromPieces[r], fromWhole[r]) << "recording " << r;
    }
}

//==============================================================================
// Hosts send blocks of 0 samples. Such a block renders nothing and moves no
// audio stage, but its MIDI reaches the voices: the sound equals that of the
// same event sent at the start of the next block.
TEST (HostEdges, EmptyBlocksChangeNoAudioAndDeliverTheirMidi)
{
    Host withEmpty (48000.0, 256), without (48000.0, 256);
    Output a, b;

    for (int block = 0; block < 12; ++block)
    {
        const bool noteBlock = block == 4;

        for (int i = 0; i < 3; ++i)   // empty blocks, the first of them carrying the note
            withEmpty.block (0, noteBlock && i == 0 ? noteOnAt (0, 67) : juce::MidiBuffer());

        a.append (withEmpty.block (256));
        b.append (without.block (256, noteBlock ? noteOnAt (0, 67) : juce::MidiBuffer()));
    }

    ASSERT_GT (peak (b.left), 0.05f);
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

//==============================================================================
// Oscillators 1 and 2 ring-modulating each other, both transposed far enough
// that their pitch lies above the voice's rate: the output stays finite, and
// the voice plays a normal note cleanly afterwards.
TEST (HostEdges, OscillatorsRingModulatingEachOtherAboveTheVoiceRateStayFinite)
{
    struct Case { int unison; float modulation; };
    const Case cases[] = { { 1, 1.0f }, { 2, 1.0f }, { 1, 0.5f }, { 2, 0.5f } };

    for (const auto& c : cases)
    {
        for (int note = 104; note <= 127; ++note)
        {
            SCOPED_TRACE ("unison " + juce::String (c.unison) + ", modulation " + juce::String (c.modulation)
                          + ", note " + juce::String (note));
            Host host (48000.0, 512);
            auto& p = host.processor;
            *p.voicingParameters.monophonic = true;   // one voice: the normal note below plays on it
            *p.filterParameters.power = false;

            for (auto* osc : { static_cast<ToneOscillatorParameters*> (&p.oscillator1Parameters),
                               static_cast<ToneOscillatorParameters*> (&p.oscillator2Parameters) })
            {
                *osc->power = true;
                *osc->waveform = 2;     // "Sawtooth"
                *osc->modulator = 3;    // "2 : RM" for oscillator 1, "1 : RM" for oscillator 2
                *osc->modulation = c.modulation;
                *osc->transpose = 64.0f;
            }

            *p.unisonParameters.oscillator1Voices = c.unison;
            *p.unisonParameters.oscillator2Voices = c.unison;

            Output high;
            for (int b = 0; b < 6; ++b)
                high.append (host.block (512, b == 0 ? noteOnAt (0, note) : juce::MidiBuffer()));

            ASSERT_TRUE (allFinite (high.left) && allFinite (high.right));

            // Transposes back to 0, ring modulation kept: a normal note.
            *p.oscillator1Parameters.transpose = 0.0f;
            *p.oscillator2Parameters.transpose = 0.0f;
            juce::MidiBuffer change;
            change.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            change.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 1);

            Output normal;
            for (int b = 0; b < 6; ++b)
                normal.append (host.block (512, b == 0 ? change : juce::MidiBuffer()));

            ASSERT_TRUE (allFinite (normal.left) && allFinite (normal.right));
        }
    }
}
