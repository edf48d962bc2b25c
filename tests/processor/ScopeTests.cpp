#include <gtest/gtest.h>

#include "Oscilloscope.h"

#include <vector>

namespace
{
    std::vector<float> popped (ScopeQueue& queue)
    {
        std::vector<float> out (ScopeQueue::blockSize, -7.0f);
        queue.pop (out.data());
        return out;
    }

    std::vector<float> ramp (int count, float start)
    {
        std::vector<float> v ((size_t) count);
        for (int i = 0; i < count; ++i)
            v[(size_t) i] = start + (float) i;
        return v;
    }
}

TEST (ScopeCollector, RecordsThe512SamplesAfterARisingCrossing)
{
    struct Case { std::vector<float> lead; bool triggers; };
    const float level = 0.001f;
    const Case cases[] = {
        { { 0.0f, 0.0005f, 0.002f }, true },
        { { 0.0f, level }, true },                          // equal to the level counts
        { { 0.0f, level, 0.5f }, true },                    // ... and the trigger is the first one
        { { 0.5f }, false },                                // needs a sample below the level first
        { { 0.0f, std::nanf (""), 0.5f }, false },           // NaN never triggers, nor lets the next one
    };

    for (auto& c : cases)
    {
        ScopeQueue queue;
        ScopeCollector collector (queue);
        auto samples = c.lead;
        auto tail = ramp (600, 1000.0f);
        samples.insert (samples.end(), tail.begin(), tail.end());
        collector.process (samples.data(), samples.size());

        ASSERT_EQ (queue.getNumWaiting(), c.triggers ? 1 : 0);

        if (c.triggers)
        {
            auto block = popped (queue);
            // For {0, level, 0.5} the recording starts at 0.5, after the trigger sample.
            const bool triggerBeforeEnd = c.lead.size() == 3 && c.lead[1] == level;
            EXPECT_EQ (block[0], triggerBeforeEnd ? 0.5f : 1000.0f);
            EXPECT_EQ (block[511], triggerBeforeEnd ? 1510.0f : 1511.0f);
        }
    }
}

TEST (ScopeCollector, ASampleAboveTheLevelAfterOneEqualToItDoesNotTrigger)
{
    ScopeQueue queue;
    ScopeCollector collector (queue);
    std::vector<float> samples { 0.5f, 0.001f, 0.5f };   // 100 at rest, then not below the level
    auto tail = std::vector<float> (600, 0.7f);
    samples.insert (samples.end(), tail.begin(), tail.end());
    collector.process (samples.data(), samples.size());
    EXPECT_EQ (queue.getNumWaiting(), 0);
}

TEST (ScopeCollector, RecordingsSpanBlocksAndSkipTheRestOfTheCompletingBlock)
{
    ScopeQueue queue;
    ScopeCollector collector (queue);

    // A crossing at the last sample of a block: the recording starts with the next block.
    std::vector<float> first { 0.0f, 0.0f, 0.5f };
    collector.process (first.data(), first.size());
    EXPECT_EQ (queue.getNumWaiting(), 0);

    // Blocks of 64: 512 samples take 8 blocks; the 9th block is not examined.
    float next = 1.0f;
    for (int block = 0; block < 8; ++block)
    {
        auto samples = ramp (64, next);
        next += 64.0f;
        collector.process (samples.data(), samples.size());
    }

    ASSERT_EQ (queue.getNumWaiting(), 1);
    auto recording = popped (queue);
    EXPECT_EQ (recording.front(), 1.0f);
    EXPECT_EQ (recording.back(), 512.0f);

    // Trigger first in a block: its other 63 samples and seven blocks follow,
    // and the push happens on the first sample of the ninth block.
    std::vector<float> trigger (64, 0.5f);
    trigger[0] = 0.0f;   // below the level: after a recording the rest value must be replaced first
    collector.process (trigger.data(), 1);
    std::vector<float> start (64, 2.0f);
    start[0] = 0.5f;     // the trigger
    collector.process (start.data(), start.size());
    for (int block = 0; block < 7; ++block)
    {
        std::vector<float> samples (64, 3.0f);
        collector.process (samples.data(), samples.size());
    }
    EXPECT_EQ (queue.getNumWaiting(), 0);
    std::vector<float> ninth (64, 4.0f);
    ninth[1] = 0.0f; ninth[2] = 0.9f;   // would trigger if examined
    collector.process (ninth.data(), ninth.size());
    ASSERT_EQ (queue.getNumWaiting(), 1);
    auto second = popped (queue);
    EXPECT_EQ (second[0], 2.0f);
    EXPECT_EQ (second[62], 2.0f);
    EXPECT_EQ (second[63], 3.0f);
    EXPECT_EQ (second[511], 4.0f);

    // The next call's first sample cannot trigger on its own.
    std::vector<float> high (600, 0.9f);
    collector.process (high.data(), high.size());
    EXPECT_EQ (queue.getNumWaiting(), 0);

    // An empty block changes nothing.
    collector.process (high.data(), 0);
    EXPECT_EQ (queue.getNumWaiting(), 0);
}

TEST (ScopeQueue, HoldsAtMostFourRecordingsAndHandsThemOutOldestFirst)
{
    ScopeQueue queue;
    for (int i = 0; i < 6; ++i)
    {
        std::vector<float> block (ScopeQueue::blockSize, (float) i);
        queue.push (block.data());
    }

    EXPECT_EQ (queue.getNumWaiting(), 4);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (popped (queue)[0], (float) i);

    // Nothing waiting: the destination keeps what it held.
    EXPECT_EQ (popped (queue)[0], -7.0f);
}
