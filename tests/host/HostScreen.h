#pragma once

// What a user's screen, pointer and keyboard do to the plug-in's editor in a
// real host window. The plug-in draws into a window of its own inside the
// host's and keeps its own copy of JUCE, which knows nothing of the host's
// windows: so the tests look at the X server's screen and send input through
// it, as a person's mouse and keyboard would. Run under xvfb-run.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "EditorTestSupport.h"

#include <utility>
#include <vector>

namespace HostScreen
{
    // Whether a command-line tool the tests drive (xdotool) is installed.
    bool hasTool (const char* name);

    // Runs xdotool with these arguments and expects it to succeed. Input is
    // queued by the X server in order, so nothing needs to wait in between;
    // the test waits for the effect it expects.
    void xdotool (const juce::String& arguments);

    // Pointer actions at screen positions. A drag goes down at one point,
    // moves to the other in a few steps and goes up there.
    void moveTo (juce::Point<int> screenPosition);
    void click (juce::Point<int> screenPosition);
    void drag (juce::Point<int> screenFrom, juce::Point<int> screenTo);

    // A pixel of the screen as the X server shows it, or transparent black
    // when it cannot be read.
    juce::Colour pixelAt (juce::Point<int> screenPosition);

    // The screen areas of the pop-up windows shown now (menus, call-out
    // boxes): top-level windows that bypass the window manager.
    std::vector<juce::Rectangle<int>> popupWindows();

    // The screen area of the window that has the keyboard focus; empty when
    // the focus is on none (or on the root window).
    juce::Rectangle<int> keyboardFocusArea();

    // Shows the host-side editor in a window at this screen position and waits
    // until the plug-in's view inside it is on the screen and painted (its
    // background shows at a corner that no panel covers). False if that takes
    // longer than the generous bound.
    bool showInWindow (juce::DocumentWindow& window, juce::AudioProcessorEditor& editor, juce::Point<int> topLeft);

    // What the host hears of the plug-in's parameters, by display name.
    class EditLog : private juce::AudioProcessorParameter::Listener
    {
    public:
        explicit EditLog (juce::AudioProcessor&);
        ~EditLog() override;

        std::vector<std::pair<char, juce::String>> events;   // 'b'egin, 'v'alue, 'e'nd

        juce::String describe() const;

        // Runs the message loop until a gesture has ended, then a little longer
        // so that anything sent after it is seen too.
        bool waitForGestureEnd (int timeoutMs = EditorTest::generousWaitMs);

    private:
        juce::String nameOf (int index) const;
        void parameterValueChanged (int index, float) override;
        void parameterGestureChanged (int index, bool starting) override;

        juce::AudioProcessor& processor;
    };

    juce::AudioProcessorParameter* findParameter (juce::AudioProcessor&, const juce::String& name);

    // One begin, then only values, then one end, all on the named parameter.
    void expectOneGesture (const EditLog&, const juce::String& name);
}
