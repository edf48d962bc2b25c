#pragma once

// The editor's button glyphs, compiled into the plug-in from Resources/*.png:
// BinaryData::power_png with BinaryData::power_pngSize, and so on.
#include "BinaryData.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace BinaryData
{
    // The bytes of the image with this resource name ("power_png"), and their
    // count in sizeInBytes; nullptr and 0 for a null, empty or unknown name.
    const char* getNamedImage (const char* resourceNameUTF8, int& sizeInBytes);

    // The file name ("power.png") of the image with this resource name, or
    // nullptr for a null or unknown name.
    const char* getNamedImageFileName (const char* resourceNameUTF8);
}

//==============================================================================
// The embedded glyphs, decoded: each at its first use, then kept for as long
// as any SharedDecodedImages lives. Every panel holds one, so an editor
// decodes each glyph once, editors open side by side share the pictures, and
// the last editor to close frees them. JUCE's ImageCache would keep them too,
// but its timer outlives the editor and is torn down with the library, on
// whatever thread the host unloads the plug-in from. Message thread only.
class DecodedImages
{
public:
    // The picture these bytes (one of the embedded PNGs) decode to.
    juce::Image get (const void* data, int size);

    // How many decodes the process has made so far.
    static int getNumDecodes() noexcept;

private:
    std::vector<std::pair<const void*, juce::Image>> decoded;
};

using SharedDecodedImages = juce::SharedResourcePointer<DecodedImages>;
