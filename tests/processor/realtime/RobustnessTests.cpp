#include <gtest/gtest.h>

#include "CheckedBuild.h"
#include "PluginProcessor.h"
#include "TestSupport.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <thread>
#include <vector>

//==============================================================================
// Allocation counting for this test program: every operator new, and every
// malloc, calloc and realloc (JUCE's heap blocks use those), on a thread that
// has switched counting on is counted.
namespace
{
    thread_local bool countingAllocations = false;
    thread_local long allocationCount = 0;

    void* countedAllocation (std::size_t size)
    {
        if (countingAllocations)
            ++allocationCount;

        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }
}

// A sanitizer owns malloc and free: memory from glibc's own allocator would
// reach its free. Its builds count operator new only (and are Debug builds,
// which skip the allocation test).
#if ! VELMORA_SANITIZED
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size)
    {
        if (countingAllocations)
            ++allocationCount;

        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        if (countingAllocations)
            ++allocationCount;

        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        if (countingAllocations)
            ++allocationCount;

        return __libc_realloc (p, size);
    }
}
#endif

void* operator new (std::size_t size) { return countedAllocation (size); }
void* operator new[] (std::size_t size) { return countedAllocation (size); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
    struct AllocationScope
    {
        AllocationScope() { allocationCount = 0; countingAllocations = true; }
        ~AllocationScope() { countingAllocations = false; }
        long count() const { return allocationCount; }
    };

    void setNormalised (VelmoraAudioProcessor& p, int index, float value)
    {
        p.getParameters()[index]->setValueNotifyingHost (value);
    }

    // Oscillators 1 and 2 ring-modulating each other, with everything that
    // raises their pitch at its maximum: transposes, the Voicing transpose and
    // both bend ranges. Their pitch then lies far above the voice's rate (the
    // random MIDI moves the wheel and plays high notes too), and each
    // multiplies the other's output every sample.
    void ringModulateAtTheTop (VelmoraAudioProcessor& p, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> modulation (0.3f, 1.0f);
        std::uniform_int_distribution<int> waveform (1, 2);   // "Triangle" or "Sawtooth"
        std::uniform_int_distribution<int> sign (0, 1);

        for (auto* osc : { static_cast<ToneOscillatorParameters*> (&p.oscillator1Parameters),
                           static_cast<ToneOscillatorParameters*> (&p.oscillator2Parameters) })
        {
            *osc->power = true;
            *osc->modulator = 3;   // "2 : RM" and "1 : RM"
            *osc->modulation = modulation (rng);
            *osc->waveform = waveform (rng);
            *osc->transpose = sign (rng) == 0 ? 64.0f : -64.0f;
        }

        *p.oscillator1Parameters.transpose = 64.0f;
        *p.voicingParameters.transpose = 64.0f;
        *p.pitchwheelParameters.pbPlus = 64.0f;
        *p.pitchwheelParameters.pbMinus = 64.0f;
        *p.envelope1Parameters.power = true;
    }

    // Random values, a third of them at either end of the range; the voice
    // count stays small so a sweep at 192 kHz finishes quickly. A third of the
    // patches add the ring modulation above.
    void randomisePatch (VelmoraAudioProcessor& p, std::mt19937& rng)
    {
        std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
        std::uniform_int_distribution<int> pick (0, 2);

        for (int i = 0; i < 355; ++i)
        {
            const auto kind = pick (rng);
            setNormalised (p, i, kind == 0 ? 0.0f : kind == 1 ? 1.0f : uniform (rng));
        }

        if (pick (rng) == 0)
            ringModulateAtTheTop (p, rng);

        *p.voicingParameters.voices = 4;
        *p.outputParameters.gain = 0.0f;
    }

    void addRandomMidi (juce::MidiBuffer& midi, int numSamples, std::mt19937& rng)
    {
        std::uniform_int_distribution<int> position (0, std::max (0, numSamples - 1));
        std::uniform_int_distribution<int> kind (0, 5), channel (1, 16), data (0, 127), wheel (0, 16383);

        for (int e = 0; e < 3; ++e)
        {
            juce::MidiMessage m;
            switch (kind (rng))
            {
                case 0: case 1: m = juce::MidiMessage::noteOn (channel (rng), data (rng), (juce::uint8) data (rng)); break;
                case 2: m = juce::MidiMessage::noteOff (channel (rng), data (rng)); break;
                case 3: m = juce::MidiMessage::controllerEvent (channel (rng), data (rng), data (rng)); break;
                case 4: m = juce::MidiMessage::pitchWheel (channel (rng), wheel (rng)); break;
                default: m = juce::MidiMessage::channelPressureChange (channel (rng), data (rng)); break;
            }
            midi.addEvent (m, position (rng));
        }
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
        return true;
    }
}

//==============================================================================
TEST (Robustness, EveryRateBlockSizeAndRandomPatchRendersFiniteSamples)
{
    const double rates[] = { 8000, 11025, 16000, 22050, 44100, 48000, 88200, 96000, 192000 };
    const int sizes[] = { 1, 17, 64, 512, 4096 };
    std::mt19937 rng (20261213);
    int soundingBlocks = 0;

    for (auto rate : rates)
        for (auto size : sizes)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, block " + juce::String (size));
            VelmoraAudioProcessor p;
            FakePlayHead head;
            head.bpm = 140.0;
            p.setPlayHead (&head);
            randomisePatch (p, rng);
            p.prepareToPlay (rate, size);

            // About 40 ms of audio, in blocks of the prepared size, of varying
            // sizes below it, and one twice as long as announced.
            const int total = juce::jmax (size * 2, (int) (rate * 0.04));
            int rendered = 0, block = 0;
            std::uniform_int_distribution<int> varying (1, size);

            while (rendered < total)
            {
                const int n = block == 3 ? size * 2 : (block % 2 == 0 ? size : varying (rng));
                juce::AudioBuffer<float> buffer (2, n);
                juce::MidiBuffer midi;
                addRandomMidi (midi, n, rng);

                if (block == 5)
                    randomisePatch (p, rng);   // change everything while notes sound

                p.processBlock (buffer, midi);
                ASSERT_TRUE (allFinite (buffer)) << "block " << block;
                soundingBlocks += buffer.getMagnitude (0, n) > 0.0f ? 1 : 0;
                rendered += n;
                ++block;
            }

            p.setPlayHead (nullptr);
        }

    // The sweep made sound, not only silence.
    EXPECT_GT (soundingBlocks, 100);
}

TEST (Robustness, ProcessBlockAllocatesNothingAfterWarmUp)
{
   #if JUCE_DEBUG
    GTEST_SKIP() << "a Debug build writes every voice event to JUCE's debug log as text, which allocates";
   #endif

    for (int size : { 64, 512 })
    {
        VelmoraAudioProcessor p;
        FakePlayHead head;
        head.bpm = 128.0;
        p.setPlayHead (&head);

        // A busy patch: every oscillator, unison, filter, both LFOs, modulation.
        *p.oscillator2Parameters.power = true;
        *p.oscillator3Parameters.power = true;
        *p.oscillator4Parameters.power = true;
        *p.unisonParameters.oscillator1Voices = 7;
        *p.unisonParameters.oscillator4Voices = 5;
        *p.unisonParameters.oscillator1Randomize = 1.0f;
        *p.lfo1Parameters.power = true;
        *p.lfo2Parameters.power = true;
        *p.lfo2Parameters.waveform = 5;   // "Random"
        *p.envelope2Parameters.power = true;
        *p.filterParameters.type = 4;
        *p.lfo1Parameters.filterCutoffDepth = 30.0f;
        *p.controller1Parameters.ccNumber = 1;
        *p.controller1Parameters.oscillator1PanDepth = 40.0f;

        p.prepareToPlay (48000.0, size);
        std::mt19937 rng (7);

        // Warm-up: the first block at this size, with notes.
        {
            juce::AudioBuffer<float> buffer (2, size);
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
            p.processBlock (buffer, midi);
        }

        juce::AudioBuffer<float> buffer (2, size);
        long total = 0;

        // A host passes system exclusive messages on with the notes; one too
        // long to fit inside a juce::MidiMessage is in every block.
        std::vector<juce::uint8> sysexData (40);
        for (size_t i = 0; i < sysexData.size(); ++i)
            sysexData[i] = (juce::uint8) (i * 3 % 128);
        const auto sysex = juce::MidiMessage::createSysExMessage (sysexData.data(), (int) sysexData.size());

        for (int block = 0; block < 200; ++block)
        {
            juce::MidiBuffer midi;
            addRandomMidi (midi, size, rng);
            midi.addEvent (sysex, block % size);

            if (block % 10 == 0)   // the editor moving a knob meanwhile
                *p.filterParameters.cutoff = 200.0f + (float) block * 10.0f;

            AllocationScope scope;
            p.processBlock (buffer, midi);
            total += scope.count();
        }

        EXPECT_EQ (total, 0) << "block size " << size;

        // The count is real: growing the voice pool allocates.
        *p.voicingParameters.voices = 12;
        AllocationScope scope;
        juce::MidiBuffer none;
        p.processBlock (buffer, none);
        EXPECT_GT (scope.count(), 0);
        p.setPlayHead (nullptr);
    }
}

TEST (Robustness, StateSetFromAnotherThreadWhileRenderingDoesNotCrash)
{
    VelmoraAudioProcessor p;
    FakePlayHead head;
    p.setPlayHead (&head);
    p.prepareToPlay (48000.0, 256);

    VelmoraAudioProcessor other;
    std::mt19937 rng (99);
    randomisePatch (other, rng);
    juce::MemoryBlock stateA, stateB;
    other.getStateInformation (stateA);
    VelmoraAudioProcessor().getStateInformation (stateB);

    std::atomic<bool> running { true };
    std::thread restorer ([&]
    {
        for (int i = 0; running && i < 400; ++i)
        {
            auto& s = (i % 2 == 0) ? stateA : stateB;
            p.setStateInformation (s.getData(), (int) s.getSize());
        }
    });

    std::mt19937 midiRng (5);
    bool finite = true;

    for (int block = 0; block < 300; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        addRandomMidi (midi, 256, midiRng);
        p.processBlock (buffer, midi);
        finite = finite && allFinite (buffer);
    }

    running = false;
    restorer.join();
    p.setPlayHead (nullptr);
    EXPECT_TRUE (finite);
}
