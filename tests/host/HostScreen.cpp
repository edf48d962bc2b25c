/*
 * Gives the tests a user's view of the X server: pointer input goes out through the xdotool
 * command via the shell, and the screen, pop-up windows and keyboard focus are read back through
 * Xlib on the connection from ScreenState. The Xlib readers return an empty result when that
 * connection is null or a query fails. showInWindow puts the editor on screen and waits until its
 * background pixel reads back. EditLog listens on every parameter of a processor and records
 * begin, value and end events by name, and expectOneGesture checks that log for a single gesture
 * on one parameter.
 */
#include "HostScreen.h"

#include "EditorLayout.h"
#include "EditorTestSupport.h"
#include "ScreenState.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <tuple>

namespace
{
    // A point of the editor that only the editor's own background paints: the
    // left end of the strip below the panels, beside the keyboard.
    const juce::Point<int> editorBackgroundPoint { 2, 530 };
}

// command -v succeeds only when the name resolves to a command, and its output is discarded, so
// the exit status alone answers.
bool HostScreen::hasTool (const char* name)
{
    return std::system ((juce::String ("command -v ") + name + " > /dev/null 2>&1").toRawUTF8()) == 0;
}

void HostScreen::xdotool (const juce::String& arguments)
{
    // EXPECT rather than ASSERT: a failed or missing xdotool records a failure, but the caller
    // goes on to its next step.
    EXPECT_EQ (std::system (("xdotool " + arguments).toRawUTF8()), 0) << arguments;
}

void HostScreen::moveTo (juce::Point<int> at)
{
    // xdotool waits for the pointer to move, which takes its time-out when
    // the pointer is there already.
    if (auto* display = ScreenState::connection())
    {
        ::Window root = 0, child = 0;
        int x = 0, y = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;

        // XQueryPointer reports the pointer in root coordinates, which are screen coordinates;
        // without a connection the move is sent anyway.
        if (XQueryPointer (display, DefaultRootWindow (display), &root, &child, &x, &y, &windowX, &windowY, &buttons)
            && juce::Point<int> (x, y) == at)
            return;
    }

    // --sync makes xdotool return only once the pointer has arrived, so later input lands where
    // intended.
    xdotool ("mousemove --sync " + juce::String (at.x) + " " + juce::String (at.y));
}

void HostScreen::click (juce::Point<int> at)
{
    moveTo (at);
    // Button 1 is pressed and released wherever moveTo left the pointer.
    xdotool ("click 1");
}

void HostScreen::drag (juce::Point<int> from, juce::Point<int> to)
{
    moveTo (from);
    xdotool ("mousedown 1");

    constexpr int steps = 4;

    // Multiplying before dividing lets the last step land exactly on the target: from (540, 68) to
    // (540, 36) the offset (0, -32) gives y = 60, 52, 44, 36.
    for (int step = 1; step <= steps; ++step)
        moveTo (from + (to - from) * step / steps);

    // The button is released at the target, where the last step left the pointer.
    xdotool ("mouseup 1");
}

juce::Colour HostScreen::pixelAt (juce::Point<int> at)
{
    auto* display = ScreenState::connection();

    if (display == nullptr)
        return {};

    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes;

    // XGetImage fails for a rectangle outside the window, so points off the root window are
    // refused first.
    if (XGetWindowAttributes (display, root, &attributes) == 0
        || at.x < 0 || at.y < 0 || at.x >= attributes.width || at.y >= attributes.height)
        return {};

    auto* image = XGetImage (display, root, at.x, at.y, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    const auto pixel = XGetPixel (image, 0, 0);
    const auto masks = std::make_tuple (image->red_mask, image->green_mask, image->blue_mask);
    // The masks are copied before the image is freed, because the check below still needs them.
    XDestroyImage (image);

    // Pixels of 24 or 32 bits with red, green and blue in the low 24.
    if (masks != std::make_tuple (0xff0000ul, 0xff00ul, 0xfful))
        return {};

    // Each cast keeps the low eight bits of the shift, so the pixel 0x203040 gives red 0x20, green
    // 0x30 and blue 0x40.
    return juce::Colour ((juce::uint8) (pixel >> 16), (juce::uint8) (pixel >> 8), (juce::uint8) pixel);
}

std::vector<juce::Rectangle<int>> HostScreen::popupWindows()
{
    std::vector<juce::Rectangle<int>> found;
    auto* display = ScreenState::connection();

    if (display == nullptr)
        return found;

    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int numChildren = 0;

    // XQueryTree lists only the root's direct children, so only top-level windows are examined,
    // and their x and y are already in screen coordinates.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &numChildren) == 0)
        return found;

    for (unsigned int i = 0; i < numChildren; ++i)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display, children[i], &attributes) != 0
            && attributes.map_state == IsViewable && attributes.override_redirect)
            found.emplace_back (attributes.x, attributes.y, attributes.width, attributes.height);
    }

    // The child list is allocated by Xlib and may be null when the root has no children.
    if (children != nullptr)
        XFree (children);

    return found;
}

juce::Rectangle<int> HostScreen::keyboardFocusArea()
{
    auto* display = ScreenState::connection();

    if (display == nullptr)
        return {};

    ::Window focus = 0, child = 0;
    int revertTo = 0, x = 0, y = 0;
    XGetInputFocus (display, &focus, &revertTo);
    XWindowAttributes attributes;

    // The focus window's own origin (0, 0) is translated into root coordinates to place it on the
    // screen.
    if (focus == None || focus == PointerRoot || focus == DefaultRootWindow (display)
        || XGetWindowAttributes (display, focus, &attributes) == 0
        || ! XTranslateCoordinates (display, focus, DefaultRootWindow (display), 0, 0, &x, &y, &child))
        return {};

    return { x, y, attributes.width, attributes.height };
}

bool HostScreen::showInWindow (juce::DocumentWindow& window, juce::AudioProcessorEditor& editor, juce::Point<int> topLeft)
{
    // Non-owned content leaves the editor owned by the caller, and passing true resizes the window
    // to fit the editor.
    window.setContentNonOwned (&editor, true);
    window.setTopLeftPosition (topLeft.x, topLeft.y);
    window.setVisible (true);

    // Screen reads stall both sides a little; a loaded machine may take seconds
    // to map and paint the window.
    return EditorTest::runUntil ([&]
    {
        // A failed pixel read returns transparent black, so the wait goes on until a real read
        // matches the background colour exactly.
        return editor.isShowing()
            && pixelAt (editor.getScreenPosition() + editorBackgroundPoint)
                   == juce::Colour (EditorLayout::backgroundColour);
    });
}

HostScreen::EditLog::EditLog (juce::AudioProcessor& p) : processor (p)
{
    // The log keeps a reference to the processor and must be destroyed before it, because the
    // destructor detaches from the same parameters.
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

HostScreen::EditLog::~EditLog()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

juce::String HostScreen::EditLog::describe() const
{
    juce::String s;

    for (auto& e : events)
        s << e.first << " " << e.second << "; ";

    return s;
}

bool HostScreen::EditLog::waitForGestureEnd (int timeoutMs)
{
    // An end event on any parameter finishes the wait, not only on the parameter under test.
    const auto ended = EditorTest::runUntil ([this]
    {
        for (auto& e : events)
            if (e.first == 'e')
                return true;

        return false;
    }, timeoutMs);

    // Only catches what a fault would send late; on a loaded machine it may
    // see less, never more.
    EditorTest::runFor (100);
    // The result says whether an end arrived within the time-out; the extra 100 ms only lets late
    // events reach the log.
    return ended;
}

juce::String HostScreen::EditLog::nameOf (int index) const
{
    // The same 64-character limit is used in findParameter, so logged names and looked-up names
    // compare alike.
    return processor.getParameters()[index]->getName (64);
}

void HostScreen::EditLog::parameterValueChanged (int index, float)
{
    events.push_back ({ 'v', nameOf (index) });
}

void HostScreen::EditLog::parameterGestureChanged (int index, bool starting)
{
    events.push_back ({ starting ? 'b' : 'e', nameOf (index) });
}

juce::AudioProcessorParameter* HostScreen::findParameter (juce::AudioProcessor& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (64) == name)
            return parameter;

    return nullptr;
}

void HostScreen::expectOneGesture (const EditLog& log, const juce::String& name)
{
    // A failed ASSERT in a void helper returns only from the helper; at least a begin, one value
    // and an end are required.
    ASSERT_GE (log.events.size(), 3u) << log.describe();
    EXPECT_EQ (log.events.front(), std::make_pair ('b', name)) << log.describe();
    EXPECT_EQ (log.events.back(), std::make_pair ('e', name)) << log.describe();

    for (size_t i = 1; i + 1 < log.events.size(); ++i)
        EXPECT_EQ (log.events[i], std::make_pair ('v', name)) << log.describe();
}
