#include "VoiceTestSupport.h"

#include <set>

using namespace VoiceTest;

namespace
{
    // Collects the debug lines written while it lives.
    class LogCapture
    {
    public:
        LogCapture()   { lines().clear(); VelmoraDebugLog::setHook (&capture); }
        ~LogCapture()  { VelmoraDebugLog::setHook (nullptr); }

        static std::vector<juce::String>& lines()
        {
            static std::vector<juce::String> captured;
            return captured;
        }

    private:
        static void capture (const juce::String& line) { lines().push_back (line); }
    };

    class OtherSound : public SynthesiserSound
    {
    public:
        bool appliesToNote (int) override     { return true; }
        bool appliesToChannel (int) override  { return true; }
    };

    using EventTest = VoiceFixture;
}

//==============================================================================
TEST_F (EventTest, NoteEventsWriteTheirDebugLines)
{
    build();
    set (processor.controller1Parameters.ccNumber, 7);
    set (processor.controller2Parameters.ccNumber, 7);

    LogCapture log;
    start (60, 0.5f, 16383, 1, 64, 2, 57);
    voice->pitchWheelMoved (8192);
    voice->controllerMoved (7, 100);   // both controllers listen to 7
    voice->controllerMoved (8, 1);     // nobody listens
    voice->channelPressureChanged (64);
    voice->stopNote (0.0f, true);
    voice->stopNote (0.0f, false);

    // Floats are written as JUCE's String of a float.
    const std::vector<juce::String> expected {
        "[StartNote] midiNoteNumber: 60, velocity: 0.5, currentPitchWheelPosition: 16383, currentControllerNumber: 1, "
        "currentControllerValue: 64, numberOfPressedKeys: 2, previousNote: 57",
        "[pitchWheelMoved] pitchWheelValue: " + juce::String (8192.0f),
        "[controllerMoved] newControllerNumber: 7, newControllerValue: 100",
        "[controllerMoved] newControllerNumber: 7, newControllerValue: 100",
        "[channelPressureChanged] newChannelPressureValue: " + juce::String (64.0f),
        "[stopNote] allowTailOff: 1",
        "[stopNote] allowTailOff: 0"
    };

    EXPECT_EQ (LogCapture::lines(), expected);
}

TEST_F (EventTest, OnlySoundsOfTheInstrumentsClassArePlayed)
{
    build();
    SynthesiserSound::Ptr other = new OtherSound();

    EXPECT_TRUE (voice->canPlaySound (sound.get()));
    EXPECT_FALSE (voice->canPlaySound (other.get()));
    EXPECT_FALSE (voice->canPlaySound (nullptr));

    LogCapture log;
    voice->startNote (60, 1.0f, other.get(), 0, 0, 0, 1, -1);

    ASSERT_EQ (LogCapture::lines().size(), 1u);
    EXPECT_TRUE (LogCapture::lines()[0].startsWith ("[StartNote] midiNoteNumber: 60"));
    EXPECT_EQ (voice->getPhaseIncrement(), 0.0f);
    EXPECT_EQ (voice->getPitchBend(), 0.0f);
    EXPECT_EQ (voice->getEnvelope (0).getState(), EnvelopeGenerator::idleState);

    // Nothing to render either.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    voice->renderNextBlock (buffer, 0, 64);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

//==============================================================================
TEST_F (EventTest, PitchBendFollowsTheWheelWithAsymmetricRanges)
{
    set (processor.pitchwheelParameters.pbPlus, 12.0f);
    set (processor.pitchwheelParameters.pbMinus, -5.0f);
    build();

    struct Case { int wheel; float semitones; };
    const Case cases[] = {
        { 0, -5.0f }, { 4096, -2.5f }, { 8192, 0.0f }, { 12288, 6.0f }, { 16383, 12.0f * 8191.0f / 8192.0f }
    };

    for (const auto& c : cases)
    {
        voice->pitchWheelMoved (c.wheel);
        EXPECT_FLOAT_EQ (voice->getPitchBend(), c.semitones) << "wheel " << c.wheel;

        start (60, 1.0f, c.wheel);
        EXPECT_FLOAT_EQ (voice->getPitchBend(), c.semitones) << "note start with wheel " << c.wheel;
    }

    // The default ranges bend by 2 semitones either way.
    set (processor.pitchwheelParameters.pbPlus, 2.0f);
    set (processor.pitchwheelParameters.pbMinus, -2.0f);
    voice->pitchWheelMoved (0);
    EXPECT_FLOAT_EQ (voice->getPitchBend(), -2.0f);
}

TEST_F (EventTest, NoteFrequencyFollowsNoteTransposeAndBend)
{
    set (processor.oscillator1Parameters.waveform, 0);   // sine
    set (processor.filterParameters.power, false);

    struct Case { int note; float transpose; float voicingTranspose; int wheel; double hz; };
    const Case cases[] = {
        { 69, 0.0f, 0.0f, 8192, 440.0 },
        { 57, 0.0f, 0.0f, 8192, 220.0 },
        { 69, 12.0f, 0.0f, 8192, 880.0 },
        { 69, 0.0f, -12.0f, 8192, 220.0 },
        { 69, 7.0f, -7.0f, 8192, 440.0 },
        { 69, 0.0f, 0.0f, 0, 440.0 * std::pow (2.0, -2.0 / 12.0) }
    };

    for (const auto& c : cases)
    {
        set (processor.oscillator1Parameters.transpose, c.transpose);
        set (processor.voicingParameters.transpose, c.voicingTranspose);
        build();
        start (c.note, 1.0f, c.wheel);

        if (c.transpose == 0.0f && c.voicingTranspose == 0.0f && c.wheel == 8192)
        {
            EXPECT_FLOAT_EQ (voice->getPhaseIncrement(), (float) c.hz * 6.2831855f / 88200.0f);
        }

        const auto r = render (*voice, 88200);
        EXPECT_NEAR (measureFrequency (r.left, voiceRate, 1000), c.hz, c.hz * 2e-4)
            << "note " << c.note << " transpose " << c.transpose << " / " << c.voicingTranspose;
    }
}

//==============================================================================
TEST_F (EventTest, ControllerSourcesTakeOnlyTheChannelsLastController)
{
    // The controller values show through their depth to envelope 1's level.
    applyProbePatch (processor);
    set (processor.controller1Parameters.ccNumber, 7);
    set (processor.controller2Parameters.ccNumber, 11);
    set (processor.envelope1Parameters.level, 0.0f);
    set (processor.controller1Parameters.envelope1LevelDepth, 100.0f);
    build();
    primeVelocityLevel();

    auto levelAfter = [this] (int ccNumber, int ccValue)
    {
        start (0, 1.0f, 8192, ccNumber, ccValue);
        const float value = render (*voice, 64).left.back() / 0.25f;
        voice->stopNote (0.0f, true);
        render (*voice, 8);
        return value;
    };

    EXPECT_NEAR (levelAfter (7, 96), 0.75f, 1e-6f);
    EXPECT_EQ (levelAfter (11, 96), 0.0f);   // the channel's last controller was another one
    EXPECT_EQ (levelAfter (0, 0), 0.0f);

    // A matching controller during the note sets the value at once.
    start (0, 1.0f, 8192, 11, 100);
    render (*voice, 16);
    voice->controllerMoved (7, 32);
    EXPECT_NEAR (render (*voice, 16).left.back() / 0.25f, 0.25f, 1e-6f);
}

TEST_F (EventTest, AftertouchPersistsAcrossNotes)
{
    applyProbePatch (processor);
    set (processor.envelope1Parameters.level, 0.0f);
    set (processor.aftertouchParameters.envelope1LevelDepth, 100.0f);
    build();
    primeVelocityLevel();

    start (0);
    EXPECT_EQ (render (*voice, 32).left.back(), 0.0f);

    voice->channelPressureChanged (64);
    EXPECT_NEAR (render (*voice, 32).left.back() / 0.25f, 0.5f, 1e-6f);

    voice->stopNote (0.0f, true);
    render (*voice, 8);
    start (0);
    EXPECT_NEAR (render (*voice, 32).left.back() / 0.25f, 0.5f, 1e-6f);
}

//==============================================================================
TEST_F (EventTest, GlideTimeFollowsModeAndPressedKeys)
{
    auto& glide = processor.glideParameters;
    set (glide.time, 100.0f);
    const float t = glide.time->get();

    // "Always": the voice's first note after construction takes no glide.
    set (glide.mode, 0);
    build();
    start (60);
    EXPECT_EQ (voice->getGlideTime(), 0.0f);
    start (62);
    EXPECT_EQ (voice->getGlideTime(), t);

    // "Legato": only with another key still held.
    set (glide.mode, 1);
    build();
    start (60, 1.0f, 8192, 0, 0, 1);
    EXPECT_EQ (voice->getGlideTime(), 0.0f);
    start (62, 1.0f, 8192, 0, 0, 2);
    EXPECT_EQ (voice->getGlideTime(), t);
    start (64, 1.0f, 8192, 0, 0, 1);
    EXPECT_EQ (voice->getGlideTime(), 0.0f);

    // A "Legato" note arms nothing: the first "Always" note afterwards keeps
    // the time the legato note set.
    start (62, 1.0f, 8192, 0, 0, 2);
    set (glide.mode, 0);
    start (60);
    EXPECT_EQ (voice->getGlideTime(), t);

    // Times above 0 and below 0.05 ms count as 0.
    set (glide.time, 0.03f);
    ASSERT_GT (glide.time->get(), 0.0f);
    ASSERT_LT (glide.time->get(), 0.05f);
    start (61);
    EXPECT_EQ (voice->getGlideTime(), 0.0f);
}

//==============================================================================
TEST_F (EventTest, UnisonStartOffsetsLieWithinTheRandomizeRange)
{
    auto& unison = processor.unisonParameters;
    set (unison.oscillator1Voices, 16);
    set (unison.oscillator2Voices, 5);
    set (unison.oscillator1Randomize, 0.0f);
    set (unison.oscillator2Randomize, 1.0f);
    set (processor.oscillator2Parameters.power, true);
    build();
    start (60);

    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (voice->getUnisonStartOffset (0, i), 1.0f) << i;

    std::set<float> distinct;

    for (int i = 0; i < 5; ++i)
    {
        const float offset = voice->getUnisonStartOffset (1, i);
        EXPECT_GE (offset, 0.0f);
        EXPECT_LE (offset, 1.0f);
        distinct.insert (offset);
    }

    EXPECT_EQ (distinct.size(), 5u);

    // Beyond the voices in use, and for an oscillator switched off, the
    // offsets stay as they were (zero on a new voice).
    EXPECT_EQ (voice->getUnisonStartOffset (1, 5), 0.0f);
    EXPECT_EQ (voice->getUnisonStartOffset (2, 0), 0.0f);

    // Randomize 0.4: offsets within [0.6, 1).
    set (unison.oscillator2Randomize, 0.4f);
    voice->setFixedUnisonSeed (7u);
    start (61);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_GE (voice->getUnisonStartOffset (1, i), 0.6f - 1e-6f);
        EXPECT_LE (voice->getUnisonStartOffset (1, i), 1.0f);
    }

    const float kept = voice->getUnisonStartOffset (1, 0);
    set (processor.oscillator2Parameters.power, false);
    voice->setFixedUnisonSeed (8u);
    start (62);
    EXPECT_EQ (voice->getUnisonStartOffset (1, 0), kept);
}

TEST_F (EventTest, EachNoteDrawsItsOwnSeed)
{
    set (processor.unisonParameters.oscillator1Voices, 4);
    set (processor.unisonParameters.oscillator1Randomize, 1.0f);

    // The same seed gives the same offsets on any voice ...
    build();
    start (60);
    const float first = voice->getUnisonStartOffset (0, 0);
    build();
    start (60);
    EXPECT_EQ (voice->getUnisonStartOffset (0, 0), first);

    // ... while the system's random device gives every note new ones.
    voice->clearFixedUnisonSeed();
    std::set<float> seen;

    for (int i = 0; i < 8; ++i)
    {
        start (60);
        seen.insert (voice->getUnisonStartOffset (0, 0));
    }

    EXPECT_GE (seen.size(), 7u);
}

//==============================================================================
// Monophonic legato at the voice level: the synthesiser stops the voice
// without tail-off and starts it again with the next key.
TEST_F (EventTest, MonophonicLegatoKeepsTheEnvelopesRunning)
{
    applyProbePatch (processor);
    set (processor.voicingParameters.monophonic, true);
    set (processor.voicingParameters.legato, true);
    set (processor.envelope1Parameters.attack, 100.0f);
    build();
    primeVelocityLevel();

    start (0);
    EXPECT_TRUE (voice->isLegatoHeld());
    const auto first = render (*voice, 2000);
    const float reached = first.left.back();
    ASSERT_GT (reached, 0.05f);
    ASSERT_LT (reached, 0.25f);

    voice->stopNote (0.0f, false);
    EXPECT_EQ (voice->getEnvelope (0).getState(), EnvelopeGenerator::attackState);
    start (0);
    EXPECT_TRUE (voice->isLegatoHeld());

    // The attack goes on from where it was: no restart at 0.
    const auto second = render (*voice, 16);
    EXPECT_GT (second.left[0], reached);
    EXPECT_LT (second.left[0] - reached, 0.001f);

    // The last key released with tail-off ends the legato line; the next note
    // restarts the envelopes (three silent samples of a fresh attack).
    voice->stopNote (0.0f, true);
    EXPECT_FALSE (voice->isLegatoHeld());
    render (*voice, 100000);
    start (0);
    EXPECT_TRUE (voice->isLegatoHeld());
    EXPECT_EQ (voice->getEnvelope (0).getState(), EnvelopeGenerator::attackState);
    EXPECT_EQ (voice->getEnvelope (0).getLevel(), 0.0f);
}

TEST_F (EventTest, TakeoverWithoutLegatoSkipsTheAttack)
{
    applyProbePatch (processor);
    set (processor.envelope1Parameters.attack, 100.0f);
    set (processor.envelope1Parameters.decay, 100.0f);
    set (processor.envelope1Parameters.sustain, 0.5f);
    build();
    primeVelocityLevel();

    start (0);
    render (*voice, 2000);   // part way up the attack

    // A voice stolen while sounding: released, then started again from the
    // release phase 1, so the next sample is at the top of its decay.
    voice->stopNote (0.0f, false);
    EXPECT_EQ (voice->getEnvelope (0).getState(), EnvelopeGenerator::releaseState);
    start (0);
    const auto r = render (*voice, 4);
    EXPECT_EQ (voice->getEnvelope (0).getState(), EnvelopeGenerator::decayState);
    EXPECT_GT (r.left[1], 0.2499f);
}

TEST_F (EventTest, StopWithoutTailOffUnderLegatoLeavesTheEnvelopes)
{
    applyProbePatch (processor);
    set (processor.voicingParameters.legato, true);

    Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (voiceRate);
    synth.addSound (makeSound());
    auto* v = static_cast<Voice*> (synth.addVoice (makeVoice (processor).release()));

    synth.noteOn (1, 0, 1.0f);
    juce::AudioBuffer<float> buffer (2, 1024);
    buffer.clear();
    synth.renderNextBlock (buffer, {}, 0, 1024);
    ASSERT_EQ (v->getEnvelope (0).getState(), EnvelopeGenerator::sustainState);

    // All notes off without tail-off: the note is cleared at once, the
    // envelopes stay where they are and the voice sounds on.
    synth.allNotesOff (0, false);
    EXPECT_FALSE (v->isVoiceActive());
    EXPECT_EQ (v->getEnvelope (0).getState(), EnvelopeGenerator::sustainState);

    buffer.clear();
    synth.renderNextBlock (buffer, {}, 0, 64);
    EXPECT_GT (buffer.getMagnitude (0, 0, 64), 0.2f);
}
