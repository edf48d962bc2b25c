/*
 * Checks resource names exactly before using BinaryData's lookups. Decodes embedded images into a
 * per-instance cache keyed by byte pointer, and counts decodes process-wide.
 */
#include "EmbeddedImages.h"

#include <atomic>
#include <cstring>

namespace
{
    // The generated lookup selects by a hash of the name alone; check the name
    // itself so that a different name with the same hash finds nothing.
    bool isResourceName (const char* name)
    {
        if (name == nullptr)
            return false;

        // A linear scan, comparing the full name against every resource.
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            if (std::strcmp (BinaryData::namedResourceList[i], name) == 0)
                return true;

        return false;
    }
}

const char* BinaryData::getNamedImage (const char* resourceNameUTF8, int& sizeInBytes)
{
    // Cleared first, so every failing path leaves the count at 0.
    sizeInBytes = 0;

    if (! isResourceName (resourceNameUTF8))
        return nullptr;

    return getNamedResource (resourceNameUTF8, sizeInBytes);
}

const char* BinaryData::getNamedImageFileName (const char* resourceNameUTF8)
{
    if (resourceNameUTF8 == nullptr)
        return nullptr;

    return getNamedResourceOriginalFilename (resourceNameUTF8);
}

//==============================================================================
namespace
{
    std::atomic<int> numDecodes { 0 };
}

juce::Image DecodedImages::get (const void* data, int size)
{
    // Entries match by data address, not by contents.
    for (auto& [bytes, image] : decoded)
        if (bytes == data)
            return image;

    // The counter is shared and atomic, so it covers every DecodedImages instance.
    ++numDecodes;
    decoded.emplace_back (data, juce::ImageFileFormat::loadFrom (data, (size_t) size));
    return decoded.back().second;
}

int DecodedImages::getNumDecodes() noexcept
{
    return numDecodes.load();
}
