/*
 * Drives a fresh processor through a random session and folds every output sample into a 64-bit
 * hash. renderPatch seeds its own generator and the shared static state from the patch index
 * alone, so the session's random choices depend only on that index. randomisePatch then sets every
 * parameter, and each run prepares the processor at a random rate and block size before feeding it
 * blocks. For each block, addRandomEvents writes MIDI using the run's list of held notes,
 * parameters may be automated and the tempo may change. Hasher then takes the block length
 * followed by each sample's bits, channel by channel.
 */
#pragma once

// Renders of random patches through the whole processor, reduced to one hash
// per patch. The hashes of the sound as it should be are stored next to this
// file (ReferenceRenderHashes.h); any change that alters a single output
// sample of any of these patches changes its hash.

#include "PluginProcessor.h"
#include "Random15.h"
#include "TestSupport.h"
#include "Waveforms.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstring>
#include <vector>

namespace RenderGuard
{
    constexpr int numPatches = 1000;

    struct Result
    {
        juce::uint64 hash = 0;
        bool audible = false;   // some output sample above -80 dB
    };

    class Hasher
    {
    public:
        // Each 32-bit word is xor-ed into the state, which is then multiplied by a fixed odd
        // constant, so the result depends on the order of the words as well as their values.
        void add (juce::uint32 bits) noexcept { hash = (hash ^ bits) * 1099511628211ull; }

        // Hashes the float's bit pattern rather than its value, so -0.0 and 0.0, or two different
        // NaNs, give different hashes.
        void add (float sample) noexcept
        {
            juce::uint32 bits;
            std::memcpy (&bits, &sample, sizeof (bits));
            add (bits);
        }

        juce::uint64 hash = 1469598103934665603ull;
    };

    // Linear search by the parameter's name, read at up to 100 characters. A missing name stops a
    // debug build and returns nullptr; a match that is not a RangedAudioParameter also yields
    // nullptr through the cast.
    inline juce::RangedAudioParameter* parameterNamed (VelmoraAudioProcessor& p, const juce::String& name)
    {
        for (auto* parameter : p.getParameters())
            if (parameter->getName (100) == name)
                return dynamic_cast<juce::RangedAudioParameter*> (parameter);

        jassertfalse;
        return nullptr;
    }

    // Takes a value in the parameter's own units and maps it through its range to 0..1. For
    // example, 12 voices becomes the top of the Voices range.
    inline void setPlain (juce::RangedAudioParameter* p, float value)
    {
        p->setValue (p->convertTo0to1 (value));
    }

    // Modulation-matrix depths are the parameters whose name contains " > ", as in "LFO 1 > Filter
    // cutoff".
    inline bool isDepth (const juce::String& name)   { return name.contains (" > "); }

    // A random patch: every parameter at a random value, then the settings
    // that would keep most patches silent or stuck drawn from narrower ranges
    // most of the time. The modulation matrix is filled at a random density,
    // from empty to full, so both the sparse and the dense paths run.
    inline void randomisePatch (VelmoraAudioProcessor& p, juce::Random& rng)
    {
        // One patch in five leaves every depth at zero and one in five draws every depth at
        // random. With 0.03, about 3% of the depths are non-zero.
        const float depthDensity = std::array<float, 5> { 0.0f, 0.03f, 0.12f, 0.4f, 1.0f }[(size_t) rng.nextInt (5)];

        for (auto* parameter : p.getParameters())
        {
            const auto name = parameter->getName (100);

            if (isDepth (name))
                parameter->setValue (rng.nextFloat() < depthDensity ? rng.nextFloat() : 0.5f);   // 0.5 is depth 0
            else
                parameter->setValue (rng.nextFloat());
        }

        // These overrides run after the loop and replace the random values it set. Voices becomes
        // 1 to 12, and one patch in about seven is monophonic.
        setPlain (parameterNamed (p, "Voicing | Voices"), (float) (1 + rng.nextInt (12)));
        setPlain (parameterNamed (p, "Voicing | Monophonic"), rng.nextFloat() < 0.15f ? 1.0f : 0.0f);
        setPlain (parameterNamed (p, "Output | Gain"), -12.0f + 18.0f * rng.nextFloat());
        // Envelope 1 is on in 92% of patches. Oscillator 1 is forced on in half of them and keeps
        // its random value otherwise.
        setPlain (parameterNamed (p, "Envelope 1 | Power"), rng.nextFloat() < 0.92f ? 1.0f : 0.0f);

        if (rng.nextFloat() < 0.5f)
            setPlain (parameterNamed (p, "Oscillator 1 | Power"), 1.0f);

        // The product of two uniform draws skews the times toward short ones within 0..300. Each
        // envelope gets this treatment with probability 0.8.
        for (const char* envelope : { "Envelope 1", "Envelope 2" })
            if (rng.nextFloat() < 0.8f)
                for (const char* stage : { " | Attack", " | Decay", " | Release" })
                    setPlain (parameterNamed (p, juce::String (envelope) + stage), 300.0f * rng.nextFloat() * rng.nextFloat());

        if (rng.nextFloat() < 0.6f)
            setPlain (parameterNamed (p, "Glide | Time"), 200.0f * rng.nextFloat());

        if (rng.nextFloat() < 0.3f)
            setPlain (parameterNamed (p, "Voicing | Range Of Detune"), 2.0f * rng.nextFloat());
    }

    // Names of the parameters that automation may move during a render.
    inline juce::RangedAudioParameter* randomParameter (VelmoraAudioProcessor& p, juce::Random& rng)
    {
        const auto& all = p.getParameters();
        // Picks uniformly from all parameters, depths included. nullptr is returned if the pick is
        // not a RangedAudioParameter.
        return dynamic_cast<juce::RangedAudioParameter*> (all[rng.nextInt (all.size())]);
    }

    inline void addRandomEvents (juce::MidiBuffer& midi, juce::Random& rng, int numSamples,
                                 std::vector<int>& heldNotes, int cc1, int cc2)
    {
        // Blocks longer than 64 samples get 0 to 4 events; shorter ones get 0 or 1.
        const int count = rng.nextInt (numSamples > 64 ? 5 : 2);

        for (int i = 0; i < count; ++i)
        {
            // One event in eight may fall up to 8 samples past the block's end. A zero-length
            // block still draws a position, from 0 or from 0..7.
            const int position = rng.nextInt (juce::jmax (1, numSamples + (rng.nextInt (8) == 0 ? 8 : 0)));
            const int kind = rng.nextInt (100);
            // Most events go to channel 1; one in six goes to a channel drawn from 1 to 16.
            const int channel = 1 + (rng.nextInt (6) == 0 ? rng.nextInt (16) : 0);

            // The kind splits 100 into shares: 35 note-on, 25 note-off, 12 bend, 10 assigned
            // controller, 8 pressure, 5 sustain pedal, 2 all-notes-off and 3 any controller.
            if (kind < 35)
            {
                const int note = 24 + rng.nextInt (84);
                midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) (1 + rng.nextInt (127))), position);
                heldNotes.push_back (note);
            }
            else if (kind < 60)
            {
                // A note-off only ever names a note this run turned on, and removes it from the
                // list. The channel is drawn independently of the note-on's channel.
                if (! heldNotes.empty())
                {
                    const auto index = (size_t) rng.nextInt ((int) heldNotes.size());
                    midi.addEvent (juce::MidiMessage::noteOff (channel, heldNotes[index], (juce::uint8) rng.nextInt (128)), position);
                    heldNotes.erase (heldNotes.begin() + (long) index);
                }
            }
            else if (kind < 72)
                midi.addEvent (juce::MidiMessage::pitchWheel (channel, rng.nextInt (16384)), position);
            else if (kind < 82)
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, rng.nextBool() ? cc1 : cc2, rng.nextInt (128)), position);
            else if (kind < 90)
                midi.addEvent (juce::MidiMessage::channelPressureChange (channel, rng.nextInt (128)), position);
            else if (kind < 95)
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, rng.nextBool() ? 127 : 0), position);
            else if (kind < 97)
                midi.addEvent (juce::MidiMessage::allNotesOff (channel), position);
            else
                midi.addEvent (juce::MidiMessage::controllerEvent (channel, rng.nextInt (128), rng.nextInt (128)), position);
        }
    }

    // Renders patch `index`: two or three runs at random host rates and block
    // sizes, with random notes, bends, controllers, pressure, pedal, tempo
    // changes and parameter automation between blocks.
    inline Result renderPatch (int index)
    {
        // The seed mixes in the index, so each patch has its own event stream that no other
        // patch's render can shift.
        juce::Random rng (0x5eed0000 + (juce::int64) index * 7919);

        Random15::setState (1u + (std::uint32_t) index);
        Waveforms::setSharedSampleAndHold (0.0f);
        VelmoraAudioProcessor::resetHostTempo();

        VelmoraAudioProcessor processor;
        // Voice seeds are spaced 1000 apart per patch.
        processor.setFixedVoiceSeeds ((std::uint32_t) index * 1000u);
        FakePlayHead playHead;
        processor.setPlayHead (&playHead);
        randomisePatch (processor, rng);

        // Read after randomisation, so the random controller events hit the CC numbers the patch
        // actually assigns. Later automation can change the parameters, but these copies stay
        // fixed.
        const int cc1 = processor.controller1Parameters.ccNumber->get();
        const int cc2 = processor.controller2Parameters.ccNumber->get();

        Hasher hasher;
        bool audible = false;
        std::vector<int> heldNotes;
        const int numRuns = 2 + rng.nextInt (2);

        for (int run = 0; run < numRuns; ++run)
        {
            constexpr double rates[] = { 44100.0, 48000.0, 96000.0, 32000.0, 88200.0, 22050.0 };
            // Three runs in four use 44.1, 48 or 96 kHz. The fourth draws from all six rates.
            const double rate = rates[rng.nextInt (rng.nextInt (4) == 0 ? 6 : 3)];
            constexpr int maxBlocks[] = { 32, 128, 512, 1024 };
            const int maxBlock = maxBlocks[rng.nextInt (4)];
            // One run in ten is mono.
            const int numChannels = rng.nextInt (10) == 0 ? 1 : 2;

            // The bus layout and rate are set before prepareToPlay, with no inputs, so the
            // processor prepares for the channel count it is about to receive.
            processor.setPlayConfigDetails (0, numChannels, rate, maxBlock);
            processor.prepareToPlay (rate, maxBlock);
            heldNotes.clear();

            // About 150 ms of host time per run.
            int remaining = (int) (rate * 0.15);

            while (remaining > 0)
            {
                // One block in five is 1..maxBlock samples long; the rest are exactly maxBlock.
                int numSamples = rng.nextInt (5) == 0 ? 1 + rng.nextInt (maxBlock) : maxBlock;

                // Oversized blocks range from maxBlock+1 to twice maxBlock.
                if (rng.nextInt (40) == 0)
                    numSamples = maxBlock + 1 + rng.nextInt (maxBlock);   // longer than announced

                if (rng.nextInt (60) == 0)
                    numSamples = 0;

                // Tempo changes in one block in ten. Of those, one in eight removes the tempo
                // altogether; the rest pick 30 to 300 BPM.
                if (rng.nextInt (10) == 0)
                    playHead.bpm = rng.nextInt (8) == 0 ? std::optional<double>() : std::optional<double> (30.0 + 270.0 * rng.nextDouble());

                if (rng.nextInt (6) == 0)
                {
                    const int changes = 1 + rng.nextInt (3);

                    for (int c = 0; c < changes; ++c)
                        randomParameter (processor, rng)->setValue (rng.nextFloat());
                }

                juce::MidiBuffer midi;
                addRandomEvents (midi, rng, numSamples, heldNotes, cc1, cc2);

                // The buffer is allocated with at least one sample so a zero-length view still has
                // valid channel pointers.
                juce::AudioBuffer<float> buffer (numChannels, juce::jmax (1, numSamples));
                buffer.clear();
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), numChannels, numSamples);
                processor.processBlock (view, midi);

                // The length is hashed before the samples, so a different block split changes the
                // hash even when the samples match. Zero-length blocks are recorded this way too.
                hasher.add ((juce::uint32) numSamples);

                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < numSamples; ++i)
                    {
                        const float sample = view.getSample (ch, i);
                        hasher.add (sample);
                        audible = audible || std::abs (sample) > 1.0e-4f;
                    }

                // A zero-length block still counts as one sample, so the loop always ends. At 44.1
                // kHz the run covers 6615 samples.
                remaining -= juce::jmax (numSamples, 1);
            }

            processor.releaseResources();
        }

        // The play head is a local declared after the processor and is destroyed first, so the
        // processor must drop its pointer to it here.
        processor.setPlayHead (nullptr);
        VelmoraAudioProcessor::resetHostTempo();
        return { hasher.hash, audible };
    }
}
