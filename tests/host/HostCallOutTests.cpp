// The destination call-out in a real host: the host embeds the plug-in's view
// in a window of its own, and the user clicks the envelope's destination
// button there. The plug-in keeps its own copy of JUCE, which knows nothing
// of the host's windows, so the test watches the X server's windows itself
// and clicks through the X server, as a user's pointer would.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostScreen.h"
#include "HostSupport.h"
#include "StandaloneXErrors.h"

namespace
{
    // Pop-ups on the screen at least as large as the destination page
    // (1128 x 256): a call-out box around the page.
    int countCallOutWindows()
    {
        int found = 0;

        for (auto& area : HostScreen::popupWindows())
            if (area.getWidth() >= 1128 && area.getWidth() < 1456 && area.getHeight() >= 256 && area.getHeight() < 536)
                ++found;

        return found;
    }

    // Envelope 1's destination button, in editor pixels: the panel stands at
    // (848, 0), the button at (326, 11, 18, 18) in it.
    const juce::Point<int> envelope1DestinationButton { 848 + 326 + 9, 11 + 9 };
}

TEST (RealHostEditor, ACallOutOpenedInThePluginsWindowStaysOpen)
{
    SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE (HostScreen::hasTool ("xdotool")) << "run scripts/setup.sh: the test needs xdotool";

    // The pointer is shared with every test program on this display.
    EditorTest::ScreenLock screenLock;

    auto instance = createVelmoraInstance();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("Velmora host", juce::Colours::black, 0);
    ASSERT_TRUE (HostScreen::showInWindow (window, *editor, { 40, 40 })) << "the plug-in's view never showed";

    ASSERT_EQ (countCallOutWindows(), 0);
    const auto button = editor->getScreenPosition() + envelope1DestinationButton;
    HostScreen::click (button);

    ASSERT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows() == 1; }))
        << "no call-out opened";

    // JUCE checks every 200 ms whether the process still has the focus and
    // closes the box when it thinks not.
    // (Waiting for nothing to happen: a loaded machine can only make this
    // check see less, never fail it wrongly.)
    EditorTest::runFor (500);
    EXPECT_EQ (countCallOutWindows(), 1) << "the call-out closed by itself";

    // A click on the button while the box is open closes it and opens none.
    HostScreen::click (button);
    EXPECT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows() == 0; }));
    EditorTest::runFor (400);
    EXPECT_EQ (countCallOutWindows(), 0);

    // Open again, then close the view with the box open.
    HostScreen::click (button);
    EXPECT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows() == 1; }));

    window.clearContentComponent();
    editor.reset();
    EXPECT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows() == 0; }));
}
