// MIDI handling: note start arguments, the held-note list with the mono
// retrigger, controllers and pedals.

#include "SynthTestSupport.h"

using namespace synthtest;
using Lines = std::vector<std::string>;

//==============================================================================
TEST (SynthesiserMidi, StartArgumentsComeFromTheNoteChannelsMemory)
{
    SynthRig rig (4);
    auto& s = rig.synth;

    // The pitch wheel moves on channel 1 only, so the notes on channels 2 and 3 see the centre
    // value 8192, as the table expects.
    s.send (juce::MidiMessage::pitchWheel (1, 16383));
    s.send (cc (7, 99, 1));
    // A controller is sent on channel 3 only. Channel 2 has never seen one, so its note starts
    // with controller number 0 and value 0.
    s.send (cc (1, 42, 3));
    s.send (on (60, 100, 1));
    s.send (on (64, 127, 2));
    s.send (on (67, 1, 3));

    // Velocity: the message's byte times 1/127 in single precision.
    struct Expected { int note, channel, wheel, ccNumber, ccValue, keys, previous, velocityByte; };
    // keys is the pressed-key count including the new note (1, 2, 3). previous is the prior
    // note-on on any channel, or -1 for the first.
    const Expected expected[] = {
        { 60, 1, 16383, 7, 99, 1, -1, 100 },
        { 64, 2, 8192,  0, 0,  2, 60, 127 },
        { 67, 3, 8192,  1, 42, 3, 64, 1 },
    };

    for (const auto& e : expected)
    {
        auto* v = rig.voicePlaying (e.note);
        ASSERT_NE (v, nullptr) << e.note;
        ASSERT_EQ (v->starts.size(), 1u);
        const auto& a = v->starts.back();
        EXPECT_EQ (a.channel, e.channel);
        // Compared exactly, with no tolerance, so the voice must receive exactly this float
        // product.
        EXPECT_EQ (a.velocity, static_cast<float> (e.velocityByte) * (1.0f / 127.0f)) << e.note;
        EXPECT_EQ (a.pitchWheel, e.wheel) << e.note;
        EXPECT_EQ (a.controllerNumber, e.ccNumber) << e.note;
        EXPECT_EQ (a.controllerValue, e.ccValue) << e.note;
        EXPECT_EQ (a.pressedKeys, e.keys) << e.note;
        EXPECT_EQ (a.previousNote, e.previous) << e.note;
        EXPECT_TRUE (v->isKeyDown());
    }
}

TEST (SynthesiserMidi, PitchWheelValueIsSecondByteTimes128PlusFirst)
{
    SynthRig rig (1);
    rig.synth.send (on (60));
    rig.log.clear();

    // Status byte 0xE0 is pitch bend on channel 1, and the data bytes give 0x41 * 128 + 5 = 65 *
    // 128 + 5 = 8325.
    const juce::uint8 bytes[] = { 0xE0, 0x05, 0x41 };
    rig.synth.send (juce::MidiMessage (bytes, 3));
    EXPECT_EQ (rig.log.lines, (Lines { "v0 wheel " + std::to_string (0x41 * 128 + 5) }));

    rig.synth.send (on (62));
    // The next note on that channel starts with the remembered wheel value.
    EXPECT_EQ (rig.voices[0]->starts.back().pitchWheel, 0x41 * 128 + 5);
}

TEST (SynthesiserMidi, OnlyTheLastControllerPerChannelIsRemembered)
{
    SynthRig rig (2);
    rig.synth.send (cc (21, 100));
    rig.synth.send (cc (22, 5));
    rig.synth.send (on (60));
    // Controller 21 was overwritten by 22, so only the latest number/value pair per channel
    // reaches startNote.
    EXPECT_EQ (rig.voicePlaying (60)->starts.back().controllerNumber, 22);
    EXPECT_EQ (rig.voicePlaying (60)->starts.back().controllerValue, 5);
}

//==============================================================================
// The held-note walk and the mono retrigger.

struct HeldNoteCase
{
    const char* name;
    std::vector<juce::MidiMessage> pressed;   // note-ons, in order
    juce::MidiMessage release;
    // Passed to setMonoRetrigger: 1 turns the retrigger on, 0 turns it off.
    int monoRetrigger;
    Lines expectedLog;                        // voice events during the release
    // Note numbers left in the held list, oldest first.
    std::vector<int> heldAfter;
    int keysAfter;
};

TEST (SynthesiserMidi, HeldNoteWalkAndMonoRetrigger)
{
    // One voice, as in monophonic playing: every new note takes it over
    // ("stop ... now" before the start).
    const HeldNoteCase cases[] = {
        { "newest released, mono: the newest remaining key restarts before the note-off",
          { on (60, 90), on (64) }, off (64), 1,
          { "v0 stop 64 now", "v0 start 60" }, { 60 }, 1 },
        { "older released, mono: only its entry goes",
          { on (60), on (64) }, off (60), 1,
          {}, { 64 }, 1 },
        { "newest released, mono off: no restart, the note-off ends the note",
          { on (60), on (64) }, off (64), 0,
          { "v0 stop 64 tail" }, { 60 }, 1 },
        { "the entry that moves into the walked place is not examined",
          { on (60), on (60, 100, 2), on (64) }, off (60), 0,
          {}, { 60, 64 }, 2 },
        { "channels are not compared by the walk",
          { on (60, 100, 1), on (64) }, off (60, 0, 2), 0,
          {}, { 64 }, 1 },
        { "a velocity-0 note-on is a note-off",
          { on (60), on (64) }, juce::MidiMessage::noteOn (1, 64, static_cast<juce::uint8> (0)), 0,
          { "v0 stop 64 tail" }, { 60 }, 1 },
        { "the same note twice on top: the newest entry goes, the older one restarts",
          { on (64), on (60), on (60, 100, 2) }, off (60, 0, 1), 1,
          { "v0 stop 60 now", "v0 start 60", "v0 stop 60 tail" }, { 64, 60 }, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SynthRig rig (1);
        // A fresh rig per case, so held notes and the mono flag do not carry over from one case to
        // the next.
        rig.synth.setMonoRetrigger (c.monoRetrigger);

        for (auto& m : c.pressed)
            rig.synth.send (m);

        // Cleared after the presses so expectedLog covers only the release.
        rig.log.clear();
        rig.synth.send (c.release);

        // Last case traced: held is 64, 60(ch1), 60(ch2), and the walk removes the newest 60. Then
        // 60 restarts on channel 1, stopping the voice's 60(ch2) with "now". The channel-1
        // note-off then finds that restarted 60 and stops it with tail-off.
        EXPECT_EQ (rig.log.lines, c.expectedLog);
        // In the fourth case, removing the first 60 shifts 60(ch2) into its slot, and that entry
        // is not examined, so 60 and 64 stay held with two keys counted.
        EXPECT_EQ (rig.synth.heldNoteNumbers(), c.heldAfter);
        EXPECT_EQ (rig.synth.pressedKeys(), c.keysAfter);
    }
}

TEST (SynthesiserMidi, MonoRetriggerPassesTheHeldNotesVelocityAndTheCountsBeforeTheRelease)
{
    SynthRig rig (1);
    rig.synth.setMonoRetrigger (1);
    rig.synth.send (on (60, 90));
    rig.synth.send (on (64, 30));
    rig.synth.send (off (64));

    auto& v = *rig.voices[0];
    // Three starts: 60, then 64, then the retrigger of 60.
    ASSERT_EQ (v.starts.size(), 3u);
    const auto& retrigger = v.starts.back();
    // The retrigger uses the held note's own velocity of 90, not the 30 of the released note. The
    // key count is still 2 at that moment and is only decremented afterwards.
    EXPECT_EQ (retrigger.note, 60);
    EXPECT_EQ (retrigger.velocity, 90.0f * (1.0f / 127.0f));
    EXPECT_EQ (retrigger.pressedKeys, 2);   // still counts the key being released
    EXPECT_EQ (retrigger.previousNote, 64); // the latest note-on
    EXPECT_EQ (retrigger.channel, 1);
    EXPECT_EQ (v.getCurrentlyPlayingNote(), 60);
    EXPECT_EQ (rig.synth.pressedKeys(), 1);
}

TEST (SynthesiserMidi, MonoRetriggerRestartsOnTheHeldNotesOwnChannel)
{
    SynthRig rig (1);
    rig.synth.setMonoRetrigger (1);
    rig.synth.send (on (60, 100, 4));
    rig.synth.send (on (64, 100, 1));
    // The release comes on channel 1, yet the held note restarts on its own channel 4.
    rig.synth.send (off (64, 0, 1));

    EXPECT_EQ (rig.voices[0]->getCurrentlyPlayingNote(), 60);
    EXPECT_EQ (rig.voices[0]->getCurrentlyPlayingChannel(), 4);
}

TEST (SynthesiserMidi, NoteOffReachesOnlyVoicesOnItsChannel)
{
    SynthRig rig (2);
    rig.synth.send (on (60, 100, 1));
    rig.log.clear();

    // The note-off on channel 2 reaches no voice, so the channel-1 voice keeps its key down. Its
    // held entry still goes, because the walk ignores channels.
    rig.synth.send (off (60, 0, 2));
    EXPECT_TRUE (rig.log.lines.empty());
    EXPECT_TRUE (rig.voicePlaying (60)->isKeyDown());
    EXPECT_TRUE (rig.synth.heldNoteNumbers().empty());
}

TEST (SynthesiserMidi, SameNoteOnSameChannelEndsTheOldNoteWithTailOffFirst)
{
    SynthRig rig (2);
    rig.synth.send (on (60));
    rig.log.clear();

    // The old voice of the same note and channel is stopped with tail-off first. Only then is a
    // voice chosen, and the free v1 takes the new note.
    rig.synth.send (on (60, 50));
    // The first voice goes into its tail, the free second voice takes the note.
    EXPECT_EQ (rig.log.lines, (Lines { "v0 stop 60 tail", "v1 start 60" }));
}

TEST (SynthesiserMidi, NoteWithoutAMatchingSoundStartsNothingButIsStillCounted)
{
    EventLog log;
    TestSynth synth;
    synth.setCurrentPlaybackSampleRate (96000.0);
    // The sound covers notes 0 to 100, so note 110 starts nothing but is still added to the held
    // list and counted.
    synth.addSound (new TestSound (nullptr, 0, 100));
    auto* v = static_cast<RecordingVoice*> (synth.addVoice (new RecordingVoice (0, log)));

    synth.send (on (110));
    synth.send (on (50));
    EXPECT_EQ (log.lines, (Lines { "v0 start 50" }));
    EXPECT_EQ (v->starts.back().pressedKeys, 2);
    // The start of 50 sees 2 pressed keys and 110 as the previous note.
    EXPECT_EQ (v->starts.back().previousNote, 110);
    EXPECT_EQ (synth.heldNoteNumbers(), (std::vector<int> { 110, 50 }));
}

//==============================================================================
// Controllers.

TEST (SynthesiserMidi, AllNotesOffAndAllSoundOffStopTheChannelAndForgetHeldKeys)
{
    // Controllers 120 and 123 run through the same checks.
    for (int number : { 120, 123 })
    {
        SCOPED_TRACE (number);
        SynthRig rig (3);
        // Controller 10 on channel 3 is remembered first, then overwritten by the pedal's 64.
        rig.synth.send (cc (10, 77, 3));
        rig.synth.send (cc (64, 127, 1));
        rig.synth.send (cc (64, 127, 3));
        rig.synth.send (on (60, 100, 3));
        rig.synth.send (on (62, 100, 1));
        rig.log.clear();

        // Only the channel-3 voice gets a tail-off stop, and the message is not forwarded to
        // voices. Every channel's pedal bit is cleared, and the whole held list is emptied,
        // including channel 1's 62.
        rig.synth.send (cc (number, 0, 3));

        EXPECT_EQ (rig.log.lines, (Lines { "v0 stop 60 tail" })); // only channel 3, no controllerMoved
        EXPECT_FALSE (rig.synth.sustainBit (1));
        EXPECT_FALSE (rig.synth.sustainBit (3));
        EXPECT_EQ (rig.synth.lastControllerNumber (3), 64);  // unchanged by 120/123
        EXPECT_EQ (rig.synth.lastControllerValue (3), 127);
        EXPECT_TRUE (rig.synth.heldNoteNumbers().empty());
        EXPECT_EQ (rig.synth.pressedKeys(), 0);
        // Key and pedal flags of the voices stay.
        EXPECT_TRUE (rig.voicePlaying (60)->isKeyDown());
        EXPECT_TRUE (rig.voicePlaying (62)->isSustainPedalDown());
    }
}

TEST (SynthesiserMidi, KeysReleasedAfterAllNotesOffFollowTheirVoicesPedalFlag)
{
    // All notes off on channel 3 clears every channel's pedal, while the voices
    // keep their flags: releasing the keys afterwards is valid MIDI and must
    // neither trip a debug check nor end a note its pedal still holds.
    SynthRig rig (3);
    auto& s = rig.synth;
    s.send (cc (64, 127, 1));
    s.send (cc (64, 127, 3));
    s.send (on (60, 100, 3));
    s.send (on (62, 100, 1));
    s.send (cc (123, 0, 3));
    rig.log.clear();

    s.send (off (60, 0, 3)); // its voice is already releasing; its pedal flag holds it
    s.send (off (62, 0, 1)); // channel 1's voice: still held by its own pedal flag
    EXPECT_TRUE (rig.log.lines.empty());
    EXPECT_FALSE (rig.voicePlaying (62)->isKeyDown());

    s.send (on (64, 100, 1)); // a new key sees channel 1's pedal as up
    EXPECT_FALSE (rig.voicePlaying (64)->isSustainPedalDown());

    rig.log.clear();
    s.send (cc (64, 0, 1)); // the pedal's release ends what it held
    // v0 is missing from the list because it plays on channel 3. v1's key is up and it is held
    // only by its sustain flag, so it stops before both channel-1 voices hear the controller.
    EXPECT_EQ (rig.log.lines, (Lines { "v1 stop 62 tail", "v1 cc 64 0", "v2 cc 64 0" }));
}

TEST (SynthesiserMidi, ControllersReachVoicesOnTheirChannel)
{
    SynthRig rig (2);
    rig.synth.send (on (60, 100, 1));
    rig.synth.send (on (62, 100, 2));
    rig.log.clear();

    rig.synth.send (cc (1, 64, 1));
    rig.synth.send (juce::MidiMessage::channelPressureChange (2, 33));
    // Aftertouch names a note, so it reaches only the voice playing that note on that channel.
    rig.synth.send (juce::MidiMessage::aftertouchChange (1, 61, 20)); // no voice plays 61
    rig.synth.send (juce::MidiMessage::aftertouchChange (1, 60, 21));
    // Program change and the single-byte 0xF8 message produce no voice event, but the soft pedal
    // still updates the remembered controller to 67.
    rig.synth.send (juce::MidiMessage::programChange (1, 5));
    rig.synth.send (cc (67, 127, 1)); // soft pedal: only the controller reaches the voice
    rig.synth.send (juce::MidiMessage (0xF8));

    EXPECT_EQ (rig.log.lines, (Lines { "v0 cc 1 64", "v1 pressure 33", "v0 aftertouch 21", "v0 cc 67 127" }));
    EXPECT_EQ (rig.synth.lastControllerNumber (1), 67);
}

TEST (SynthesiserMidi, SustainPedalHoldsReleasedKeysUntilItGoesUp)
{
    SynthRig rig (3);
    auto& s = rig.synth;
    s.send (on (60));
    s.send (on (62));
    // Value 64 is the lowest that counts as down, and 63 counts as up, as checked below.
    s.send (cc (64, 64)); // 64 counts as down
    EXPECT_TRUE (s.sustainBit (1));
    EXPECT_EQ (s.lastControllerNumber (1), 64);
    EXPECT_EQ (s.lastControllerValue (1), 64);

    rig.log.clear();
    s.send (off (60));
    // No stop: the voice of 60 keeps sounding, held by its sustain flag.
    EXPECT_TRUE (rig.log.lines.empty());
    EXPECT_TRUE (rig.voicePlaying (60)->isSustainPedalDown());

    s.send (on (64)); // starts with the pedal down
    EXPECT_TRUE (rig.voicePlaying (64)->isSustainPedalDown());

    rig.log.clear();
    s.send (cc (64, 63)); // 63 counts as up
    // The pedal is handled before the voices hear the controller: the voice of
    // 60 (key up) stops; 62 and 64 (keys down) keep sounding.
    EXPECT_EQ (rig.log.lines, (Lines { "v0 stop 60 tail", "v0 cc 64 63", "v1 cc 64 63", "v2 cc 64 63" }));
    EXPECT_FALSE (s.sustainBit (1));

    rig.log.clear();
    s.send (off (62));
    // With the pedal up, a key release stops its voice normally.
    EXPECT_EQ (rig.log.lines, (Lines { "v1 stop 62 tail" }));
}

TEST (SynthesiserMidi, SustainUpAlsoStopsVoicesAlreadyReleasing)
{
    SynthRig rig (1);
    rig.synth.send (on (60));
    rig.synth.send (off (60)); // releasing (the test voice keeps its note)
    rig.log.clear();

    // Pedal up sends another tail-off stop to a voice on the channel whose key is already up, even
    // though the pedal never went down.
    rig.synth.send (cc (64, 0));
    EXPECT_EQ (rig.log.lines, (Lines { "v0 stop 60 tail", "v0 cc 64 0" }));
}

TEST (SynthesiserMidi, SostenutoHoldsVoicesSoundingWhenItWentDown)
{
    SynthRig rig (3);
    auto& s = rig.synth;
    s.send (on (60));
    // Sostenuto marks only the voices sounding when it goes down, here the voice of 60.
    s.send (cc (66, 100));
    s.send (on (62)); // after the pedal: not held by it
    EXPECT_TRUE (rig.voicePlaying (60)->isSostenutoPedalDown());
    EXPECT_FALSE (rig.voicePlaying (62)->isSostenutoPedalDown());

    rig.log.clear();
    s.send (off (60));
    s.send (off (62));
    // Only 62 stops on its key release; 60 is held by its sostenuto flag.
    EXPECT_EQ (rig.log.lines, (Lines { "v1 stop 62 tail" }));

    rig.log.clear();
    s.send (cc (66, 0));
    // The pedal's release stops the voice of 60, then both voices hear the controller.
    EXPECT_EQ (rig.log.lines, (Lines { "v0 stop 60 tail", "v0 cc 66 0", "v1 cc 66 0" }));

    // The pedal's release leaves the flag set.
    EXPECT_TRUE (rig.voices[0]->isSostenutoPedalDown());
}

TEST (SynthesiserMidi, SostenutoFlagLastsUntilTheVoiceStartsAgain)
{
    SynthRig rig (1);
    rig.synth.send (on (60));
    rig.synth.send (cc (66, 127));
    rig.synth.send (off (60));
    rig.synth.send (cc (66, 0));
    // The flag outlives the pedal, so the voice does not count as released.
    EXPECT_TRUE (rig.voices[0]->isSostenutoPedalDown());
    EXPECT_FALSE (rig.voices[0]->isPlayingButReleased());

    rig.synth.send (on (62));
    EXPECT_EQ (rig.voices[0]->getCurrentlyPlayingNote(), 62);
    // Starting a new note on the voice clears the flag.
    EXPECT_FALSE (rig.voices[0]->isSostenutoPedalDown());
}

//==============================================================================
// Rulings on the held-note bookkeeping.

TEST (SynthesiserMidi, EachSynthesiserHasItsOwnMonoFlag)
{
    SynthRig mono (1), poly (1);
    mono.synth.setMonoRetrigger (1);
    // The retrigger flag belongs to each synthesiser, and defaults to 0.
    EXPECT_EQ (mono.synth.getMonoRetrigger(), 1);
    EXPECT_EQ (poly.synth.getMonoRetrigger(), 0);

    for (auto* rig : { &mono, &poly })
    {
        rig->synth.send (on (60));
        rig->synth.send (on (64));
        rig->synth.send (off (64));
    }

    EXPECT_EQ (mono.voices[0]->getCurrentlyPlayingNote(), 60);
    // The poly rig has only the starts of 60 and 64.
    EXPECT_EQ (poly.voices[0]->starts.size(), 2u); // no restart
}

TEST (SynthesiserMidi, NoPhantomRetriggerAfterAllNotesOff)
{
    SynthRig rig (1);
    rig.synth.setMonoRetrigger (1);
    rig.synth.send (on (60));
    rig.synth.send (on (64));
    // Controller 123 empties the held list, so 60 and 64 are forgotten and 67 counts as the only
    // key.
    rig.synth.send (cc (123, 0));
    rig.synth.send (on (67));
    EXPECT_EQ (rig.voices[0]->starts.back().pressedKeys, 1);

    rig.log.clear();
    rig.synth.send (off (67));
    // Releasing 67 leaves no held note to restart, so only its tail-off stop appears.
    EXPECT_EQ (rig.log.lines, (Lines { "v0 stop 67 tail" }));
    EXPECT_EQ (rig.synth.pressedKeys(), 0);
}

TEST (SynthesiserMidi, PressedKeyCountNeverGoesBelowZero)
{
    SynthRig rig (1);
    // Note-offs with no matching note-on leave the count at 0 instead of going negative.
    rig.synth.send (off (60));
    rig.synth.send (off (61));
    EXPECT_EQ (rig.synth.pressedKeys(), 0);

    rig.synth.send (on (62));
    EXPECT_EQ (rig.voices[0]->starts.back().pressedKeys, 1);
}

TEST (SynthesiserMidi, ResetHeldNotesForgetsEveryKey)
{
    SynthRig rig (2);
    rig.synth.setMonoRetrigger (1);
    rig.synth.send (on (60));
    rig.synth.send (on (64));

    // Only the held list and key count are reset. Voices keep playing.
    rig.synth.resetHeldNotes();
    EXPECT_TRUE (rig.synth.heldNoteNumbers().empty());
    EXPECT_EQ (rig.synth.pressedKeys(), 0);
    EXPECT_TRUE (rig.voicePlaying (60)->isVoiceActive()); // voices are not touched

    rig.synth.send (on (67));
    EXPECT_EQ (rig.voicePlaying (67)->starts.back().pressedKeys, 1);
    // The previous note survives the reset, so it is kept apart from the held list.
    EXPECT_EQ (rig.voicePlaying (67)->starts.back().previousNote, 64);
}

TEST (SynthesiserMidi, FullHeldNoteListDropsTheOldestWithoutGrowing)
{
    // With no sounds no voice starts, so every note-on only updates the bookkeeping.
    TestSynth synth; // no sounds: only the bookkeeping runs
    synth.setCurrentPlaybackSampleRate (96000.0);

    const auto capacity = synth.heldNotesCapacity();
    const auto* storage = synth.heldNotesStorage();
    // The list's storage is reserved up front, to at least heldNoteCapacity.
    EXPECT_GE (capacity, static_cast<size_t> (Synthesiser::heldNoteCapacity));

    // Every note on every channel, then one more.
    for (int channel = 1; channel <= 16; ++channel)
        for (int note = 0; note < 128; ++note)
            synth.send (on (note, 100, channel));

    // 16 channels times 128 notes gives 2048 entries, the first being note 0 on channel 1.
    ASSERT_EQ (synth.heldNoteNumbers().size(), 2048u);
    EXPECT_EQ (synth.heldNoteNumbers().front(), 0);
    EXPECT_EQ (synth.heldNoteChannels().front(), 1);

    // One more note-on drops the oldest entry and appends the new one, keeping the size at 2048.
    synth.send (on (5, 100, 9));

    const auto held = synth.heldNoteNumbers();
    ASSERT_EQ (held.size(), 2048u);
    EXPECT_EQ (held.front(), 1);          // note 0 on channel 1 was dropped
    EXPECT_EQ (synth.heldNoteChannels().front(), 1);
    EXPECT_EQ (held.back(), 5);
    EXPECT_EQ (synth.heldNoteChannels().back(), 9);
    // The key count keeps rising past the list size: 2048 + 1 = 2049.
    EXPECT_EQ (synth.pressedKeys(), 2049);

    EXPECT_EQ (synth.heldNotesCapacity(), capacity);
    // The same capacity and data pointer show the list was never reallocated.
    EXPECT_EQ (synth.heldNotesStorage(), storage);
}
