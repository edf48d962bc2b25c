#include "EmbeddedImages.h"

#include <cstring>

namespace
{
    // The generated lookup selects by a hash of the name alone; check the name
    // itself so that a different name with the same hash finds nothing.
    bool isResourceName (const char* name)
    {
        if (name == nullptr)
            return false;

        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
            if (std::strcmp (BinaryData::namedResourceList[i], name) == 0)
                return true;

        return false;
    }
}

const char* BinaryData::getNamedImage (const char* resourceNameUTF8, int& sizeInBytes)
{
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
