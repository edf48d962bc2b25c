// Draws the 16 button glyphs of the editor with JUCE's own graphics and writes
// them as PNG files: black ink with anti-aliased edges on a fully transparent
// ground. The editor colours them on screen through drawable overlay colours.

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <functional>
#include <iostream>

namespace
{
    // Angles for arcs are in radians, so a full turn is 2 * pi.
    constexpr float pi = juce::MathConstants<float>::pi;

    float degrees (float d) { return juce::degreesToRadians (d); }

    // Butt caps end each stroke exactly at its endpoints instead of extending it by half the
    // thickness, and mitered joins keep corners sharp.
    void strokeButt (juce::Graphics& g, const juce::Path& p, float thickness)
    {
        g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // A downward chevron spanning the full 64-pixel width between two rows, its
    // tip on the lower row; the arms have the given perpendicular thickness.
    juce::Path chevron (float alongStart, float alongEnd, float armThickness)
    {
        // Solve for the depth of the notch so that the arms have the requested
        // perpendicular thickness: depth = extent - t * sqrt (1 + (depth / 32)^2).
        const auto extent = alongEnd - alongStart;
        // The depth is found by fixed-point iteration from half the extent. The arms' vertical
        // separation is extent - depth, and dividing it by sqrt (1 + slope^2), with slope = depth
        // / 32, gives the perpendicular thickness. For the arrows (extent 39, thickness 11) the
        // guesses run 19.5, 26.1, 24.8, 25.1 and settle near 25.04.
        auto depth = extent * 0.5f;

        for (int i = 0; i < 20; ++i)
            depth = extent - armThickness * std::sqrt (1.0f + (depth / 32.0f) * (depth / 32.0f));

        // This is the height of the outer edges at x = 0 and x = 64, about 13.96 for the arrows,
        // which matches the arm thickness scaled by the slope.
        const auto vertical = extent - depth;

        juce::Path p;
        // The outline runs along the upper edge to the notch at the centre, back up, down the
        // right side, to the tip at the centre of the lower row, and up the left side.
        p.startNewSubPath (0.0f, alongStart);
        p.lineTo (32.0f, alongStart + depth);
        p.lineTo (64.0f, alongStart);
        p.lineTo (64.0f, alongStart + vertical);
        p.lineTo (32.0f, alongEnd);
        p.lineTo (0.0f, alongStart + vertical);
        p.closeSubPath();
        return p;
    }

    // Maps a downward chevron's frame (x across, y along) onto each direction.
    enum class Direction { down, up, left, right };

    // Each matrix maps (x, y) to (m00 x + m01 y + m02, m10 x + m11 y + m12). Using 63 rather than
    // 64 keeps the 12 to 51 span in place: up sends 12 to 51 and 51 to 12. Right swaps x and y, so
    // the tip at y = 51 lands at x = 51.
    juce::AffineTransform facing (Direction d)
    {
        switch (d)
        {
            case Direction::down:  return {};
            case Direction::up:    return { 1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 63.0f };
            case Direction::right: return { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f };
            case Direction::left:  return { 0.0f, -1.0f, 63.0f, 1.0f, 0.0f, 0.0f };
        }

        // This is reached only for a value outside the four enumerators.
        return {};
    }

    void drawChevron (juce::Graphics& g, Direction d)
    {
        // Rows 12 and 51 leave 12 pixels clear above the chevron and 13 below it.
        g.fillPath (chevron (12.0f, 51.0f, 11.0f), facing (d));
    }

    void drawCheckbox (juce::Graphics& g)
    {
        // The stroke is 20 pixels. The side bars fill only the space between the top and bottom
        // bars, so no corner is painted twice.
        const auto side = 240.0f;
        const auto stroke = side / 12.0f;
        g.fillRect (0.0f, 0.0f, side, stroke);
        g.fillRect (0.0f, side - stroke, side, stroke);
        g.fillRect (0.0f, stroke, stroke, side - 2.0f * stroke);
        g.fillRect (side - stroke, stroke, stroke, side - 2.0f * stroke);

        juce::Path cross;
        // The cross runs from 60 to 180 on both diagonals, with butt ends.
        cross.startNewSubPath (side * 0.25f, side * 0.25f);
        cross.lineTo (side * 0.75f, side * 0.75f);
        cross.startNewSubPath (side * 0.75f, side * 0.25f);
        cross.lineTo (side * 0.25f, side * 0.75f);
        strokeButt (g, cross, stroke);
    }

    void drawControl (juce::Graphics& g)
    {
        // Placing the centre 3 pixels below the middle fits the ticks. The top tick reaches y = 35
        // - 29 = 6, and the lowest tick ends near y = 35 + 29 * 0.866 = 60.1.
        const juce::Point<float> centre (32.0f, 35.0f);

        juce::Path ring;
        // Closing the full circle lets the stroke join itself with no seam where it starts.
        ring.addCentredArc (centre.x, centre.y, 17.0f, 17.0f, 0.0f, 0.0f, 2.0f * pi, true);
        ring.closeSubPath();
        g.strokePath (ring, juce::PathStrokeType (6.0f));

        // Pointer at about 10 o'clock, from the ring's inner edge towards the centre.
        juce::Path pointer;
        // JUCE measures angles clockwise from 12 o'clock. The pointer stops at radius 13, just
        // inside the ring's inner edge at 17 - 3 = 14.
        pointer.startNewSubPath (centre.getPointOnCircumference (13.0f, degrees (-60.0f)));
        pointer.lineTo (centre.getPointOnCircumference (4.0f, degrees (-60.0f)));
        g.strokePath (pointer, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // Eleven ticks every 30 degrees from 7 o'clock over the top to 5 o'clock.
        juce::Path ticks;

        // The angles run from -150 to +150 degrees, so no tick is drawn at 6 o'clock. The ticks
        // run from radius 23.5 to 29, clear of the ring's outer edge at 20.
        for (int i = 0; i < 11; ++i)
        {
            const auto angle = degrees (-150.0f + 30.0f * (float) i);
            ticks.startNewSubPath (centre.getPointOnCircumference (23.5f, angle));
            ticks.lineTo (centre.getPointOnCircumference (29.0f, angle));
        }

        strokeButt (g, ticks, 3.0f);
    }

    // A quarter circle from one top or bottom corner to the opposite corner.
    void drawQuarterCurve (juce::Graphics& g, bool falling)
    {
        const auto thickness = 5.0f;
        // With radius 61.5 and a centre on a corner, the stroke's outer edge reaches 64: it
        // touches the top edge where the arc starts and the right edge where it ends.
        const auto radius = 64.0f - thickness * 0.5f;
        juce::Path curve;

        if (falling)   // level at the left, steep at the right: centre bottom left
            curve.addCentredArc (0.0f, 64.0f, radius, radius, 0.0f, 0.0f, pi * 0.5f, true);
        else           // steep at the left, level at the right: centre bottom right
            curve.addCentredArc (64.0f, 64.0f, radius, radius, 0.0f, -pi * 0.5f, 0.0f, true);

        strokeButt (g, curve, thickness);
    }

    void drawDoubleDownArrow (juce::Graphics& g)
    {
        // The two 30-pixel chevrons leave a 4-pixel gap between 30 and 34.
        g.fillPath (chevron (0.0f, 30.0f, 11.0f));
        g.fillPath (chevron (34.0f, 64.0f, 11.0f));
    }

    void drawFilter (juce::Graphics& g)
    {
        const auto t = 5.0f;
        g.fillRect (0.0f, 0.0f, 64.0f, t);

        // The spout's lower end is cut on a slant: everything below the line
        // from (23, 56) to (41, 64) stays clear.
        juce::Path aboveCut;
        // The clip is the whole tile down to y = 56 on the left, then the slanted edge, and the
        // full height on the right.
        aboveCut.startNewSubPath (0.0f, 0.0f);
        aboveCut.lineTo (64.0f, 0.0f);
        aboveCut.lineTo (64.0f, 64.0f);
        aboveCut.lineTo (41.0f, 64.0f);
        aboveCut.lineTo (23.0f, 56.0f);
        aboveCut.lineTo (0.0f, 56.0f);
        aboveCut.closeSubPath();

        juce::Path sides;
        // The sides start on the centre line of the top bar and slope into a spout whose centre
        // lines are 12 pixels apart. They run to the bottom edge so that the clip decides where
        // they end.
        sides.startNewSubPath (t * 0.5f, t * 0.5f);
        sides.lineTo (26.0f, 42.0f);
        sides.lineTo (26.0f, 64.0f);
        sides.startNewSubPath (64.0f - t * 0.5f, t * 0.5f);
        sides.lineTo (38.0f, 42.0f);
        sides.lineTo (38.0f, 64.0f);

        // The saved state takes the reduced clip away again when the function returns.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (aboveCut);
        strokeButt (g, sides, t);
    }

    void drawRing (juce::Graphics& g, float fromAngle, float toAngle)
    {
        const auto thickness = 5.0f;
        // A radius of 29.5 puts the outer edge of the 5-pixel stroke on the tile's edges.
        const auto radius = 32.0f - thickness * 0.5f;
        juce::Path ring;
        ring.addCentredArc (32.0f, 32.0f, radius, radius, 0.0f, fromAngle, toAngle, true);

        // Only a full turn is closed. A partial ring, as in the power glyph, keeps its rounded
        // caps.
        if (toAngle - fromAngle >= 2.0f * pi)
            ring.closeSubPath();

        g.strokePath (ring, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawInformation (juce::Graphics& g)
    {
        drawRing (g, 0.0f, 2.0f * pi);
        // The dot and the stem are both 6 pixels wide at x = 29, so they are centred on x = 32.
        g.fillEllipse (29.0f, 15.0f, 6.0f, 6.0f);
        g.fillRect (29.0f, 25.0f, 6.0f, 22.0f);
    }

    void drawKeyboard (juce::Graphics& g)
    {
        const auto t = 4.0f;
        g.fillRect (0.0f, 0.0f, 64.0f, t);
        g.fillRect (0.0f, 64.0f - t, 64.0f, t);
        g.fillRect (0.0f, t, t, 64.0f - 2.0f * t);
        g.fillRect (64.0f - t, t, t, 64.0f - 2.0f * t);

        // The two dividers split the width into thirds, at about 21.3 and 42.7.
        const float dividers[] = { 64.0f / 3.0f, 128.0f / 3.0f };

        for (auto x : dividers)
        {
            g.fillRect (x - 7.0f, 0.0f, 14.0f, 36.0f);      // black key
            g.fillRect (x - t * 0.5f, 36.0f, t, 28.0f);     // line between white keys
        }
    }

    void drawPower (juce::Graphics& g)
    {
        // The gap runs from -40 to +40 degrees, which is 80 degrees around 12 o'clock. The stem is
        // centred on x = 32 and stops at the ring's centre.
        drawRing (g, degrees (40.0f), degrees (320.0f));
        g.fillRect (30.0f, 0.0f, 4.0f, 32.0f);
    }

    void drawQuarterNote (juce::Graphics& g)
    {
        g.fillRect (38.0f, 0.0f, 6.0f, 54.0f);

        juce::Path head;
        head.addEllipse (-13.0f, -9.0f, 26.0f, 18.0f);
        // The ellipse is made around the origin, so it turns about its own centre before being
        // moved to the foot of the stem.
        g.fillPath (head, juce::AffineTransform::rotation (-0.35f).translated (29.0f, 54.4f));
    }

    void drawReset (juce::Graphics& g)
    {
        const juce::Point<float> centre (36.0f, 36.0f);
        const auto radius = 20.0f;
        const auto endAngle = degrees (-10.0f);

        // From about 5 o'clock counter-clockwise over the top.
        juce::Path arc;
        // The arc falls from 150 to -10 degrees, so it runs counter-clockwise over the top.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, degrees (150.0f), endAngle, true);
        strokeButt (g, arc, 12.0f);

        // The end lies near (32.5, 16.3). The head's vertical base then spans y 3.3 to 29.3 at x =
        // 33.5, covering the 12-pixel stroke, and its point is at x = 15.5.
        const auto end = centre.getPointOnCircumference (radius, endAngle);
        juce::Path head;
        head.addTriangle (end.x + 1.0f, end.y - 13.0f,
                          end.x + 1.0f, end.y + 13.0f,
                          end.x - 17.0f, end.y + 1.0f);
        g.fillPath (head);
    }

    void drawShape (juce::Graphics& g)
    {
        const auto t = 6.0f;
        // A mitered right-angle corner sticks out by half the thickness times sqrt 2, about 4.24
        // here. Insetting the vertices by that amount puts the miter tips on the tile's edges.
        const auto inset = t * 0.5f * juce::MathConstants<float>::sqrt2;
        juce::Path diamond;
        diamond.startNewSubPath (32.0f, inset);
        diamond.lineTo (64.0f - inset, 32.0f);
        diamond.lineTo (32.0f, 64.0f - inset);
        diamond.lineTo (inset, 32.0f);
        diamond.closeSubPath();
        g.strokePath (diamond, juce::PathStrokeType (t, juce::PathStrokeType::mitered));
    }

    // The glyph is square with a side of size pixels. The draw function gets a context already set
    // to black ink.
    struct Glyph
    {
        const char* fileName;
        int size;
        std::function<void (juce::Graphics&)> draw;
    };

    const std::vector<Glyph>& glyphs()
    {
        // The list is built once, on the first call; main reads it twice.
        static const std::vector<Glyph> list {
            { "checkbox.png",              240, drawCheckbox },
            { "control.png",                64, drawControl },
            { "decreasingConcaveDown.png",  64, [] (juce::Graphics& g) { drawQuarterCurve (g, true); } },
            { "downArrow.png",              64, [] (juce::Graphics& g) { drawChevron (g, Direction::down); } },
            { "downDoubleArrow.png",        64, drawDoubleDownArrow },
            { "filter.png",                 64, drawFilter },
            { "increasingConcaveDown.png",  64, [] (juce::Graphics& g) { drawQuarterCurve (g, false); } },
            { "information.png",            64, drawInformation },
            { "keyboard.png",               64, drawKeyboard },
            { "leftArrow.png",              64, [] (juce::Graphics& g) { drawChevron (g, Direction::left); } },
            { "power.png",                  64, drawPower },
            { "quarternote.png",            64, drawQuarterNote },
            { "reset.png",                  64, drawReset },
            { "rightArrow.png",             64, [] (juce::Graphics& g) { drawChevron (g, Direction::right); } },
            { "shape.png",                  64, drawShape },
            { "upArrow.png",                64, [] (juce::Graphics& g) { drawChevron (g, Direction::up); } },
        };
        return list;
    }

    bool writeGlyph (const Glyph& glyph, const juce::File& directory)
    {
        // Clearing the image makes every pixel transparent before drawing.
        juce::Image image (juce::Image::ARGB, glyph.size, glyph.size, true, juce::SoftwareImageType());

        {
            // The context is scoped so that it is gone before the image is encoded.
            juce::Graphics g (image);
            g.setColour (juce::Colours::black);
            glyph.draw (g);
        }

        const auto file = directory.getChildFile (glyph.fileName);
        // JUCE's FileOutputStream appends to an existing file, so the old file is deleted first.
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (! out.openedOk())
            return false;

        juce::PNGImageFormat png;
        return png.writeImageToStream (image, out);
    }
}

int main (int argc, char** argv)
{
    // The exit code is 2 for wrong usage and 1 for a file that could not be made or written.
    if (argc != 2)
    {
        std::cerr << "usage: velmora_imagegen <output directory>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;   // JUCE's graphics want a message manager
    // A relative argument is resolved against the working directory.
    const juce::File directory (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // The call also succeeds when the directory already exists.
    if (! directory.createDirectory())
    {
        std::cerr << "cannot create " << directory.getFullPathName() << "\n";
        return 1;
    }

    for (const auto& glyph : glyphs())
    {
        // Writing stops at the first failure, and the images already written stay in place.
        if (! writeGlyph (glyph, directory))
        {
            std::cerr << "cannot write " << glyph.fileName << "\n";
            return 1;
        }
    }

    std::cout << "wrote " << glyphs().size() << " images to " << directory.getFullPathName() << "\n";
    return 0;
}
