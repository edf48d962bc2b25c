#pragma once

// The editor's button glyphs, compiled into the plug-in from Resources/*.png:
// BinaryData::power_png with BinaryData::power_pngSize, and so on.
#include "BinaryData.h"

namespace BinaryData
{
    // The bytes of the image with this resource name ("power_png"), and their
    // count in sizeInBytes; nullptr and 0 for a null, empty or unknown name.
    const char* getNamedImage (const char* resourceNameUTF8, int& sizeInBytes);

    // The file name ("power.png") of the image with this resource name, or
    // nullptr for a null or unknown name.
    const char* getNamedImageFileName (const char* resourceNameUTF8);
}
