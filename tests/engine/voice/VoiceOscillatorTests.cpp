#include "VoiceTestSupport.h"

using namespace VoiceTest;

namespace
{
    struct OscillatorTest : ProbeFixture
    {
        // Two sines detuned a whole octave apart (+-12 semitones), fully spread.
        void useTwoWideUnisonSines()
        {
            set (processor.oscillator1Parameters.waveform, 0);
            set (processor.oscillator1Parameters.transpose, 0.0f);
            set (processor.unisonParameters.oscillator1Voices, 2);
            set (processor.unisonParameters.oscillator1Width, 1.0f);
            set (processor.unisonParameters.oscillator1Detune, 1.0f);
            set (processor.voicingParameters.rangeOfDetune, 24.0f);
        }
    };

    // The cycle position a sawtooth value stands for (0 .. 1).
    float sawPosition (float y)
    {
        return y >= 0.0f ? y * 0.5f : (y + 2.0f) * 0.5f;
    }

    float saw (float position)
    {
        return position <= 0.5f ? 2.0f * position : 2.0f * position - 2.0f;
    }
}

//==============================================================================
TEST_F (OscillatorTest, UnisonVoicesAddUpAcrossTheStereoField)
{
    struct Case { int voices; float width; float pan; float left; float right; };
    const Case cases[] = {
        { 1, 1.0f, 0.5f, 0.2f, 0.2f },
        { 1, 1.0f, 0.25f, 0.3f, 0.1f },
        { 3, 0.0f, 0.5f, 0.6f, 0.6f },     // not divided by the voice count
        { 3, 1.0f, 0.5f, 0.3f, 0.3f },     // gains 1/0, 0.5/0.5, 0/1
        { 2, 1.0f, 0.5f, 0.2f, 0.2f },     // one voice per side
        { 2, 0.5f, 0.25f, 0.45f, 0.15f },  // gains 1/0.5 and 0.5/1
        { 4, 1.0f, 0.5f, 0.4f, 0.4f }      // 1 + 1/3 + 2/3 + 0 per side
    };

    set (processor.oscillator1Parameters.level, 0.4f);
    set (processor.unisonParameters.oscillator1Detune, 0.0f);

    for (const auto& c : cases)
    {
        set (processor.unisonParameters.oscillator1Voices, c.voices);
        set (processor.unisonParameters.oscillator1Width, c.width);
        set (processor.oscillator1Parameters.pan, c.pan);
        build();
        primeVelocityLevel();
        start (0);
        const auto r = render (*voice, 200);

        EXPECT_NEAR (r.left[199], c.left, 1e-6f) << c.voices << " voices, width " << c.width << ", pan " << c.pan;
        EXPECT_NEAR (r.right[199], c.right, 1e-6f) << c.voices << " voices, width " << c.width << ", pan " << c.pan;
    }
}

TEST_F (OscillatorTest, TheLeftVoiceOfAPairSoundsTheUpperDetune)
{
    // Each unison voice advances by the increment worked out for the voice
    // before it (voice 0 by the last one's of the previous sample), so with
    // two voices the left one plays the upper detune.
    useTwoWideUnisonSines();
    build();
    start (69);
    const auto r = render (*voice, 44100);

    EXPECT_NEAR (measureFrequency (r.left, voiceRate, 100), 880.0, 0.5);
    EXPECT_NEAR (measureFrequency (r.right, voiceRate, 100), 220.0, 0.5);
}

TEST_F (OscillatorTest, GlidingUnisonVoicesShareOneIncrement)
{
    // With glide on, every unison voice steps the one glided increment
    // towards its own target in turn: it settles between the targets.
    useTwoWideUnisonSines();
    set (processor.glideParameters.time, 20.0f);
    build();
    start (69);
    start (69);   // the second note of the voice takes the glide time
    ASSERT_GT (voice->getGlideTime(), 0.0f);

    const auto r = render (*voice, 88200);
    const double left = measureFrequency (r.left, voiceRate, 44100);
    const double right = measureFrequency (r.right, voiceRate, 44100);
    EXPECT_NEAR (left, right, 3.0);
    EXPECT_GT (left, 300.0);
    EXPECT_LT (left, 700.0);
}

//==============================================================================
TEST_F (OscillatorTest, NeutralWaveshaperSettingsRenderTheUnshapedWave)
{
    set (processor.oscillator1Parameters.waveform, 2);
    set (processor.oscillator1Parameters.transpose, 0.0f);

    auto renderWith = [this] (int shaper, float shape)
    {
        set (processor.oscillator1Parameters.waveshaper, shaper);
        set (processor.oscillator1Parameters.shape, shape);
        build();
        start (60);
        return render (*voice, 2000);
    };

    const auto plain = renderWith (0, 0.5f);
    ASSERT_GT (*std::max_element (plain.left.begin(), plain.left.end()), 0.2f);

    struct Case { int shaper; float shape; };
    const Case cases[] = { { 1, 0.5f }, { 2, 0.0f }, { 3, 0.5f }, { 0, 0.9f } };

    for (const auto& c : cases)
    {
        const auto shaped = renderWith (c.shaper, c.shape);

        for (size_t i = 0; i < plain.left.size(); ++i)
            ASSERT_NEAR (shaped.left[i], plain.left[i], 2e-6f) << "shaper " << c.shaper << " sample " << i;
    }
}

TEST_F (OscillatorTest, SynchronizeRestartsTheWaveWithinEachCycle)
{
    // Shape 0.25 gives a ratio of 2: two sawtooth cycles per cycle of the note.
    set (processor.oscillator1Parameters.waveform, 2);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.oscillator1Parameters.waveshaper, 2);
    set (processor.oscillator1Parameters.shape, 0.25f);
    build();
    start (57);
    const auto r = render (*voice, 44100);
    EXPECT_NEAR (measureFrequency (r.left, voiceRate, 100), 440.0, 0.5);
}

TEST_F (OscillatorTest, PulsewidthMovesTheMiddleOfTheCycle)
{
    // Square with width 0.25: +1 for the first quarter of the cycle only.
    set (processor.oscillator1Parameters.waveform, 3);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.oscillator1Parameters.waveshaper, 3);
    set (processor.oscillator1Parameters.shape, 0.25f);
    build();
    primeVelocityLevel (69);
    start (69);
    const auto r = render (*voice, 88200);

    int positive = 0;

    for (size_t i = 1000; i < r.left.size(); ++i)
        positive += r.left[i] > 0.0f ? 1 : 0;

    EXPECT_NEAR ((double) positive / (double) (r.left.size() - 1000), 0.25, 0.002);
}

TEST_F (OscillatorTest, PhaseOfOneHalfNegatesASine)
{
    set (processor.oscillator1Parameters.waveform, 0);
    set (processor.oscillator1Parameters.transpose, 0.0f);

    build();
    start (60);
    const auto plain = render (*voice, 3000);

    set (processor.oscillator1Parameters.phase, 0.5f);
    build();
    start (60);
    const auto shifted = render (*voice, 3000);

    for (size_t i = 0; i < plain.left.size(); ++i)
        ASSERT_NEAR (shifted.left[i], -plain.left[i], 2e-6f) << i;

    EXPECT_GT (*std::max_element (plain.left.begin(), plain.left.end()), 0.1f);
}

//==============================================================================
TEST_F (OscillatorTest, RingModulationMixesTowardsTheProduct)
{
    // Oscillator 2 is a silent square held at -1 (phase 0.75 of a cycle far
    // below the audio range); oscillator 1 is ring-modulated by it.
    set (processor.oscillator1Parameters.waveform, 0);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.oscillator1Parameters.modulator, 3);
    auto& osc2 = processor.oscillator2Parameters;
    set (osc2.power, true);
    set (osc2.waveform, 3);
    set (osc2.transpose, -64.0f);
    set (osc2.phase, 0.75f);
    set (osc2.level, 0.0f);

    auto renderWith = [this] (float modulation, bool modulatorOn)
    {
        set (processor.oscillator1Parameters.modulation, modulation);
        set (processor.oscillator2Parameters.power, modulatorOn);
        build();
        primeVelocityLevel (60);
        start (60);
        return render (*voice, 2000).left;
    };

    const auto plain = renderWith (0.0f, true);
    const auto half = renderWith (0.5f, true);
    const auto full = renderWith (1.0f, true);
    const auto modulatorOff = renderWith (1.0f, false);

    ASSERT_GT (*std::max_element (plain.begin(), plain.end()), 0.2f);

    for (size_t i = 16; i < plain.size(); ++i)
    {
        ASSERT_NEAR (half[i], 0.0f, 1e-7f) << i;
        ASSERT_EQ (full[i], -plain[i]) << i;
        ASSERT_EQ (modulatorOff[i], plain[i]) << i;
    }
}

TEST_F (OscillatorTest, PhaseModulationShiftsTheReadPosition)
{
    // Oscillator 3 is a silent square held at +1, so oscillator 1's read
    // position moves forward by 16^M - 1 cycles.
    set (processor.oscillator1Parameters.waveform, 2);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.oscillator1Parameters.modulator, 2);
    auto& osc3 = processor.oscillator3Parameters;
    set (osc3.power, true);
    set (osc3.waveform, 3);
    set (osc3.transpose, -64.0f);
    set (osc3.level, 0.0f);

    auto renderWith = [this] (float modulation)
    {
        set (processor.oscillator1Parameters.modulation, modulation);
        build();
        primeVelocityLevel (60);
        start (60);
        return render (*voice, 2000).left;
    };

    const auto plain = renderWith (0.0f);
    const auto modulated = renderWith (0.15f);
    const auto shift = (float) (padeExp (2.77258872224 * (double) processor.oscillator1Parameters.modulation->get()) - 1.0);
    ASSERT_NEAR (shift, 0.5157f, 0.001f);

    int compared = 0;

    for (size_t i = 16; i < plain.size(); ++i)
    {
        const float position = sawPosition (plain[i] / 0.25f);
        const float moved = std::fmod (position + shift, 1.0f);

        // Skip the samples next to the sawtooth's jump.
        if (std::abs (moved - 0.5f) < 0.01f || std::abs (position - 0.5f) < 0.01f)
            continue;

        ASSERT_NEAR (modulated[i] / 0.25f, saw (moved), 1e-4f) << i;
        ++compared;
    }

    EXPECT_GT (compared, 1800);
}

//==============================================================================
TEST_F (OscillatorTest, GlideFollowsItsGeometricTrajectory)
{
    set (processor.oscillator1Parameters.waveform, 2);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.glideParameters.time, 10.0f);
    const float t = processor.glideParameters.time->get();

    struct Case { int mode; int pressedKeys; bool glides; };
    const Case cases[] = { { 0, 1, true }, { 1, 2, true }, { 1, 1, false } };

    for (const auto& c : cases)
    {
        set (processor.glideParameters.mode, c.mode);
        build();
        start (60, 1.0f, 8192, 0, 0, 1);
        render (*voice, 1000);
        const float from = voice->getPhaseIncrement();

        // Taken over as the synthesiser does it: stopped without tail-off,
        // then started, so the envelope and the velocity level go on at 1.
        voice->stopNote (0.0f, false);
        start (72, 1.0f, 8192, 0, 0, c.pressedKeys);
        const float to = voice->getPhaseIncrement();
        const auto r = render (*voice, 3000);

        // A sawtooth rises by increment / pi per sample; the probe level
        // shows a quarter of it.
        auto measured = [&r] (size_t n) { return (r.left[n] - r.left[n - 1]) / 0.25f * 3.1415927f; };
        const float fraction = 6.2831855f / (t * 0.001f * 88200.0f);

        for (size_t n : { (size_t) 10, (size_t) 200, (size_t) 700, (size_t) 2000 })
        {
            if (r.left[n] < r.left[n - 1])
                ++n;   // the sawtooth's jump

            const double expected = c.glides ? to - (to - from) * std::pow (1.0 - (double) fraction, (double) n)
                                             : (double) to;
            EXPECT_NEAR (measured (n), expected, expected * 2e-3) << "mode " << c.mode << ", sample " << n;
        }
    }
}

TEST_F (OscillatorTest, TransposeStaysWithinItsRangeUnderModulation)
{
    set (processor.oscillator1Parameters.waveform, 0);
    set (processor.oscillator1Parameters.transpose, 24.0f);
    set (processor.velocityParameters.oscillator1TransposeDepth, 100.0f);

    auto frequencyAt = [this] (float transpose)
    {
        set (processor.oscillator1Parameters.transpose, transpose);
        build();
        start (40, 1.0f);
        return measureFrequency (render (*voice, 44100).left, voiceRate, 100);
    };

    // +100 semitones from the velocity: held at +64 whatever the setting.
    const double fromTop = frequencyAt (64.0f);
    EXPECT_GT (fromTop, 1000.0);
    EXPECT_NEAR (frequencyAt (20.0f), fromTop, fromTop * 1e-4);
}
