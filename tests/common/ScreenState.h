#pragma once

// What the X server says of a window, for tests that must wait until a window
// they opened is really on the screen before they point or type at it.
struct _XDisplay;   // Xlib's Display, kept out of the tests that need no Xlib

namespace ScreenState
{
    // The test's own connection to the X server, apart from the ones JUCE
    // keeps; nullptr without a display. Opened on first use, for the process.
    _XDisplay* connection();

    // Whether the native window (a JUCE peer's getNativeHandle()) is mapped
    // and viewable. False without a display.
    bool isViewable (void* nativeWindowHandle);
}
