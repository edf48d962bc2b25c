// A user works the plug-in's editor in a real host window: the pointer is
// moved and clicked through the X server, as a person's mouse would, and the
// host must receive the edits as begin, perform and end of the right
// parameters; a change made by the host must show in the window.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostScreen.h"
#include "HostSupport.h"
#include "StandaloneXErrors.h"

using namespace HostScreen;

TEST (RealHostEditor, APointerDragOnAKnobAndAClickOnAToggleReachTheHostAsEdits)
{
    SKIP_WITHOUT_DISPLAY();

    ASSERT_TRUE (hasTool ("xdotool")) << "run scripts/setup.sh: the test needs xdotool";

    // The pointer and the keyboard focus are shared with every test program
    // on this display.
    EditorTest::ScreenLock screen;

    auto instance = createVelmoraInstance();
    ASSERT_NE (instance, nullptr);
    auto* level = findParameter (*instance, "Oscillator 1 | Level");
    auto* power = findParameter (*instance, "Oscillator 2 | Power");
    ASSERT_TRUE (level != nullptr && power != nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("Velmora host", juce::Colours::black, 0);
    ASSERT_TRUE (showInWindow (window, *editor, { 0, 0 })) << "the plug-in's view never showed";

    const auto origin = editor->getScreenPosition();

    // Drag oscillator 1's Level knob (its centre is at 540, 68) upwards.
    EditLog log (*instance);
    const auto before = level->getValue();
    drag (origin + juce::Point<int> (540, 68), origin + juce::Point<int> (540, 36));
    ASSERT_TRUE (log.waitForGestureEnd()) << log.describe();

    expectOneGesture (log, "Oscillator 1 | Level");
    EXPECT_GT (level->getValue(), before);

    // Click oscillator 2's power button (at 8, 122, 18 x 18): off to on.
    log.events.clear();
    click (origin + juce::Point<int> (17, 131));
    ASSERT_TRUE (log.waitForGestureEnd()) << log.describe();

    expectOneGesture (log, "Oscillator 2 | Power");
    EXPECT_EQ (log.events.size(), 3u) << log.describe();
    EXPECT_GE (power->getValue(), 0.5f);

    // Keep the pointer off the knob and its caption.
    moveTo (origin + juce::Point<int> (700, 500));

    // From the host: at level 0 the knob's value arc is empty; at 1 it runs
    // to the end of the track, which passes (557, 73).
    const auto arcPixel = [&] { return pixelAt (origin + juce::Point<int> (557, 73)).getBrightness(); };
    const float arcThreshold = 0.4f;   // the bare track reads about 0.18, the arc about 0.62

    // The panel's timer copies the host's value into the knob; screen reads
    // stall both sides' message handling, so the message loop runs between
    // reads until the arc shows the value.
    const auto waitForArc = [&] (bool full, int& loopMs)
    {
        for (loopMs = 0; loopMs < 5000; loopMs += 50)
        {
            if ((arcPixel() > arcThreshold) == full)
                return true;

            EditorTest::runFor (50);
        }

        return false;
    };

    int loopMs = 0;
    level->setValueNotifyingHost (0.0f);
    renderSilentBlock (*instance);
    ASSERT_TRUE (waitForArc (false, loopMs)) << "the empty arc never showed: " << arcPixel();

    level->setValueNotifyingHost (1.0f);
    renderSilentBlock (*instance);
    EXPECT_TRUE (waitForArc (true, loopMs)) << "the full arc never showed: " << arcPixel();

    // A few ticks of the panel's 50 ms timer after the host handed the value
    // over; the bound leaves room for a loaded machine, not for a change that
    // waits for something else to show.
    EXPECT_LE (loopMs, 1500) << "shown only after " << loopMs << " ms of message handling";

    window.clearContentComponent();
    editor.reset();
    EditorTest::runFor (50);
}
