#pragma once

// What the test programs do differently when built with a sanitizer
// (VELMORA_SANITIZE=address or thread).

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define VELMORA_SANITIZED 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  #define VELMORA_SANITIZED 1
 #endif
#endif

#ifndef VELMORA_SANITIZED
 #define VELMORA_SANITIZED 0
#endif

#if defined(__SANITIZE_ADDRESS__)
 #define VELMORA_LEAK_CHECKED 1
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer)
  #define VELMORA_LEAK_CHECKED 1
 #endif
#endif

#ifndef VELMORA_LEAK_CHECKED
 #define VELMORA_LEAK_CHECKED 0
#endif

namespace CheckedBuild
{
    // Bytes the program holds on the heap right now. A sanitizer replaces the
    // allocator, and glibc's own statistics then read 0: ask the sanitizer.
    std::size_t heapBytesInUse();

    // JUCE loads the X libraries at run time and unloads them at shutdown.
    // What Xlib keeps for the whole process is then no longer reachable from
    // the unloaded libraries' data, and the leak check at exit would report it.
    // Call once at start-up: the libraries then stay loaded until the end.
    void keepXLibrariesLoaded();
}
