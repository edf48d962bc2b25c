// What the editor costs a host while it is open: the process's CPU time per
// second of wall time, with the message loop blocking as a host's does.
//
// JUCE's runDispatchLoopUntil polls every millisecond and would cost more
// than a quiet editor, so the loop here is runDispatchLoop, which sleeps in
// the X event poll until something arrives; a thread of our own takes the
// readings and stops the loop. A stopped loop cannot be run again, so each
// mode is one run of the program.

#include "EditorLoad.h"

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ToolSession.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double settleSeconds = 2.0;

    double processCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // One fixed picture of the editor's size, painted only when the window
    // system asks: what an editor that shows nothing new should cost.
    struct FixedPicture : public juce::Component
    {
        explicit FixedPicture (juce::Image imageToShow) : image (std::move (imageToShow))
        {
            setOpaque (true);
            setSize (image.getWidth(), image.getHeight());
        }

        void paint (juce::Graphics& g) override { g.drawImageAt (image, 0, 0); }

        juce::Image image;
    };

    // Renders at real-time pace on its own thread, as a host's audio callback
    // does: 8 held notes of the default patch in 512-sample blocks at 48 kHz.
    class AudioThread
    {
    public:
        explicit AudioThread (VelmoraAudioProcessor& p) : processor (p)
        {
            thread = std::thread ([this] { run(); });
        }

        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int i = 0; i < 8; ++i)
                midi.addEvent (juce::MidiMessage::noteOn (1, 48 + i * 3, 0.8f), 0);

            const auto period = std::chrono::duration<double> (blockSize / sampleRate);
            auto next = std::chrono::steady_clock::now();

            while (! stop)
            {
                processor.processBlock (buffer, midi);
                midi.clear();
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
                std::this_thread::sleep_until (next);
            }
        }

        VelmoraAudioProcessor& processor;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    void showInWindow (juce::Component& c)
    {
        c.setTopLeftPosition (0, 0);
        c.addToDesktop (0);
        c.setVisible (true);
    }
}

const char* const editorLoadModes = "open, closed, picture, playing or playing-closed";

int measureEditorLoad (const juce::String& mode, double seconds)
{
    const bool open = mode == "open", closed = mode == "closed", picture = mode == "picture",
               playing = mode == "playing", playingClosed = mode == "playing-closed";

    if (! (open || closed || picture || playing || playingClosed) || ! (seconds > 0.0))
    {
        std::fprintf (stderr, "--editor-load takes %s, then the seconds to measure\n", editorLoadModes);
        return 2;
    }

    ToolSession session (sampleRate, blockSize);
    auto& processor = session.processor;

    // The pointer stays off the window: nothing is hovered.
    juce::Desktop::setMousePosition ({ 1900, 1000 });

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<FixedPicture> fixedPicture;

    if (open || playing)
    {
        editor.reset (processor.createEditorIfNeeded());
        showInWindow (*editor);
    }
    else if (picture)
    {
        // The editor's own picture, painted once before the window opens.
        std::unique_ptr<juce::AudioProcessorEditor> painter (processor.createEditorIfNeeded());
        fixedPicture = std::make_unique<FixedPicture> (
            painter->createComponentSnapshot (painter->getLocalBounds(), true, 1.0f));
        processor.editorBeingDeleted (painter.get());
        painter.reset();
        showInWindow (*fixedPicture);
    }

    std::optional<AudioThread> audio;

    if (playing || playingClosed)
        audio.emplace (processor);

    // The loop runs on this thread; the readings are taken from another, after
    // the window has had time to open and settle.
    double cpu = 0.0, wall = 0.0;

    std::thread meter ([&]
    {
        std::this_thread::sleep_for (std::chrono::duration<double> (settleSeconds));
        const auto wallStart = std::chrono::steady_clock::now();
        const auto cpuStart = processCpuSeconds();
        std::this_thread::sleep_for (std::chrono::duration<double> (seconds));
        cpu = processCpuSeconds() - cpuStart;
        wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
        juce::MessageManager::getInstance()->stopDispatchLoop();
    });

    juce::MessageManager::getInstance()->runDispatchLoop();
    meter.join();
    audio.reset();

    std::printf ("%-15s %.3f s cpu in %.2f s: %.2f %% of one core\n", mode.toRawUTF8(), cpu, wall,
                 100.0 * cpu / wall);

    if (editor != nullptr)
    {
        editor->removeFromDesktop();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    fixedPicture.reset();
    return 0;
}
