/*
 * Asks the X server whether a native window is mapped and viewable, over a private Xlib connection
 * that is opened once on first use and closed at process exit by the unique_ptr's deleter.
 */
#include "ScreenState.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
    struct DisplayCloser
    {
        void operator() (Display* d) const { XCloseDisplay (d); }
    };
}

Display* ScreenState::connection()
{
    static std::unique_ptr<Display, DisplayCloser> display (std::getenv ("DISPLAY") != nullptr
                                                                ? XOpenDisplay (nullptr) : nullptr);
    return display.get();
}

bool ScreenState::isViewable (void* nativeWindowHandle)
{
    auto* d = connection();

    if (d == nullptr || nativeWindowHandle == nullptr)
        return false;

    XWindowAttributes attributes;
    // A failed attribute query returns 0, which reads as not viewable.
    return XGetWindowAttributes (d, (::Window) reinterpret_cast<std::uintptr_t> (nativeWindowHandle), &attributes) != 0
        && attributes.map_state == IsViewable;
}
