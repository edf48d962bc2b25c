// Voice choice: free voices first, then the fixed stealing order.

#include "SynthTestSupport.h"

#include <map>

using namespace synthtest;

namespace
{
// The notes are pressed in the order given, so that order is also their age order, oldest first.
std::vector<juce::MidiMessage> press (std::initializer_list<int> notes)
{
    std::vector<juce::MidiMessage> result;
    for (int n : notes)
        result.push_back (on (n));
    return result;
}

// a is taken by value so it can be appended to and returned without touching the caller's vector.
std::vector<juce::MidiMessage> operator+ (std::vector<juce::MidiMessage> a, const std::vector<juce::MidiMessage>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Controller 64 at 127 is the sustain pedal pressed under the MIDI standard.
const auto sustainDown = std::vector<juce::MidiMessage> { cc (64, 127) };

std::vector<juce::MidiMessage> release (int note)  { return { off (note) }; }

// takenNote and takenChannel describe what the stolen voice held before the new note, not the new
// note itself.
struct StealCase
{
    const char* name;
    int numVoices;
    std::vector<juce::MidiMessage> before;  // every voice is busy afterwards
    int newNote;
    int takenNote;                           // what the taken voice was playing
    int takenChannel;
};

// Runs the case and answers the (note, channel) the taken voice was playing.
std::pair<int, int> runSteal (const StealCase& c)
{
    SynthRig rig (c.numVoices);
    for (auto& m : c.before)
        rig.synth.send (m);

    // Each voice's note and channel are saved before the new note, because the steal overwrites
    // the taken voice's note.
    std::map<int, std::pair<int, int>> playing;
    for (auto* v : rig.voices)
    {
        // If any voice were still free it would be chosen ahead of any steal, and the case would
        // not test the stealing order.
        EXPECT_TRUE (v->isVoiceActive()) << "voice " << v->id << " should be busy";
        playing[v->id] = { v->getCurrentlyPlayingNote(), v->getCurrentlyPlayingChannel() };
    }

    // Clearing the log leaves only the new note's lines to search.
    rig.log.clear();
    rig.synth.send (on (c.newNote));

    for (auto& line : rig.log.lines)
    {
        // A match means a line ending in " start <newNote>". Its leading 'v' is skipped and stoi
        // reads the digits up to the space: "v3 start 74" gives voice 3.
        const auto suffix = " start " + std::to_string (c.newNote);
        if (line.size() > suffix.size() && line.compare (line.size() - suffix.size(), suffix.size(), suffix) == 0)
            return playing[std::stoi (line.substr (1))];
    }

    // No voice started the note; {-1, -1} fails both expectations of the row.
    return { -1, -1 };
}
} // namespace

TEST (SynthesiserSteal, StealingOrder)
{
    // Worked row "lowest and highest are spared": four voices press 72, 60, 66 and 64. The oldest,
    // 72, is the highest and the next, 60, is the lowest, so 66 is taken.
    const StealCase cases[] = {
        { "all held: the oldest that is neither lowest nor highest",
          8, press ({ 60, 62, 64, 65, 67, 69, 71, 72 }), 74, 62, 1 },
        { "a voice playing the new note comes first",
          8, press ({ 60, 62, 64, 65, 67, 69, 71, 72 }), 67, 67, 1 },
        { "same note wins even when it is the protected lowest (held on another channel)",
          3, std::vector<juce::MidiMessage> { on (60, 100, 2) } + press ({ 64, 72 }), 60, 60, 2 },
        { "a released voice comes before older held ones",
          8, press ({ 60, 62, 64, 65, 67, 69, 71, 72 }) + release (67), 74, 67, 1 },
        { "same note still comes before an older released voice",
          8, press ({ 60, 62, 64, 65, 67, 69, 71, 72 }) + release (67), 69, 69, 1 },
        { "a released voice comes before an older pedal-held one",
          4, press ({ 60, 62, 64, 72 }) + release (64) + sustainDown + release (62), 74, 64, 1 },
        { "a pedal-held voice comes before an older held one",
          4, press ({ 60, 62, 64, 72 }) + sustainDown + release (64), 74, 64, 1 },
        { "lowest and highest are spared even when they are the oldest",
          4, press ({ 72, 60, 66, 64 }), 74, 66, 1 },
        { "a released lowest note is not protected",
          3, press ({ 60, 64, 72 }) + release (60), 74, 60, 1 },
        { "all released: simply the oldest",
          3, press ({ 64, 60, 62 }) + release (60) + release (62) + release (64), 74, 64, 1 },
        { "two held notes: the highest is taken, the bass kept",
          2, press ({ 60, 72 }), 74, 72, 1 },
        { "two held notes pressed high first: still the highest",
          2, press ({ 72, 60 }), 50, 72, 1 },
        { "one voice: always taken",
          1, press ({ 60 }), 62, 60, 1 },
        { "equal held notes protect only one voice",
          2, std::vector<juce::MidiMessage> { on (60, 100, 1), on (60, 100, 2) }, 74, 60, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto taken = runSteal (c);
        EXPECT_EQ (taken.first, c.takenNote);
        EXPECT_EQ (taken.second, c.takenChannel);
    }
}

// Voice 0 has its note cleared and voice 2 was never used, so both are free while voice 1 holds
// 62. The earlier one in the list, voice 0, gets the note.
TEST (SynthesiserSteal, FreeVoiceIsPreferredInListOrder)
{
    SynthRig rig (3);
    rig.synth.send (on (60));
    rig.synth.send (on (62));
    rig.synth.send (off (60));
    rig.voices[0]->clearCurrentNote(); // its tail has ended

    rig.log.clear();
    rig.synth.send (on (64));
    EXPECT_EQ (rig.log.lines, (std::vector<std::string> { "v0 start 64" }));
}

// Only voice 1 can play the sound, so each new note takes it over and it ends on 64.
TEST (SynthesiserSteal, VoicesThatCannotPlayTheSoundAreNeverChosen)
{
    SynthRig rig (3);
    rig.voices[0]->playsSounds = false;
    rig.voices[2]->playsSounds = false;

    rig.synth.send (on (60));
    rig.synth.send (on (62));
    rig.synth.send (on (64));

    EXPECT_FALSE (rig.voices[0]->isVoiceActive());
    EXPECT_FALSE (rig.voices[2]->isVoiceActive());
    EXPECT_EQ (rig.voices[1]->getCurrentlyPlayingNote(), 64);
}

// With stealing off and the single voice busy, 62 starts no voice. It still counts as held and as
// a pressed key.
TEST (SynthesiserSteal, WithStealingOffABusyPoolStartsNothing)
{
    SynthRig rig (1);
    rig.synth.setNoteStealingEnabled (false);
    rig.synth.send (on (60));
    rig.log.clear();

    rig.synth.send (on (62));
    EXPECT_TRUE (rig.log.lines.empty());
    EXPECT_EQ (rig.voices[0]->getCurrentlyPlayingNote(), 60);
    // The rest of the note's handling still happens.
    EXPECT_EQ (rig.synth.heldNoteNumbers(), (std::vector<int> { 60, 62 }));
    EXPECT_EQ (rig.synth.pressedKeys(), 2);
}

// After all eight voices are busy, the first steal fills the list. 69 further steals must leave
// its storage pointer unchanged, meaning no reallocation happens during stealing.
TEST (SynthesiserSteal, StealingReusesTheStorageReservedWhenVoicesWereAdded)
{
    SynthRig rig (8);
    for (int n = 40; n < 48; ++n)
        rig.synth.send (on (n));

    rig.synth.send (on (50)); // first steal fills the list
    const auto* storage = rig.synth.stealListStorage();
    ASSERT_NE (storage, nullptr);

    for (int n = 51; n < 120; ++n)
        rig.synth.send (on (n));

    EXPECT_EQ (rig.synth.stealListStorage(), storage);
}
