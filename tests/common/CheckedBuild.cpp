#include "CheckedBuild.h"

#include <dlfcn.h>
#include <initializer_list>
#include <malloc.h>

#if VELMORA_SANITIZED
// Part of every sanitizer runtime; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace CheckedBuild
{
    std::size_t heapBytesInUse()
    {
       #if VELMORA_SANITIZED
        return __sanitizer_get_current_allocated_bytes();
       #else
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
       #endif
    }

    void keepXLibrariesLoaded()
    {
       #if VELMORA_LEAK_CHECKED
        // The libraries JUCE's X11 support opens.
        for (auto* name : { "libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXinerama.so.1",
                            "libXrender.so.1", "libXrandr.so.2", "libXss.so.1" })
            dlopen (name, RTLD_NOW | RTLD_NODELETE);
       #endif
    }
}
