// Measures how fast the plug-in renders through processBlock at 48 kHz, as a
// multiple of real time, for the default patch and for a heavy patch.

#include <benchmark/benchmark.h>

#include <juce_events/juce_events.h>

#include "PluginProcessor.h"

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    class SteadyPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setIsPlaying (true);
            return info;
        }
    };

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
        SteadyPlayHead playHead;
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

    void defaultPatch8Notes (benchmark::State& state) { render (state, false); }
    void heavyPatch8Notes (benchmark::State& state) { render (state, true); }
}

BENCHMARK (defaultPatch8Notes)->Unit (benchmark::kMillisecond)->MinTime (3.0);
BENCHMARK (heavyPatch8Notes)->Unit (benchmark::kMillisecond)->MinTime (3.0);

BENCHMARK_MAIN();
