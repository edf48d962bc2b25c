#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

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

    // Runs the message loop until the condition holds or the time is up.
    inline bool runUntil (std::function<bool()> condition, int timeoutMs)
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

    inline void runFor (int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
    }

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
