// Block rendering between MIDI events.

#include "SynthTestSupport.h"

using namespace synthtest;
using Lines = std::vector<std::string>;

namespace
{
// One table row: the minimum sub-block size and strict flag passed to
// setMinimumRenderingSubdivisionSize, the range handed to renderNextBlock, where events sit, and
// the log lines expected in order. A render line reads "v0 render start count", so "v0 render 10
// 90" covers samples 10 to 99.
struct SubBlockCase
{
    const char* name;
    int minimumSize;
    bool strict;
    int startSample;
    int numSamples;
    std::vector<int> eventPositions;
    Lines expected;
};

// Every event is the same controller message; only its position matters, because the log records
// handled events as "event <position>".
juce::MidiBuffer eventsAt (const std::vector<int>& positions)
{
    juce::MidiBuffer midi;
    for (int p : positions)
        midi.addEvent (cc (1, 10), p);
    return midi;
}
} // namespace

TEST (SynthesiserRender, SubBlocksFollowTheEvents)
{
    // Tracing the third row with minimum 32 and events at 5, 20, 37 and 60: the first event still
    // splits at 5 (render 0 5). 20 lies within 32 samples of 5, so it is handled at 5 and the next
    // render runs 32 samples. 37 opens the next sub-block, and 60 falls inside its 32 samples. The
    // rest runs 37 + 219 = 256.
    const SubBlockCase cases[] = {
        { "first event at 0 before rendering, later ones by the minimum", 32, false, 0, 256, { 0, 10, 20, 100 },
          { "event 0", "v0 render 0 10", "event 10", "event 20", "v0 render 10 90", "event 100", "v0 render 100 156" } },
        { "first later event gets its own boundary however close", 32, false, 0, 256, { 1 },
          { "v0 render 0 1", "event 1", "v0 render 1 255" } },
        { "after the first boundary, events closer than the minimum move to the sub-block start", 32, false, 0, 256, { 5, 20, 37, 60 },
          { "v0 render 0 5", "event 5", "event 20", "v0 render 5 32", "event 37", "event 60", "v0 render 37 219" } },
        { "strict: the minimum holds before the first event too", 32, true, 0, 256, { 10 },
          { "event 10", "v0 render 0 256" } },
        { "strict: an event exactly at the minimum splits", 32, true, 0, 256, { 32 },
          { "v0 render 0 32", "event 32", "v0 render 32 224" } },
        { "custom minimum", 8, false, 0, 256, { 3, 10, 11 },
          { "v0 render 0 3", "event 3", "event 10", "v0 render 3 8", "event 11", "v0 render 11 245" } },
        { "no samples: every event handled, nothing rendered", 32, false, 0, 0, { 0, 5, 300 },
          { "event 0", "event 5", "event 300" } },
        { "event past the end: rendered first, handled once", 32, false, 0, 256, { 300 },
          { "v0 render 0 256", "event 300" } },
        { "events at and past the end: each handled once", 32, false, 0, 256, { 100, 256, 400 },
          { "v0 render 0 100", "event 100", "v0 render 100 156", "event 256", "event 400" } },
        { "events before the start sample are not handled", 32, false, 64, 192, { 0, 63, 64, 100 },
          { "event 64", "v0 render 64 36", "event 100", "v0 render 100 156" } },
        { "no events: one render", 32, false, 16, 100, {},
          { "v0 render 16 100" } },
    };

    // A fresh rig for each row keeps the log and the subdivision setting from leaking into the
    // next case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SynthRig rig (1);
        rig.voices[0]->logRenders = true;
        // With the synthesiser writing handled events into the same log as the voice's renders,
        // the expected lines check their interleaving, not just their counts.
        rig.synth.eventLog = &rig.log;
        rig.synth.setMinimumRenderingSubdivisionSize (c.minimumSize, c.strict);

        // 512 samples exceeds every row's start plus count (at most 256), so no render reaches
        // past the buffer.
        juce::AudioBuffer<float> buffer (2, 512);
        rig.synth.renderNextBlock (buffer, eventsAt (c.eventPositions), c.startSample, c.numSamples);

        EXPECT_EQ (rig.log.lines, c.expected);
    }
}

// The note-on at 40 and the note-off at 200 split the block into three renders, and the voice sees
// each event between them.
TEST (SynthesiserRender, EventsReachTheVoicesBetweenSubBlocks)
{
    SynthRig rig (1);
    rig.voices[0]->logRenders = true;

    juce::MidiBuffer midi;
    midi.addEvent (on (60), 40);
    midi.addEvent (off (60), 200);

    juce::AudioBuffer<float> buffer (2, 256);
    rig.synth.renderNextBlock (buffer, midi, 0, 256);

    EXPECT_EQ (rig.log.lines, (Lines { "v0 render 0 40", "v0 start 60", "v0 render 40 160", "v0 stop 60 tail", "v0 render 200 56" }));
}

// The buffer is filled with 1.0 first; two voices adding 0.25 and 0.5 give 1.75 inside the range.
// Outside it the value stays 1.0, showing the synthesiser neither overwrites nor clears.
TEST (SynthesiserRender, EveryVoiceAddsIntoTheRangeAndNothingIsCleared)
{
    SynthRig rig (2);
    rig.voices[0]->renderValue = 0.25f;
    rig.voices[1]->renderValue = 0.5f; // idle voices render too: each decides what it adds

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            buffer.setSample (ch, i, 1.0f);

    // Start 32 with 64 samples covers indices 32 to 95, hence the i < 96 bound below.
    rig.synth.renderNextBlock (buffer, juce::MidiBuffer(), 32, 64);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), (i >= 32 && i < 96) ? 1.75f : 1.0f) << ch << "," << i;
}

// A double buffer with a note-on at 16 still reaches the voice. Every sample, including those
// before 16, equals 0.125, which is exact in both float and double.
TEST (SynthesiserRender, DoubleBuffersRenderThroughTheVoicesFloatPath)
{
    SynthRig rig (1);
    rig.voices[0]->renderValue = 0.125f;

    juce::AudioBuffer<double> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (on (60), 16);

    rig.synth.renderNextBlock (buffer, midi, 0, 64);

    EXPECT_EQ (rig.voices[0]->getCurrentlyPlayingNote(), 60);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (buffer.getSample (1, i), 0.125);
}

TEST (SynthesiserRender, WithoutChannelsNothingIsRenderedButEventsAreHandled)
{
    SynthRig rig (1);
    rig.voices[0]->logRenders = true;
    rig.synth.eventLog = &rig.log;

    juce::AudioBuffer<float> noChannels (0, 0);
    // 128 samples are asked of a buffer with no channels: all three events are still handled, and
    // no render line appears.
    rig.synth.renderNextBlock (noChannels, eventsAt ({ 0, 50, 100 }), 0, 128);

    EXPECT_EQ (rig.log.lines, (Lines { "event 0", "event 50", "event 100" }));
}
