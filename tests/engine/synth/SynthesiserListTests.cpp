// The synthesiser's voice and sound lists, its sample rate and the voice's
// own bookkeeping.

#include "SynthTestSupport.h"
#include "VoiceMath.h"

#include <cmath>
#include <limits>

using namespace synthtest;

//==============================================================================
TEST (SynthesiserRate, VoiceAddedBeforeAnyRateGetsZeroAndKeepsItUntilTheRateChanges)
{
    EventLog log;
    Synthesiser synth;
    auto* voice = synth.addVoice (new RecordingVoice (0, log));

    // A freshly made voice reports 44100 (see the next test), so this 0 comes from addVoice
    // passing on the synthesiser's unset rate.
    EXPECT_EQ (voice->getSampleRate(), 0.0);

    synth.setCurrentPlaybackSampleRate (88200.0);
    EXPECT_EQ (voice->getSampleRate(), 88200.0);

    auto* later = synth.addVoice (new RecordingVoice (1, log));
    // A voice added after the change picks up the current rate.
    EXPECT_EQ (later->getSampleRate(), 88200.0);
}

TEST (SynthesiserRate, NewVoiceStartsAt44100)
{
    EventLog log;
    RecordingVoice voice (0, log);
    // Defaults of a voice never added to a synthesiser: 44100 Hz, inactive, note -1, channel 0.
    EXPECT_EQ (voice.getSampleRate(), 44100.0);
    EXPECT_FALSE (voice.isVoiceActive());
    EXPECT_EQ (voice.getCurrentlyPlayingNote(), -1);
    EXPECT_EQ (voice.getCurrentlyPlayingChannel(), 0);
}

TEST (SynthesiserRate, RealChangeStopsEveryVoiceAtOnceAndLiftsEveryPedal)
{
    SynthRig rig (3, 88200.0);
    rig.synth.send (cc (64, 127, 1));
    // Pedals go down on channels 1 and 5, though only channel 1 gets a note.
    rig.synth.send (cc (64, 127, 5));
    rig.synth.send (on (60));
    rig.log.clear();

    // Stops are issued in voice-list order. Idle voices are stopped too, and so log note -1.
    rig.synth.setCurrentPlaybackSampleRate (96000.0);

    // Every voice, playing or not, is stopped without tail-off.
    EXPECT_EQ (rig.log.lines, (std::vector<std::string> { "v0 stop 60 now", "v1 stop -1 now", "v2 stop -1 now" }));
    for (auto* v : rig.voices)
        EXPECT_EQ (v->getSampleRate(), 96000.0);

    EXPECT_FALSE (rig.synth.sustainBit (1));
    // The pedal bit is cleared on channel 5 as well, even though no voice played there.
    EXPECT_FALSE (rig.synth.sustainBit (5));

    // A note started after the change is not held by the old pedal.
    rig.synth.send (on (62));
    EXPECT_FALSE (rig.voicePlaying (62)->isSustainPedalDown());
}

TEST (SynthesiserRate, SameRateOrOneBitAwayStopsNothing)
{
    struct Case { double first, second; bool changes; };
    const double r = 88200.0;
    // Each case builds a fresh rig at the first rate, plays note 60, then sets the second rate.
    // "changes" means a stop was logged and the voice went idle. Infinity equals itself, while NaN
    // never compares equal, so NaN to NaN counts as a change.
    const Case cases[] = {
        { r, r, false },
        { r, std::nextafter (r, 1.0e9), false },
        { r, std::nextafter (std::nextafter (r, 1.0e9), 1.0e9), true },   // two steps exceed one epsilon
        { r, 44100.0, true },
        { std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), false },
        { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), true },
    };

    for (const auto& c : cases)
    {
        SynthRig rig (1, c.first);
        rig.synth.send (on (60));
        rig.log.clear();

        rig.synth.setCurrentPlaybackSampleRate (c.second);

        // After the log is cleared, the only thing that can be logged is a stop, so a non-empty
        // log marks a change.
        EXPECT_EQ (! rig.log.lines.empty(), c.changes) << c.first << " -> " << c.second;
        // A stop without tail-off clears the note, so the voice is active exactly when nothing
        // changed.
        EXPECT_EQ (rig.voices[0]->isVoiceActive(), ! c.changes);
    }
}

TEST (SynthesiserRate, ApproximateEqualityUsesSmallestNormalAndOneEpsilon)
{
    // The comparison the rate test relies on.
    EXPECT_TRUE (velmoraApproximatelyEqual (0.0, std::numeric_limits<double>::min()));
    EXPECT_FALSE (velmoraApproximatelyEqual (0.0, 2.0 * std::numeric_limits<double>::min()));
    EXPECT_TRUE (velmoraApproximatelyEqual (1.0, 1.0 + std::numeric_limits<double>::epsilon()));
    EXPECT_FALSE (velmoraApproximatelyEqual (1.0, 1.0 + 4.0 * std::numeric_limits<double>::epsilon()));
    EXPECT_TRUE (velmoraApproximatelyEqual (1.0e6, std::nextafter (1.0e6, 2.0e6)));
    EXPECT_FALSE (velmoraApproximatelyEqual (1.0e6, 1.0e6 + 1.0e-9));
    EXPECT_FALSE (velmoraApproximatelyEqual (std::numeric_limits<double>::infinity(), 1.0e308));
}

//==============================================================================
TEST (SynthesiserLists, GetVoiceAnswersNullOutsideTheList)
{
    SynthRig rig (2);
    EXPECT_EQ (rig.synth.getNumVoices(), 2);
    // Indices outside the list return null rather than failing, while 0 and 1 follow the order of
    // addition.
    EXPECT_EQ (rig.synth.getVoice (-1), nullptr);
    EXPECT_EQ (rig.synth.getVoice (2), nullptr);
    EXPECT_EQ (rig.synth.getVoice (0), rig.voices[0]);
    EXPECT_EQ (rig.synth.getVoice (1), rig.voices[1]);
}

TEST (SynthesiserLists, RemoveVoiceDeletesASoundingVoiceAtOnce)
{
    EventLog log;
    Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (96000.0);
    synth.addSound (new TestSound());

    bool firstGone = false, secondGone = false;
    synth.addVoice (new RecordingVoice (0, log, &firstGone));
    synth.addVoice (new RecordingVoice (1, log, &secondGone));
    synth.noteOn (1, 60, 1.0f);

    // Out-of-range indices are ignored and the count stays at 2.
    synth.removeVoice (2);
    synth.removeVoice (-1);
    EXPECT_EQ (synth.getNumVoices(), 2);

    // The voice is deleted at once even though it still had a note, and the remaining voice moves
    // to index 0.
    synth.removeVoice (0); // the one playing note 60
    EXPECT_TRUE (firstGone);
    EXPECT_FALSE (secondGone);
    ASSERT_EQ (synth.getNumVoices(), 1);
    EXPECT_EQ (static_cast<RecordingVoice*> (synth.getVoice (0))->id, 1);

    // clearVoices deletes every remaining voice.
    synth.clearVoices();
    EXPECT_TRUE (secondGone);
    EXPECT_EQ (synth.getNumVoices(), 0);
}

TEST (SynthesiserLists, DestroyingTheSynthesiserDeletesVoicesAndReleasesSounds)
{
    EventLog log;
    bool voiceGone = false, soundGone = false;
    {
        Synthesiser synth;
        synth.addVoice (new RecordingVoice (0, log, &voiceGone));
        synth.addSound (new TestSound (&soundGone));
    }
    EXPECT_TRUE (voiceGone);
    EXPECT_TRUE (soundGone);
}

TEST (SynthesiserLists, RemovedSoundLivesUntilItsVoiceClearsTheNote)
{
    EventLog log;
    Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (96000.0);

    bool soundGone = false, otherGone = false;
    // addSound returns the raw pointer, which is compared below with the voice's current sound.
    auto* sound = synth.addSound (new TestSound (&soundGone));
    synth.addSound (new TestSound (&otherGone, 100, 110));
    auto* voice = static_cast<RecordingVoice*> (synth.addVoice (new RecordingVoice (0, log)));
    EXPECT_EQ (synth.getNumSounds(), 2);

    synth.noteOn (1, 60, 1.0f);
    EXPECT_EQ (voice->getCurrentlyPlayingSound().get(), sound);

    // An out-of-range index is ignored.
    synth.removeSound (5);
    EXPECT_EQ (synth.getNumSounds(), 2);

    // Only the list's references are dropped. The sound nobody else holds dies at once, while the
    // one the voice plays survives through the voice's reference.
    synth.clearSounds();
    EXPECT_EQ (synth.getNumSounds(), 0);
    EXPECT_TRUE (otherGone);   // nobody else held it
    EXPECT_FALSE (soundGone);  // the voice still plays it

    // Clearing the note drops the last reference, and also resets the voice to inactive on channel
    // 0.
    voice->clearCurrentNote();
    EXPECT_TRUE (soundGone);
    EXPECT_FALSE (voice->isVoiceActive());
    EXPECT_EQ (voice->getCurrentlyPlayingChannel(), 0);
}

TEST (SynthesiserLists, RemoveSoundReleasesOnlyThatSound)
{
    Synthesiser synth;
    bool firstGone = false, secondGone = false;
    synth.addSound (new TestSound (&firstGone));
    synth.addSound (new TestSound (&secondGone));

    // Only the first sound's reference is dropped.
    synth.removeSound (0);
    EXPECT_TRUE (firstGone);
    EXPECT_FALSE (secondGone);
    EXPECT_EQ (synth.getNumSounds(), 1);
}

//==============================================================================
TEST (SynthesiserVoiceState, ReleasedMeansActiveWithNeitherKeyNorPedal)
{
    SynthRig rig (2);
    rig.synth.send (on (60));
    auto* v = rig.voicePlaying (60);
    // isPlayingButReleased is true only for an active voice whose key is up and that is held by
    // neither its sustain nor its sostenuto flag.
    EXPECT_FALSE (v->isPlayingButReleased());

    // Sustain goes down while the key is held: the key's release leaves it held.
    rig.synth.send (cc (64, 100));
    // The key goes up while the pedal is down: the voice stays active, held by its sustain flag.
    rig.synth.send (off (60));
    EXPECT_TRUE (v->isVoiceActive());
    EXPECT_FALSE (v->isKeyDown());
    EXPECT_FALSE (v->isPlayingButReleased());

    // Key started while the pedal was down: also held by it.
    rig.synth.send (on (62));
    auto* w = rig.voicePlaying (62);
    // A note started while the pedal is down gets the sustain flag at start.
    EXPECT_TRUE (w->isSustainPedalDown());
    rig.synth.send (off (62));
    EXPECT_FALSE (w->isPlayingButReleased());

    // With the pedal up, both voices are released but remain active, because the test voice keeps
    // its note on a tail-off stop.
    rig.synth.send (cc (64, 0));
    EXPECT_TRUE (v->isPlayingButReleased());
    EXPECT_TRUE (w->isPlayingButReleased());
}

TEST (SynthesiserVoiceState, AgesFollowStartOrder)
{
    SynthRig rig (3);
    rig.synth.send (on (60));
    rig.synth.send (on (62));
    rig.synth.send (on (64));

    auto* a = rig.voicePlaying (60);
    auto* b = rig.voicePlaying (62);
    auto* c = rig.voicePlaying (64);
    // Order follows note-on times, which rise by one per start, as the last check shows. The
    // comparison is strict, so a voice was not started before itself.
    EXPECT_TRUE (a->wasStartedBefore (*b));
    EXPECT_TRUE (b->wasStartedBefore (*c));
    EXPECT_FALSE (c->wasStartedBefore (*a));
    EXPECT_FALSE (a->wasStartedBefore (*a));
    EXPECT_EQ (a->getNoteOnTime() + 1, b->getNoteOnTime());
}

TEST (SynthesiserVoiceState, DoubleRenderAddsTheFloatOutputToThePreviousContent)
{
    EventLog log;
    RecordingVoice voice (0, log);
    // The voice adds a float output of 0.25 to each touched sample of the double buffer.
    voice.renderValue = 0.25f;

    juce::AudioBuffer<double> buffer (2, 8);
    // Every sample starts with a distinct value. For example, channel 1 sample 3 holds 1 + 1 + 1.5
    // = 3.5, and after rendering it should hold 3.75.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            buffer.setSample (ch, i, 1.0 + ch + 0.5 * i);

    voice.renderNextBlock (buffer, 2, 4);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
        {
            const double before = 1.0 + ch + 0.5 * i;
            // Only samples 2 to 5 are touched (start 2, count 4). The expected sum is formed in
            // float, to match a float render added to the previous content.
            const double expected = (i >= 2 && i < 6) ? static_cast<double> (static_cast<float> (before) + 0.25f) : before;
            EXPECT_EQ (buffer.getSample (ch, i), expected) << ch << "," << i;
        }
}
