/*
 * Measures the voice engine's speed as a multiple of real time. realTimeFactor builds a
 * Synthesiser of eight voices made from the processor's current patch and holds eight notes. It
 * renders event-free blocks for a given span of audio, then divides that audio duration by the
 * elapsed wall-clock time. The two disabled tests print the factor and check a floor for the
 * default patch and for 16-voice unison on all four oscillators.
 */
#include "VoiceTestSupport.h"

#include <chrono>

using namespace VoiceTest;

namespace
{
    // Eight held notes through the synthesiser at 96 kHz (a 48 kHz host),
    // in blocks of 1024: the real-time factor of the voice engine.
    double realTimeFactor (VelmoraAudioProcessor& processor, double seconds)
    {
        constexpr double rate = 96000.0;
        constexpr int blockSize = 1024;

        Synthesiser synth;
        synth.setCurrentPlaybackSampleRate (rate);
        synth.addSound (makeSound());

        for (int i = 0; i < 8; ++i)
            synth.addVoice (makeVoice (processor, rate).release());

        // Notes 48, 51, … 69, three semitones apart, all on channel 1.
        for (int i = 0; i < 8; ++i)
            synth.noteOn (1, 48 + 3 * i, 0.8f);

        juce::AudioBuffer<float> buffer (2, blockSize);
        // Truncation means 5 s at 96000 Hz gives 468 blocks (468.75 rounded down). The factor
        // therefore uses blocks * blockSize samples rather than seconds.
        const int blocks = (int) (seconds * rate / blockSize);
        const auto begin = std::chrono::steady_clock::now();

        for (int b = 0; b < blocks; ++b)
        {
            // Cleared each block so output from earlier blocks does not build up in the buffer.
            buffer.clear();
            synth.renderNextBlock (buffer, {}, 0, blockSize);
        }

        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - begin;
        return (blocks * blockSize / rate) / elapsed.count();
    }
}

// Timing depends on the machine; run on demand with
// --gtest_also_run_disabled_tests --gtest_filter='*Benchmark*'.
TEST (DISABLED_VoiceBenchmark, DefaultPatchRunsTenTimesFasterThanRealTime)
{
    VelmoraAudioProcessor processor;
    const double factor = realTimeFactor (processor, 5.0);
    std::cout << "default patch, 8 notes: " << factor << " x real time\n";
    EXPECT_GE (factor, 10.0);
}

TEST (DISABLED_VoiceBenchmark, SixteenVoiceUnisonEverywhereRunsInRealTime)
{
    VelmoraAudioProcessor processor;
    set (processor.oscillator2Parameters.power, true);
    set (processor.oscillator3Parameters.power, true);
    set (processor.oscillator4Parameters.power, true);

    for (auto* voices : { processor.unisonParameters.oscillator1Voices, processor.unisonParameters.oscillator2Voices,
                          processor.unisonParameters.oscillator3Voices, processor.unisonParameters.oscillator4Voices })
        set (voices, 16);

    const double factor = realTimeFactor (processor, 2.0);
    std::cout << "16-voice unison everywhere, 8 notes: " << factor << " x real time\n";
    EXPECT_GE (factor, 1.0);
}
