#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "ScreenState.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace EditorTest
{
    // Paints a component and its children into an image, one pixel per point,
    // with no window needed.
    inline juce::Image snapshot (juce::Component& c)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    inline bool hasDisplay()
    {
        const auto* display = std::getenv ("DISPLAY");
        return display != nullptr && *display != 0;
    }

    // How long a test waits for something the machine has to bring about (a
    // window mapped, a message delivered, a timer's tick). A condition that
    // holds ends the wait at once, so only a failing test waits this long;
    // the bound is generous for a loaded machine and a checked build.
    constexpr int generousWaitMs = 20000;

    // Runs the message loop until the condition holds or the time is up.
    inline bool runUntil (std::function<bool()> condition, int timeoutMs = generousWaitMs)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }

        return true;
    }

    // Tests that put windows on the screen or move the pointer hold this, so
    // that test programs running side by side on one X display do not steal
    // each other's pointer. Under ctest such tests are also listed in
    // VELMORA_SCREEN_TESTS (tests/CMakeLists.txt), which runs them one at a
    // time together with the real-host editor test.
    class ScreenLock
    {
    public:
        ScreenLock() : lock ("velmora_tests_screen") { lock.enter(); }
        ~ScreenLock() { lock.exit(); }

    private:
        juce::InterProcessLock lock;
    };

    // Deletes an editor as a host's plug-in wrapper does: its processor is
    // told first, so that it no longer counts the editor as its active one.
    template <typename Editor>
    void closeEditor (std::unique_ptr<Editor>& editor)
    {
        if (editor != nullptr)
            editor->processor.editorBeingDeleted (editor.get());

        editor.reset();
    }

    // Every parameter's normalised value, in the processor's order: equal
    // before and after an action when the action changed none of them.
    inline std::vector<float> parameterValues (juce::AudioProcessor& processor)
    {
        std::vector<float> values;

        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());

        return values;
    }

    // Runs the message loop for a while, for tests that check that nothing
    // happens (a loaded machine can only make such a check see less).
    inline void runFor (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

    // Runs the message loop until every message posted before this call has
    // been delivered (a click, a choice from a pop-up, an asynchronous
    // update): the messages are delivered in order, so a message posted now
    // arrives after them.
    inline bool deliverPostedMessages()
    {
        auto delivered = std::make_shared<bool> (false);
        juce::MessageManager::callAsync ([delivered] { *delivered = true; });
        return runUntil ([delivered] { return *delivered; });
    }

    // Puts a component on the desktop in a window of its own and waits until
    // the X server shows it (only then do the pointer and the keyboard focus
    // reach it).
    inline bool showOnDesktop (juce::Component& c, juce::Point<int> topLeft = {})
    {
        c.setTopLeftPosition (topLeft);
        c.addToDesktop (0);
        c.setVisible (true);
        return runUntil ([&c]
        {
            auto* peer = c.getPeer();
            return peer != nullptr && ScreenState::isViewable (peer->getNativeHandle());
        });
    }

    // Lies over all of a window's other children and sees what the window
    // paints: JUCE paints it over every area repainted beneath it. It draws
    // nothing, takes no mouse events and records the areas painted, in its
    // own coordinates.
    class PaintProbe : public juce::Component
    {
    public:
        PaintProbe() { setInterceptsMouseClicks (false, false); }

        // Puts the probe over the whole of the window's content, on top.
        void cover (juce::Component& content)
        {
            content.addAndMakeVisible (this);
            setBounds (content.getLocalBounds());
        }

        // What the window paints next, within the time given; empty if it
        // paints nothing by then.
        juce::RectangleList<int> nextPaint (int timeoutMs = generousWaitMs)
        {
            painted.clear();
            runUntil ([this] { return ! painted.isEmpty(); }, timeoutMs);
            return painted;
        }

        // Asks for one pixel in the corner to be painted and waits until it
        // is; returns whatever else was painted meanwhile. Repaints asked for
        // earlier are painted before the marker or with it, so an empty
        // result means nothing else was waiting to be painted. The marker
        // pixel itself counts as painted if the window never painted it.
        juce::RectangleList<int> paintsUpToMarker (int timeoutMs = generousWaitMs)
        {
            const juce::Rectangle<int> marker (0, 0, 1, 1);
            painted.clear();
            repaint (marker);

            if (! runUntil ([&] { return painted.containsRectangle (marker); }, timeoutMs))
                return marker;

            auto others = painted;
            others.subtract (marker);
            return others;
        }

        // For a window just opened: runs marker rounds until the window is
        // quiet. A new window paints in full twice, once when shown and once
        // when the window system exposes it, which can come many rounds
        // later; the two can also come as one. So it waits for both and then
        // three rounds in a row that come back alone, or for thirty such
        // rounds. Each round first calls beforeRound, if given. Returns what
        // the last round that was not alone painted, or nothing once quiet.
        // A window that never gets quiet is given up on after 300 rounds or
        // the generous bound in all, whichever comes first, so that a failing
        // test still ends well within ctest's time-out.
        juce::RectangleList<int> settle (std::function<void()> beforeRound = {})
        {
            juce::RectangleList<int> lastPainted;
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) generousWaitMs;

            for (int round = 0, alone = 0; round < 300; ++round)
            {
                const auto now = juce::Time::getMillisecondCounter();

                if (now >= end)
                    break;

                if (beforeRound)
                    beforeRound();

                const auto others = paintsUpToMarker ((int) (end - now));

                if (! others.isEmpty())
                    lastPainted = others;

                alone = others.isEmpty() ? alone + 1 : 0;

                if ((fullPaints >= 2 && alone >= 3) || alone >= 30)
                    return {};
            }

            return lastPainted;
        }

        // What a window just opened showed: its first paint, and what it
        // still painted when settle gave up (empty once it is quiet).
        struct Shown
        {
            juce::RectangleList<int> firstPaint, stillPainting;
        };

        // Puts the window (with the probe already over it) at the top left of
        // the screen, moves the pointer away from it, which would otherwise
        // hover and repaint what lies under it, waits for its first paint and
        // then settles it (beforeRound as for settle). Without a first paint
        // there is nothing to settle.
        Shown showAndSettle (juce::Component& window, std::function<void()> beforeRound = {})
        {
            window.setTopLeftPosition (0, 0);
            window.addToDesktop (0);
            window.setVisible (true);
            juce::Desktop::setMousePosition ({ 1900, 1060 });

            Shown shown;
            shown.firstPaint = nextPaint();

            if (! shown.firstPaint.isEmpty())
                shown.stillPainting = settle (std::move (beforeRound));

            return shown;
        }

        void paint (juce::Graphics& g) override
        {
            painted.add (g.getClipBounds());

            if (g.getClipBounds() == getLocalBounds())
                ++fullPaints;
        }

        juce::RectangleList<int> painted;
        int fullPaints = 0;
    };

    inline std::string describe (const juce::RectangleList<int>& areas)
    {
        juce::String s;

        for (auto& r : areas)
            s << "(" << r.toString() << ") ";

        return s.isEmpty() ? "nothing" : s.toStdString();
    }

    // What a check of a window's paints saw: whether one attempt painted what
    // was expected, and what every attempt painted.
    struct PaintAttempts
    {
        bool passed = false;
        std::string painted;
    };

    // Runs a check of what a window paints up to three times, until one
    // attempt paints what is expected; beforeRetry (if given) puts things
    // back as they were before the attempt. A window on a shared X display
    // can be told to repaint by the window system at any moment (seldom, and
    // only on a busy display), which no attempt can rule out; a widget that
    // paints what it should not does so on every attempt.
    inline PaintAttempts tryPaints (const std::function<juce::RectangleList<int>()>& attempt,
                                    const std::function<bool (const juce::RectangleList<int>&)>& asExpected,
                                    const std::function<void()>& beforeRetry = {})
    {
        PaintAttempts result;

        for (int i = 1; i <= 3 && ! result.passed; ++i)
        {
            if (i > 1 && beforeRetry)
                beforeRetry();

            const auto painted = attempt();
            result.passed = asExpected (painted);
            result.painted += "attempt " + std::to_string (i) + " painted " + describe (painted) + "; ";
        }

        return result;
    }

    inline bool paintedNothing (const juce::RectangleList<int>& painted) { return painted.isEmpty(); }

    // A mouse event for calling a component's handlers directly. For a drag,
    // give the position where the button went down.
    inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position,
                                          std::optional<juce::Point<float>> downPosition = {},
                                          juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition.value_or (position), now, 1,
                 downPosition.has_value() && *downPosition != position };
    }
}

#define SKIP_WITHOUT_DISPLAY() \
    if (! EditorTest::hasDisplay()) GTEST_SKIP() << "needs an X display (run under xvfb-run -a)"
