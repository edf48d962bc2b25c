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

    // A connection of the test's own, apart from JUCE's.
    Display* display()
    {
        static std::unique_ptr<Display, DisplayCloser> connection (std::getenv ("DISPLAY") != nullptr
                                                                       ? XOpenDisplay (nullptr) : nullptr);
        return connection.get();
    }
}

bool ScreenState::isViewable (void* nativeWindowHandle)
{
    auto* d = display();

    if (d == nullptr || nativeWindowHandle == nullptr)
        return false;

    XWindowAttributes attributes;
    return XGetWindowAttributes (d, (::Window) reinterpret_cast<std::uintptr_t> (nativeWindowHandle), &attributes) != 0
        && attributes.map_state == IsViewable;
}
