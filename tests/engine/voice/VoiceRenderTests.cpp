#include "VoiceTestSupport.h"

using namespace VoiceTest;

namespace
{
    using RenderTest = ProbeFixture;

    // A synthesiser with one voice and one sound, as the processor builds it.
    struct OneVoiceSynth
    {
        explicit OneVoiceSynth (VelmoraAudioProcessor& p)
        {
            synth.setCurrentPlaybackSampleRate (voiceRate);
            synth.addSound (makeSound());
            voice = static_cast<Voice*> (synth.addVoice (makeVoice (p).release()));
        }

        juce::AudioBuffer<float> render (int numSamples, float fill = 0.0f)
        {
            juce::AudioBuffer<float> buffer (2, numSamples);

            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), fill, numSamples);

            synth.renderNextBlock (buffer, {}, 0, numSamples);
            return buffer;
        }

        Synthesiser synth;
        Voice* voice = nullptr;
    };
}

//==============================================================================
TEST_F (RenderTest, SmoothingRampsWithinOneCallAndStartsTheNextAtTheTarget)
{
    build();
    primeVelocityLevel();
    start (0);
    render (*voice, 1024);

    // Level 0.5 to 1.0 at 88.2 kHz: a ramp of 1944 samples, re-armed on
    // every call, so a 1024-sample call ends part way (about 0.763).
    set (processor.oscillator1Parameters.level, 1.0f);
    const auto during = render (*voice, 1024, 1024);
    const float step = 0.5f / 1944.0f;
    float level = 0.5f;

    for (size_t i = 0; i < 1024; ++i)
    {
        level += step;
        ASSERT_FLOAT_EQ (during.left[i], level * 0.5f) << i;
    }

    EXPECT_NEAR (during.left.back() / 0.5f, 0.763f, 0.001f);
    EXPECT_EQ (during.left, during.right);

    const auto after = render (*voice, 1024, 1024);
    EXPECT_EQ (after.left.front(), 0.5f);
    EXPECT_EQ (after.left.back(), 0.5f);
}

TEST_F (RenderTest, ZeroLengthCallsChangeNoSampleButMoveTheSmoothing)
{
    build();
    primeVelocityLevel();
    start (0);
    render (*voice, 1024);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 0.3f);
    buffer.setSample (1, 5, -0.2f);

    set (processor.oscillator1Parameters.level, 1.0f);
    voice->renderNextBlock (buffer, 0, 0);
    voice->renderNextBlock (buffer, 10, -3);
    EXPECT_EQ (buffer.getSample (0, 0), 0.3f);
    EXPECT_EQ (buffer.getSample (1, 5), -0.2f);
    EXPECT_EQ (buffer.getMagnitude (0, 1, 63), 0.0f);

    // The empty call started the ramp to 1.0; the next call re-arms and
    // starts at that target.
    EXPECT_EQ (render (*voice, 16).left.front(), 0.5f);

    // A voice without a note adds nothing at all.
    build();
    voice->renderNextBlock (buffer, 0, 64);
    EXPECT_EQ (buffer.getSample (0, 0), 0.3f);
    EXPECT_EQ (buffer.getSample (1, 5), -0.2f);
    EXPECT_EQ (buffer.getMagnitude (0, 1, 63), 0.0f);
}

TEST_F (RenderTest, OutputIsAddedToTheBuffer)
{
    set (processor.oscillator1Parameters.waveform, 2);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.oscillator1Parameters.pan, 0.3f);

    build();
    start (60);
    const auto alone = render (*voice, 600);

    build();
    start (60);
    juce::AudioBuffer<float> buffer (2, 600);

    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), c == 0 ? 0.125f : -0.5f, 600);

    voice->renderNextBlock (buffer, 0, 300);
    voice->renderNextBlock (buffer, 300, 300);

    for (int i = 0; i < 600; ++i)
    {
        ASSERT_EQ (buffer.getSample (0, i), 0.125f + alone.left[(size_t) i]) << i;
        ASSERT_EQ (buffer.getSample (1, i), -0.5f + alone.right[(size_t) i]) << i;
    }

    EXPECT_GT (buffer.getMagnitude (0, 0, 600), 0.2f);
}

TEST_F (RenderTest, AOneChannelBufferGetsTheLeftSideOnly)
{
    set (processor.oscillator1Parameters.waveform, 0);
    set (processor.oscillator1Parameters.transpose, 0.0f);
    set (processor.oscillator1Parameters.pan, 0.1f);   // mostly left

    build();
    start (64);
    const auto stereo = render (*voice, 400);

    build();
    start (64);
    juce::AudioBuffer<float> mono (1, 400);
    mono.clear();
    voice->renderNextBlock (mono, 0, 400);

    // A third channel is no side of the voice: it gets nothing.
    build();
    start (64);
    juce::AudioBuffer<float> three (3, 400);
    three.clear();
    voice->renderNextBlock (three, 0, 400);

    for (int i = 0; i < 400; ++i)
    {
        ASSERT_EQ (mono.getSample (0, i), stereo.left[(size_t) i]) << i;
        ASSERT_EQ (three.getSample (0, i), stereo.left[(size_t) i]) << i;
        ASSERT_EQ (three.getSample (1, i), stereo.right[(size_t) i]) << i;
    }

    EXPECT_EQ (three.getMagnitude (2, 0, 400), 0.0f);
    EXPECT_GT (std::abs (stereo.left[300]), 4.0f * std::abs (stereo.right[300]));
}

//==============================================================================
TEST_F (RenderTest, AReleaseOfZeroEndsTheVoiceAfterTwoSamples)
{
    OneVoiceSynth s (processor);
    s.synth.noteOn (1, 0, 1.0f);
    s.render (1000);
    ASSERT_TRUE (s.voice->isVoiceActive());

    s.synth.noteOff (1, 0, 0.0f, true);
    const auto buffer = s.render (16, 0.5f);

    // The release stage ends within the first sample's update; the voice
    // sounds that sample and the next, then ends and leaves the rest alone.
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f + 0.25f);
    EXPECT_EQ (buffer.getSample (1, 1), 0.5f + 0.25f);

    for (int i = 2; i < 16; ++i)
        EXPECT_EQ (buffer.getSample (0, i), 0.5f) << i;

    EXPECT_FALSE (s.voice->isVoiceActive());
    EXPECT_EQ (s.voice->getPhaseIncrement(), 0.0f);
}

TEST_F (RenderTest, AReleaseEndsInTheSampleItsLevelReachesTheThreshold)
{
    set (processor.envelope1Parameters.release, 20.0f);
    OneVoiceSynth s (processor);
    s.synth.noteOn (1, 0, 1.0f);
    s.render (1000);

    s.synth.noteOff (1, 0, 0.0f, true);
    const int length = 4000;
    const auto buffer = s.render (length);

    int last = -1;

    for (int i = 0; i < length; ++i)
        if (buffer.getSample (0, i) != 0.0f)
            last = i;

    // The output is 0.25 x the level: the last sample carries a level of
    // 0.005 or less, the one before it more.
    ASSERT_GT (last, 1000);
    ASSERT_LT (last, length - 1);
    EXPECT_LE (buffer.getSample (0, last), 0.25f * 0.005f);
    EXPECT_GT (buffer.getSample (0, last - 1), 0.25f * 0.005f);
    EXPECT_FALSE (s.voice->isVoiceActive());

    // The shaped release (phase^2.378) falls to 0.005 about 89 % into its 20 ms.
    EXPECT_NEAR (last, 1574, 5);
}

TEST_F (RenderTest, WithEnvelopeOneOffANoteIsSilentAndEndsAfterOneSample)
{
    set (processor.envelope1Parameters.power, false);
    OneVoiceSynth s (processor);
    s.synth.noteOn (1, 60, 1.0f);
    ASSERT_TRUE (s.voice->isVoiceActive());

    const auto buffer = s.render (64);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_FALSE (s.voice->isVoiceActive());
}

//==============================================================================
TEST_F (RenderTest, ProbeShowsEnvelopeOneWithTheFirstNotesVelocityRamp)
{
    build();
    start (0);
    const auto r = render (*voice, 1000);
    const auto values = sourceValues (r);
    const auto scale = velocityScaling (1.0f, 1.0f, 1000);

    // Attack and decay of 0: the level stays 0 for three samples, then the
    // sustain level 1 shows, scaled by the velocity ramp.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (values[(size_t) i], 0.0f);

    for (int i = 3; i < 1000; ++i)
        ASSERT_FLOAT_EQ (values[(size_t) i], scale[(size_t) i]) << i;

    EXPECT_EQ (values.back(), 1.0f);
    EXPECT_EQ (r.left, r.right);
}

//==============================================================================
// Without a usable rate a note is silent; it still ends once released (or at
// once with envelope 1 off), so that its voice is free for the next note.
TEST_F (RenderTest, ANoteStartedWithoutAUsableRateIsSilentAndEndsWhenReleased)
{
   #if JUCE_DEBUG
    // Rendering before a rate is set breaks the synthesiser's precondition,
    // which a Debug build asserts; the Release build shows that it stays safe.
    const double rates[] = { -88200.0 };
   #else
    const double rates[] = { 0.0, -88200.0 };
   #endif

    for (double rate : rates)
    {
        for (bool envelopeOn : { true, false })
        {
            SCOPED_TRACE (juce::String (rate) + (envelopeOn ? ", envelope 1 on" : ", envelope 1 off"));
            set (processor.envelope1Parameters.power, envelopeOn);

            Synthesiser synth;
            synth.setCurrentPlaybackSampleRate (rate);
            synth.addSound (makeSound());
            auto* v = synth.addVoice (makeVoice (processor, rate).release());

            auto renderSynth = [&synth] (int numSamples)
            {
                juce::AudioBuffer<float> buffer (2, numSamples);
                buffer.clear();

                for (int start = 0; start < numSamples; start += 128)
                    synth.renderNextBlock (buffer, {}, start, std::min (128, numSamples - start));

                return buffer.getMagnitude (0, numSamples);
            };

            synth.noteOn (1, 60, 1.0f);
            EXPECT_EQ (renderSynth (600), 0.0f);
            EXPECT_EQ (v->isVoiceActive(), envelopeOn) << "a held note keeps its voice";

            synth.noteOff (1, 60, 0.0f, true);
            EXPECT_EQ (renderSynth (128), 0.0f);
            EXPECT_FALSE (v->isVoiceActive());
        }
    }
}
