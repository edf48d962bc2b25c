#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>

//==============================================================================
// Hands finished 512-sample recordings of one output channel from the audio
// thread to the editor's scope view. Single producer, single consumer, no lock:
// the FIFO's two positions are the only synchronisation. The FIFO keeps one of
// its five slots free, so at most four recordings wait; a fifth is dropped.
class ScopeQueue
{
public:
    static constexpr int blockSize = 512;
    static constexpr int numBlocks = 5;

    // Audio thread: copies a whole recording into a free block, or drops it.
    void push (const float* samples)
    {
        int start1, size1, start2, size2;
        fifo.prepareToWrite (1, start1, size1, start2, size2);
        jassert (size1 <= 1 && size2 == 0);

        if (size1 > 0)
            juce::FloatVectorOperations::copy (blocks[(size_t) start1].data(), samples, blockSize);

        fifo.finishedWrite (size1);
    }

    // Message thread: copies the oldest waiting recording out; with none
    // waiting, the destination keeps what it held. Returns whether a
    // recording was copied.
    bool pop (float* destination)
    {
        int start1, size1, start2, size2;
        fifo.prepareToRead (1, start1, size1, start2, size2);
        jassert (size1 <= 1 && size2 == 0);

        if (size1 > 0)
            juce::FloatVectorOperations::copy (destination, blocks[(size_t) start1].data(), blockSize);

        fifo.finishedRead (size1);
        return size1 > 0;
    }

    int getNumWaiting() const noexcept { return fifo.getNumReady(); }

private:
    std::array<std::array<float, blockSize>, numBlocks> blocks;
    juce::AbstractFifo fifo { numBlocks };
};

//==============================================================================
// Watches one output channel for a rising crossing of the trigger level and
// records the 512 samples that follow it, then hands them to its queue.
class ScopeCollector
{
public:
    static constexpr float triggerLevel = 0.001f;
    static constexpr float restValue = 100.0f;

    explicit ScopeCollector (ScopeQueue& queueToUse) : queue (queueToUse) {}

    // Audio thread, once per processed block.
    void process (const float* samples, size_t numSamples)
    {
        size_t index = 0;

        if (mode == Mode::waiting)
        {
            for (; index < numSamples; ++index)
            {
                const auto s = samples[index];

                if (s >= triggerLevel && lastSample < triggerLevel)
                {
                    // The trigger sample itself is not recorded.
                    capturedCount = 0;
                    mode = Mode::capturing;
                    ++index;
                    break;
                }

                lastSample = s;
            }

            if (mode == Mode::waiting)
                return;
        }

        for (; index < numSamples; ++index)
        {
            capture[(size_t) capturedCount++] = samples[index];

            if (capturedCount == (juce::uint64) ScopeQueue::blockSize)
            {
                // A full queue drops the recording; either way the rest of the
                // block is skipped and the collector waits for a new trigger.
                queue.push (capture.data());
                mode = Mode::waiting;
                lastSample = restValue;
                return;
            }
        }
    }

private:
    enum class Mode { waiting, capturing };

    std::array<float, ScopeQueue::blockSize> capture {};
    Mode mode = Mode::waiting;
    ScopeQueue& queue;
    juce::uint64 capturedCount = 0;
    float lastSample = restValue;
};
