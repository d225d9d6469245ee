/*
 * Turns test gestures into mouse, wheel and key events for the window's own JUCE peer. Mouse
 * gestures go through sendMouse, which moves the real X pointer, updates the held modifiers, sends
 * the event with a time from an artificial clock and delivers pending messages. The position and
 * modifiers stay in the window between calls, so a moveTo after a press is a drag.
 */
#include "tests/support/TestWindow.h"

#include "tests/support/MessageLoop.h"

#include <stdexcept>

#include <X11/Xlib.h>
#undef KeyPress

namespace test
{
namespace
{
constexpr int distanceFromScreenCorner = 100;
// A double-click needs its presses close together. The 2000 ms step is beyond JUCE's double-click
// time, and the 10 ms steps are well inside it.
constexpr int msBetweenEvents = 10, msBetweenClicks = 2000;
constexpr auto mouse = juce::MouseInputSource::InputSourceType::mouse;

/** Shared by all windows, since JUCE remembers the last clicks beyond a window's life. */
juce::int64 advanceClock (int milliseconds)
{
    // Real time is read once, and after that the clock moves by the requested steps alone.
    static auto now = juce::Time::currentTimeMillis();
    return now += milliseconds;
}
} // namespace

/** JUCE asks the X server where the mouse is, so the real pointer has to move along. Holding it from a connection of
   our own keeps the server from sending JUCE a second, late copy of each movement. */
class TestWindow::PointerGrab
{
public:
    PointerGrab()
    {
        if (display == nullptr)
            throw std::runtime_error ("A TestWindow needs a test executable that is declared with DISPLAY");

        XGrabPointer (display, DefaultRootWindow (display), False, 0, GrabModeAsync, GrabModeAsync, None, None,
                      CurrentTime);
        moveTo ({});
    }

    // Closing the connection also ends the grab.
    ~PointerGrab() { XCloseDisplay (display); }

    void moveTo (juce::Point<int> screenPosition)
    {
        XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, screenPosition.x, screenPosition.y);
        // Waits until the server has carried out the move, so that JUCE finds the pointer at its
        // new position when the event follows.
        XSync (display, True);
    }

private:
    Display* const display = XOpenDisplay (nullptr);
};

TestWindow::TestWindow (int width, int height, juce::LookAndFeel* lookAndFeel)
    : pointerGrab (std::make_unique<PointerGrab>())
{
    setLookAndFeel (lookAndFeel);
    setOpaque (true);
    setBounds (distanceFromScreenCorner, distanceFromScreenCorner, width, height);
    addToDesktop (0);
    setVisible (true);

    const auto takeFocus = [this]
    {
        // Asked again at each check, since a window that is not yet on the screen cannot take the
        // focus.
        getPeer()->grabFocus();
        return getPeer()->isFocused();
    };

    if (! waitUntil (takeFocus))
        throw std::runtime_error ("The test window did not get the keyboard focus");
}

TestWindow::~TestWindow()
{
    // JUCE's mouse state outlives this window, so a button left down would carry over to the next
    // one.
    release();
}

void TestWindow::add (juce::Component& child, juce::Rectangle<int> bounds)
{
    addAndMakeVisible (child);
    child.setBounds (bounds);
}

juce::Point<int> TestWindow::locate (Place place) const
{
    return place.component != nullptr ? getLocalPoint (place.component, place.point) : place.point;
}

void TestWindow::sendMouse (int newModifiers)
{
    modifiersHeld = newModifiers;
    pointerGrab->moveTo (localPointToGlobal (pointer));

    juce::ModifierKeys::currentModifiers = modifiersHeld;
    getPeer()->handleMouseEvent (mouse, pointer.toFloat(), modifiersHeld, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, advanceClock (msBetweenEvents));
    deliverPendingMessages();
}

void TestWindow::moveTo (Place place)
{
    pointer = locate (place);
    sendMouse (modifiersHeld);
}

void TestWindow::moveBy (int dx, int dy)
{
    moveTo ({ pointer.x + dx, pointer.y + dy });
}

void TestWindow::press (Place place, int modifiers)
{
    // Sets this press apart from an earlier click. The second press of a double-click has to go
    // around this step.
    advanceClock (msBetweenClicks);
    moveTo (place);
    sendMouse (modifiers);
}

void TestWindow::release()
{
    if (modifiersHeld == 0)
        return;

    // The button goes up while the keys are still held, so that the mouse-up handlers see them.
    sendMouse (modifiersHeld & juce::ModifierKeys::allKeyboardModifiers);
    sendMouse (0);
}

void TestWindow::click (Place place, int modifiers)
{
    press (place, modifiers);
    release();
}

void TestWindow::doubleClick (Place place)
{
    click (place);
    // Skips the long step in press, so the second press comes 30 ms after the first.
    sendMouse (leftButton);
    release();
}

void TestWindow::drag (Place from, int dx, int dy, int modifiers)
{
    press (from, modifiers);
    moveBy (dx / 2, dy / 2);
    // The second half takes up the rounding, so dx = 5 moves by 2 and then by 3.
    moveBy (dx - dx / 2, dy - dy / 2);
    release();
}

void TestWindow::turnWheel (Place place, float deltaY)
{
    moveTo (place);
    getPeer()->handleMouseWheel (mouse, pointer.toFloat(), advanceClock (msBetweenEvents),
                                 { 0.0f, deltaY, false, false, false });
    deliverPendingMessages();
}

void TestWindow::pressKey (const juce::KeyPress& key)
{
    getPeer()->handleKeyPress (key);
    deliverPendingMessages();
}

void TestWindow::type (const juce::String& text)
{
    for (const auto character : text)
        pressKey (juce::KeyPress ((int) character, {}, character));
}

juce::Image TestWindow::snapshot (float scale)
{
    return createComponentSnapshot (getLocalBounds(), true, scale);
}

juce::Colour TestWindow::getColourAt (Place place)
{
    const auto point = locate (place);
    return snapshot().getPixelAt (point.x, point.y);
}
} // namespace test
