// Measures how fast the plug-in renders through processBlock at 48 kHz, as a
// multiple of real time, for the default patch and for a heavy patch; with
// --editor-load, what the open editor costs a host (EditorLoad.cpp).

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "EditorLoad.h"
#include "PluginProcessor.h"
#include "TestSupport.h"
#include "VectorPath.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include <unistd.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void setPlain (juce::AudioProcessorParameter* p, float plainValue)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ranged->setValueNotifyingHost (ranged->convertTo0to1 (plainValue));
    }

    // Oscillators 1-3 with 16 unison voices and the noise with 16, a 24 dB
    // filter with key follow, and every modulation source routed.
    void makeHeavyPatch (VelmoraAudioProcessor& p)
    {
        *p.oscillator2Parameters.power = true;
        *p.oscillator3Parameters.power = true;
        *p.oscillator4Parameters.power = true;
        *p.unisonParameters.oscillator1Voices = 16;
        *p.unisonParameters.oscillator2Voices = 16;
        *p.unisonParameters.oscillator3Voices = 16;
        *p.unisonParameters.oscillator4Voices = 16;
        *p.filterParameters.type = 1;   // "LP 24dB"
        *p.filterParameters.cutoff = 2000.0f;
        *p.filterParameters.keyfollow = true;
        *p.envelope2Parameters.power = true;
        *p.lfo1Parameters.power = true;
        *p.lfo2Parameters.power = true;

        ModulationDepths* sources[] = { &p.envelope1Parameters, &p.envelope2Parameters, &p.lfo1Parameters,
                                        &p.lfo2Parameters, &p.velocityParameters, &p.aftertouchParameters,
                                        &p.controller1Parameters, &p.controller2Parameters };

        for (auto* source : sources)
            for (int d = 0; d < ModulationDestination::count; ++d)
                if (auto* depth = source->getDepth (d))
                    setPlain (depth, 5.0f);
    }

    void render (benchmark::State& state, bool heavy)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        VelmoraAudioProcessor processor;
        FakePlayHead playHead;
        processor.setPlayHead (&playHead);

        if (heavy)
            makeHeavyPatch (processor);

        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < 8; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48 + i * 3, 0.8f), 0);

        processor.processBlock (buffer, midi);
        midi.clear();

        juce::int64 samples = 0;

        for (auto _ : state)
        {
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            samples += blockSize;
        }

        const auto audioSeconds = (double) samples / sampleRate;
        state.counters["x_realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
        processor.setPlayHead (nullptr);
    }

    // A fingerprint of a fixed render, to prove that a speed-up leaves every
    // sample as it was: the heavy patch without its random parts (no noise,
    // no unison randomness), and the default patch, with notes, bends,
    // controllers and releases.
    juce::uint64 fingerprint (bool heavy)
    {
        VelmoraAudioProcessor processor;
        FakePlayHead playHead;
        processor.setPlayHead (&playHead);

        if (heavy)
        {
            makeHeavyPatch (processor);
            *processor.oscillator4Parameters.power = false;
            *processor.controller1Parameters.ccNumber = 1;
        }

        processor.prepareToPlay (sampleRate, blockSize);
        juce::uint64 hash = 1469598103934665603ull;

        for (int block = 0; block < 400; ++block)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            if (block % 50 == 0)
                for (int i = 0; i < 8; ++i)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i * 5 + block / 50, 0.3f + 0.08f * (float) i), i * 37);
            if (block % 50 == 40)
                for (int i = 0; i < 8; ++i)
                    midi.addEvent (juce::MidiMessage::noteOff (1, 40 + i * 5 + block / 50), i * 11);
            if (block % 7 == 3)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, (block * 997) % 16384), 100);
            if (block % 5 == 1)
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), 200);
            if (block % 9 == 2)
                midi.addEvent (juce::MidiMessage::channelPressureChange (1, (block * 3) % 128), 300);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                {
                    juce::uint32 bits;
                    const float sample = buffer.getSample (ch, i);
                    std::memcpy (&bits, &sample, sizeof (bits));
                    hash = (hash ^ bits) * 1099511628211ull;
                }
        }

        processor.setPlayHead (nullptr);
        return hash;
    }

    // A fixed amount of work, for instruction counters and profilers: the
    // patch held for `blocks` blocks after its notes start. Prints the
    // thread's CPU time and the real-time factor that gives.
    // Resident size of the process in kB.
    long residentKilobytes()
    {
        long pages = 0, resident = 0;

        if (auto* f = std::fopen ("/proc/self/statm", "r"))
        {
            if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
                resident = 0;

            std::fclose (f);
        }

        return resident * (sysconf (_SC_PAGESIZE) / 1024);
    }

    // "default" and "heavy" hold 8 notes; "idle" is the default patch with
    // "Voicing | Voices" at 128 and no note, "idle1" the same with 1 voice
    // (close to the cost of the oversampler and the output stage alone).
    int renderFixed (const juce::String& patch, int blocks, int instances)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const bool heavy = patch == "heavy", idle = patch.startsWith ("idle");
        const long residentBefore = residentKilobytes();
        std::vector<std::unique_ptr<VelmoraAudioProcessor>> processors;
        FakePlayHead playHead;

        for (int n = 0; n < instances; ++n)
        {
            processors.push_back (std::make_unique<VelmoraAudioProcessor>());
            auto& p = *processors.back();
            p.setPlayHead (&playHead);

            if (heavy)
                makeHeavyPatch (p);

            if (idle)
                *p.voicingParameters.voices = patch == "idle1" ? 1 : 128;

            p.prepareToPlay (sampleRate, blockSize);
        }

        auto& processor = *processors.front();
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        if (! idle)
            for (int i = 0; i < 8; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + i * 3, 0.8f), 0);

        processor.processBlock (buffer, midi);
        midi.clear();
        const long residentReady = residentKilobytes();
        std::printf ("%d instance(s) prepared: resident %ld kB (%ld kB before creating them)\n", instances,
                     residentReady, residentBefore);

        timespec begin {}, end {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &begin);

        for (int b = 0; b < blocks; ++b)
            processor.processBlock (buffer, midi);

        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &end);
        const double seconds = (double) (end.tv_sec - begin.tv_sec) + 1.0e-9 * (double) (end.tv_nsec - begin.tv_nsec);
        std::printf ("%s %d blocks: %.3f s cpu, %.2f x real time; resident %ld kB after\n", patch.toRawUTF8(), blocks,
                     seconds, blocks * blockSize / sampleRate / seconds, residentKilobytes());

        for (auto& p : processors)
            p->setPlayHead (nullptr);

        return 0;
    }

    void defaultPatch8Notes (benchmark::State& state) { render (state, false); }
    void heavyPatch8Notes (benchmark::State& state) { render (state, true); }
}

BENCHMARK (defaultPatch8Notes)->Unit (benchmark::kMillisecond)->MinTime (3.0);
BENCHMARK (heavyPatch8Notes)->Unit (benchmark::kMillisecond)->MinTime (3.0);

int main (int argc, char** argv)
{
    // --baseline: the vectorised voice loops in their baseline x86-64
    // versions even on a processor with AVX2.
    bool printFingerprint = false;

    for (int i = 1; i < argc; ++i)
    {
        if (juce::String (argv[i]) == "--baseline")
            VectorPath::setAvx2Allowed (false);

        if (juce::String (argv[i]) == "--fingerprint")
            printFingerprint = true;
    }

    // --render default|heavy|idle [blocks [instances]]: the fixed render above.
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--render")
            return renderFixed (argv[i + 1], i + 2 < argc ? juce::String (argv[i + 2]).getIntValue() : 2000,
                                i + 3 < argc ? juce::jmax (1, juce::String (argv[i + 3]).getIntValue()) : 1);

    // --editor-load MODE [seconds]: the process's CPU time per second with
    // the editor open at rest, closed, replaced by a fixed picture, or open
    // while 8 notes play (see EditorLoad.h).
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String (argv[i]) == "--editor-load")
            return measureEditorLoad (argv[i + 1], i + 2 < argc ? juce::String (argv[i + 2]).getDoubleValue() : 8.0);

    if (printFingerprint)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        std::printf ("default %016llx\nheavy   %016llx\n",
                     (unsigned long long) fingerprint (false), (unsigned long long) fingerprint (true));
        return 0;
    }

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
