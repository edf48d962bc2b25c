#pragma once

// What the X server says of a window, for tests that must wait until a window
// they opened is really on the screen before they point or type at it.
namespace ScreenState
{
    // Whether the native window (a JUCE peer's getNativeHandle()) is mapped
    // and viewable. False without a display.
    bool isViewable (void* nativeWindowHandle);
}
