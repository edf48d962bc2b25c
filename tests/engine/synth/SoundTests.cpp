// The instrument's sound: its answers and its debug lines.

#include "Sound.h"
#include "SynthTestSupport.h"
#include "VoiceMath.h"

using namespace synthtest;

namespace
{
// Function-local static that collects every line the debug-log hook receives, in arrival order. It
// is shared by all tests in this file, so SetUp and TearDown both clear it to keep one test's
// lines out of another's expectations.
std::vector<juce::String>& capturedLines()
{
    static std::vector<juce::String> lines;
    return lines;
}

// Plain function so it can be passed to setHook; it appends each line unchanged, which lets tests
// compare exact sequences.
void capture (const juce::String& line)     { capturedLines().push_back (line); }

class SoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cleared before the hook is installed so that only lines written during this test are
        // compared.
        capturedLines().clear();
        VelmoraDebugLog::setHook (&capture);
    }

    void TearDown() override
    {
        // The hook is removed before the buffer is cleared, so a line logged after the test cannot
        // land in the next test's buffer.
        VelmoraDebugLog::setHook (nullptr);
        capturedLines().clear();
    }

    // The sets the processor builds: every MIDI note, channels 1 to 16.
    static juce::BigInteger allNotes()      { juce::BigInteger b; b.setRange (0, 128, true); return b; }
    // Sets bits 1 to 16 only; bit 0 stays clear, so channel 0 is rejected, as the case table below
    // expects.
    static juce::BigInteger allChannels()   { juce::BigInteger b; b.setRange (1, 16, true); return b; }

    // Returns a copy, so each comparison works on a snapshot of the lines so far.
    static std::vector<juce::String> lines()  { return capturedLines(); }
};
} // namespace

TEST_F (SoundTest, AnswersFromItsSets)
{
    juce::BigInteger notes;
    notes.setBit (10);
    notes.setBit (60);
    // Only notes 10 and 60 are set, while every channel from 1 to 16 is allowed.
    SynthesiserSound::Ptr sound (new Sound (notes, allChannels()));

    // Each value probes both sets at once. For example, 60 is a note but not a channel, 16 is a
    // channel but not a note, and -1 and 1000 answer false for both rather than failing.
    struct Case { int value; bool note; bool channel; };
    const Case cases[] = {
        { -1,  false, false },
        { 0,   false, false },
        { 1,   false, true },
        { 10,  true,  true },
        { 16,  false, true },
        { 17,  false, false },
        { 60,  true,  false },
        { 61,  false, false },
        { 1000, false, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (sound->appliesToNote (c.value), c.note) << c.value;
        EXPECT_EQ (sound->appliesToChannel (c.value), c.channel) << c.value;
    }
}

TEST_F (SoundTest, SetsAreCopiedAtConstruction)
{
    // Local copies are passed in and cleared after construction, so the answers below can only
    // come from the sound's own copy. Note 128 lies past the 0..127 range and answers false.
    auto notes = allNotes();
    auto channels = allChannels();
    SynthesiserSound::Ptr sound (new Sound (notes, channels));

    notes.clear();
    channels.clear();
    EXPECT_TRUE (sound->appliesToNote (127));
    EXPECT_TRUE (sound->appliesToChannel (16));
    EXPECT_FALSE (sound->appliesToNote (128));
}

TEST_F (SoundTest, EveryQueryWritesExactlyOneLineWhateverTheAnswer)
{
    SynthesiserSound::Ptr sound (new Sound (allNotes(), allChannels()));

    sound->appliesToNote (60);
    sound->appliesToNote (-5);
    sound->appliesToChannel (0);
    sound->appliesToChannel (16);

    // The line holds the raw argument, including invalid values such as -5 and 0, and is written
    // whether the answer is true or false.
    EXPECT_EQ (lines(), (std::vector<juce::String> { "[appliesToNote] MidiNoteNumber: 60",
                                                     "[appliesToNote] MidiNoteNumber: -5",
                                                     "[appliesToChannel] MidiChannel: 0",
                                                     "[appliesToChannel] MidiChannel: 16" }));
}

TEST_F (SoundTest, NoteOnAsksNoteThenChannelAndAnOutsideNoteOnlyTheNote)
{
    juce::BigInteger notes;
    // Notes 0 to 99 only, so note 110 later fails the note check.
    notes.setRange (0, 100, true);

    EventLog log;
    Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (96000.0);
    synth.addSound (new Sound (notes, allChannels()));
    auto* voice = static_cast<RecordingVoice*> (synth.addVoice (new RecordingVoice (0, log)));

    synth.noteOn (3, 60, 0.5f);
    // The note is asked before the channel. When the note check fails, as with 110 below, the
    // channel is never asked and no voice starts, so the voice keeps note 60.
    EXPECT_EQ (lines(), (std::vector<juce::String> { "[appliesToNote] MidiNoteNumber: 60",
                                                     "[appliesToChannel] MidiChannel: 3" }));
    EXPECT_EQ (voice->getCurrentlyPlayingNote(), 60);

    // Cleared between the two note-ons so the second expectation sees only the second note-on's
    // lines.
    capturedLines().clear();
    synth.noteOn (3, 110, 0.5f);
    EXPECT_EQ (lines(), (std::vector<juce::String> { "[appliesToNote] MidiNoteNumber: 110" }));
    EXPECT_EQ (voice->getCurrentlyPlayingNote(), 60);
}
