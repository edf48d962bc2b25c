// The destination call-out in a real host: the host embeds the plug-in's view
// in a window of its own, and the user clicks the envelope's destination
// button there. The plug-in keeps its own copy of JUCE, which knows nothing
// of the host's windows, so the test watches the X server's windows itself
// and clicks through the X test extension, as a user's pointer would.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostScreen.h"
#include "HostSupport.h"
#include "StandaloneXErrors.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <memory>

namespace
{
    struct DisplayCloser
    {
        void operator() (Display* d) const { XCloseDisplay (d); }
    };

    using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

    // Top-level windows on the screen at least as large as the destination
    // page (1128 x 256): a call-out box around the page.
    int countCallOutWindows (Display* display)
    {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int numChildren = 0;
        int found = 0;

        if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) == 0)
            return -1;

        for (unsigned int i = 0; i < numChildren; ++i)
        {
            XWindowAttributes attributes;

            if (XGetWindowAttributes (display, children[i], &attributes) != 0
                && attributes.map_state == IsViewable && attributes.override_redirect
                && attributes.width >= 1128 && attributes.width < 1456
                && attributes.height >= 256 && attributes.height < 536)
                ++found;
        }

        if (children != nullptr)
            XFree (children);

        return found;
    }

    void clickAt (Display* display, juce::Point<int> screenPosition)
    {
        XTestFakeMotionEvent (display, -1, screenPosition.x, screenPosition.y, CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
    }

    // Envelope 1's destination button, in editor pixels: the panel stands at
    // (848, 0), the button at (326, 11, 18, 18) in it.
    const juce::Point<int> envelope1DestinationButton { 848 + 326 + 9, 11 + 9 };
}

TEST (RealHostEditor, ACallOutOpenedInThePluginsWindowStaysOpen)
{
    const auto* displayName = std::getenv ("DISPLAY");
    if (displayName == nullptr || *displayName == 0)
        GTEST_SKIP() << "needs a display (the test command runs under xvfb-run)";

    // The pointer is shared with every test program on this display.
    EditorTest::ScreenLock screenLock;
    DisplayPtr display (XOpenDisplay (nullptr));
    ASSERT_NE (display, nullptr);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display.get(), &eventBase, &errorBase, &major, &minor))
        GTEST_SKIP() << "the X server has no test extension";

    auto instance = createVelmoraInstance();
    ASSERT_NE (instance, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);

    juce::DocumentWindow window ("Velmora host", juce::Colours::black, 0);
    ASSERT_TRUE (HostScreen::showInWindow (window, *editor, { 40, 40 })) << "the plug-in's view never showed";

    ASSERT_EQ (countCallOutWindows (display.get()), 0);
    const auto button = editor->getScreenPosition() + envelope1DestinationButton;
    clickAt (display.get(), button);

    ASSERT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows (display.get()) == 1; }))
        << "no call-out opened";

    // JUCE checks every 200 ms whether the process still has the focus and
    // closes the box when it thinks not.
    // (Waiting for nothing to happen: a loaded machine can only make this
    // check see less, never fail it wrongly.)
    EditorTest::runFor (500);
    EXPECT_EQ (countCallOutWindows (display.get()), 1) << "the call-out closed by itself";

    // A click on the button while the box is open closes it and opens none.
    clickAt (display.get(), button);
    EXPECT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows (display.get()) == 0; }));
    EditorTest::runFor (400);
    EXPECT_EQ (countCallOutWindows (display.get()), 0);

    // Open again, then close the view with the box open.
    clickAt (display.get(), button);
    EXPECT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows (display.get()) == 1; }));

    window.clearContentComponent();
    editor.reset();
    EXPECT_TRUE (EditorTest::runUntil ([&] { return countCallOutWindows (display.get()) == 0; }));
}
