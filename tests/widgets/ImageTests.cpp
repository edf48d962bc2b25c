/*
 * Checks the sixteen embedded image resources against a table of names, byte arrays, sizes and
 * probe points. The tests compare the resource lists with the table by index, decode each image
 * and count its pixels, compare the four chevrons under mirroring and turning, and call the name
 * lookups with known names and with names that must fail. The table's order has to match the
 * generated resource list, because the first test compares entry i of each.
 */
#include "EmbeddedImages.h"
#include "EditorTestSupport.h"

#include <cstring>

namespace
{
    // One row per resource; pixels is both the expected width and the expected height, since every
    // image here is square.
    struct EmbeddedImage
    {
        const char* resourceName;
        const char* fileName;
        const char* data;
        // Byte count passed to the decoder, and the count that the name lookup must report for
        // this resource.
        int size;
        int pixels;
        juce::Point<int> ink;      // a point on the glyph
        juce::Point<int> ground;   // a point that must stay clear
    };

    // Order matters: row i must be resource i of BinaryData::namedResourceList. The sixteen rows
    // match the count hard-coded below.
    const EmbeddedImage images[] = {
        { "checkbox_png",              "checkbox.png",              BinaryData::checkbox_png,              BinaryData::checkbox_pngSize,              240, { 10, 120 }, { 60, 120 } },
        { "control_png",               "control.png",               BinaryData::control_png,               BinaryData::control_pngSize,                64, { 32, 52 },  { 38, 40 } },
        { "decreasingConcaveDown_png", "decreasingConcaveDown.png", BinaryData::decreasingConcaveDown_png, BinaryData::decreasingConcaveDown_pngSize,  64, { 43, 20 },  { 10, 50 } },
        { "downArrow_png",             "downArrow.png",             BinaryData::downArrow_png,             BinaryData::downArrow_pngSize,              64, { 32, 44 },  { 32, 20 } },
        { "downDoubleArrow_png",       "downDoubleArrow.png",       BinaryData::downDoubleArrow_png,       BinaryData::downDoubleArrow_pngSize,        64, { 32, 24 },  { 32, 8 } },
        { "filter_png",                "filter.png",                BinaryData::filter_png,                BinaryData::filter_pngSize,                 64, { 32, 2 },   { 32, 20 } },
        { "increasingConcaveDown_png", "increasingConcaveDown.png", BinaryData::increasingConcaveDown_png, BinaryData::increasingConcaveDown_pngSize,  64, { 20, 20 },  { 50, 50 } },
        { "information_png",           "information.png",           BinaryData::information_png,           BinaryData::information_pngSize,            64, { 32, 40 },  { 15, 32 } },
        { "keyboard_png",              "keyboard.png",              BinaryData::keyboard_png,              BinaryData::keyboard_pngSize,               64, { 21, 20 },  { 10, 50 } },
        { "leftArrow_png",             "leftArrow.png",             BinaryData::leftArrow_png,             BinaryData::leftArrow_pngSize,              64, { 19, 32 },  { 43, 32 } },
        { "power_png",                 "power.png",                 BinaryData::power_png,                 BinaryData::power_pngSize,                  64, { 32, 10 },  { 32, 45 } },
        { "quarternote_png",           "quarternote.png",           BinaryData::quarternote_png,           BinaryData::quarternote_pngSize,            64, { 41, 10 },  { 10, 10 } },
        { "reset_png",                 "reset.png",                 BinaryData::reset_png,                 BinaryData::reset_pngSize,                  64, { 56, 36 },  { 36, 36 } },
        { "rightArrow_png",            "rightArrow.png",            BinaryData::rightArrow_png,            BinaryData::rightArrow_pngSize,             64, { 44, 32 },  { 20, 32 } },
        { "shape_png",                 "shape.png",                 BinaryData::shape_png,                 BinaryData::shape_pngSize,                  64, { 45, 18 },  { 32, 32 } },
        { "upArrow_png",               "upArrow.png",               BinaryData::upArrow_png,               BinaryData::upArrow_pngSize,                64, { 32, 19 },  { 32, 43 } },
    };
}

TEST (EmbeddedImages, AllSixteenAreListedUnderTheirResourceAndFileNames)
{
    // An assertion rather than an expectation, so a different count stops the test before the loop
    // indexes past either list.
    ASSERT_EQ (BinaryData::namedResourceListSize, 16);

    for (int i = 0; i < 16; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], images[i].resourceName);
        EXPECT_STREQ (BinaryData::originalFilenames[i], images[i].fileName);
    }
}

TEST (EmbeddedImages, EachDecodesToABlackGlyphOnATransparentGround)
{
    for (const auto& entry : images)
    {
        SCOPED_TRACE (entry.fileName);

        const auto image = juce::ImageCache::getFromMemory (entry.data, entry.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), entry.pixels);
        EXPECT_EQ (image.getHeight(), entry.pixels);
        EXPECT_TRUE (image.hasAlphaChannel());

        int clear = 0, solid = 0, coloured = 0;

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto pixel = image.getPixelAt (x, y);
                // A pixel counts as clear only at alpha 0 and as solid only at alpha 255; partly
                // covered anti-aliased edge pixels fall in neither count.
                clear += pixel.getAlpha() == 0 ? 1 : 0;
                solid += pixel.getAlpha() == 255 ? 1 : 0;
                // Counted regardless of alpha, so even fully transparent pixels must carry black
                // colour values.
                coloured += (pixel.getRed() | pixel.getGreen() | pixel.getBlue()) != 0 ? 1 : 0;
            }
        }

        // For a 64-pixel image the total is 4096: more than 1024 pixels must be clear and more
        // than 204 solid. For the 240-pixel checkbox the total is 57600, so the limits are 14400
        // and 2880.
        const auto total = entry.pixels * entry.pixels;
        EXPECT_EQ (coloured, 0) << "every pixel is black, whatever its alpha";
        EXPECT_GT (clear, total / 4) << "mostly transparent ground";
        EXPECT_GT (solid, total / 20) << "a solid glyph";

        // The probe points turn the counts into positional checks. A glyph moved or inverted in
        // the file fails here even when its totals still pass.
        EXPECT_EQ (image.getPixelAt (entry.ink.x, entry.ink.y).getAlpha(), 255) << "ink at " << entry.ink.toString();
        EXPECT_EQ (image.getPixelAt (entry.ground.x, entry.ground.y).getAlpha(), 0) << "ground at " << entry.ground.toString();
    }
}

TEST (EmbeddedImages, TheChevronsAreOneShapeTurnedFourWays)
{
    auto load = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
    const auto down = load (BinaryData::downArrow_png, BinaryData::downArrow_pngSize);
    const auto up = load (BinaryData::upArrow_png, BinaryData::upArrow_pngSize);
    const auto left = load (BinaryData::leftArrow_png, BinaryData::leftArrow_pngSize);
    const auto right = load (BinaryData::rightArrow_png, BinaryData::rightArrow_pngSize);

    // The down chevron covers rows 12 to 50 (y from 12 to 51); the others are
    // it mirrored or turned, so that they cover the same band.
    for (int a = 0; a < 63; ++a)
    {
        for (int c = 0; c < 64; ++c)
        {
            // a runs only to 62, so the mirrored row 62 - a stays inside the image. The up chevron
            // is therefore mirrored about row 31, not about the image's true centre line.
            const auto alpha = down.getPixelAt (c, a).getAlpha();
            // (The rasteriser's anti-aliasing differs somewhat between rows and columns.)
            ASSERT_NEAR (up.getPixelAt (c, 62 - a).getAlpha(), alpha, 2) << c << ", " << a;
            // The right chevron is the down one transposed: its column a, row c match the down
            // chevron's row a, column c. The left chevron is that transpose mirrored about column
            // 31.
            ASSERT_NEAR (right.getPixelAt (a, c).getAlpha(), alpha, 48) << c << ", " << a;
            ASSERT_NEAR (left.getPixelAt (62 - a, c).getAlpha(), alpha, 48) << c << ", " << a;

            // Outside rows 12 to 50 the down chevron must be empty. Through the comparisons above,
            // this also bounds the other three chevrons to the same band.
            if (a < 12 || a > 50)
            {
                ASSERT_EQ (alpha, 0) << "row " << a;
            }
        }
    }

    // Two fully opaque points keep the loop from passing on four identical empty images.
    EXPECT_EQ (down.getPixelAt (32, 45).getAlpha(), 255);
    EXPECT_EQ (down.getPixelAt (0, 20).getAlpha(), 255);
}

TEST (EmbeddedImages, LookupByResourceNameGivesTheBytesAndTheirCount)
{
    for (const auto& entry : images)
    {
        SCOPED_TRACE (entry.resourceName);

        // Starts at -1 so the comparison proves the lookup wrote the size.
        int size = -1;
        const auto* data = BinaryData::getNamedImage (entry.resourceName, size);
        // Pointer equality: the lookup hands back the resource's own array, not a different buffer
        // with the same bytes.
        EXPECT_EQ (data, entry.data);
        EXPECT_EQ (size, entry.size);
        // Asserted before memcmp so that a null result is never read.
        ASSERT_NE (data, nullptr);
        // The bytes must start with the standard PNG signature.
        EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0);

        EXPECT_STREQ (BinaryData::getNamedImageFileName (entry.resourceName), entry.fileName);
    }
}

TEST (EmbeddedImages, LookupFailsCleanlyForNamesThatAreNotResourceNames)
{
    // "power_qOg" has the same name hash as "power_png": only a comparison of
    // the name itself tells them apart.
    const char* const unknownNames[] = { "power.png", "", "POWER_PNG", "power_pn", "power_png ", "power_qOg", nullptr };

    // The list ends with nullptr, so each lookup is also called with a null name.
    for (const auto* name : unknownNames)
    {
        SCOPED_TRACE (name != nullptr ? name : "(null)");

        // Starts at 99 so the check proves a failed lookup writes 0 rather than leaving the size
        // untouched.
        int size = 99;
        EXPECT_EQ (BinaryData::getNamedImage (name, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_EQ (BinaryData::getNamedImageFileName (name), nullptr);
    }
}
