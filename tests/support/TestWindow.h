#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace test
{
/** A window that a test operates as a user would. Needs an executable declared with DISPLAY; one window at a time.

    Events enter through the window's peer, so hit testing, hovering, focus, modal blocking and mouse listeners all
    take part. Each call delivers pending messages before it returns. The events carry a clock of their own, so that
    the machine's load never decides what is a click and what a double-click.
*/
class TestWindow : public juce::Component
{
public:
    static constexpr int leftButton = juce::ModifierKeys::leftButtonModifier;
    static constexpr int rightButton = juce::ModifierKeys::rightButtonModifier;
    static constexpr int middleButton = juce::ModifierKeys::middleButtonModifier;
    static constexpr int ctrl = juce::ModifierKeys::ctrlModifier;
    static constexpr int alt = juce::ModifierKeys::altModifier;
    static constexpr int shift = juce::ModifierKeys::shiftModifier;

    /** A place for the mouse: the middle of a component, a point in a component, or a point in the window. */
    struct Place
    {
        Place (const juce::Component& component) : Place (component, component.getLocalBounds().getCentre()) {}
        Place (const juce::Component& component, juce::Point<int> point) : component (&component), point (point) {}
        Place (int x, int y) : point (x, y) {}

        const juce::Component* component = nullptr;
        juce::Point<int> point;
    };

    /** The look-and-feel must outlive the window. */
    TestWindow (int width, int height, juce::LookAndFeel* lookAndFeel = nullptr);
    ~TestWindow() override;

    /** Shows a component in the window. */
    void add (juce::Component& child, juce::Rectangle<int> bounds);

    /** These drag while a button is pressed. */
    void moveTo (Place place);
    void moveBy (int dx, int dy);

    /** The modifiers are a button and any keys. The keys are held until the release. */
    void press (Place place, int modifiers = leftButton);
    void release();

    /** Where the mouse is, and soon enough after a click to make a double-click. */
    void pressAgain (int modifiers) { sendMouse (modifiers); }

    /** Changes which modifier keys are held, until the next press or release. */
    void holdKeys (int keys) { sendMouse ((modifiersHeld & juce::ModifierKeys::allMouseButtonModifiers) | keys); }

    void click (Place place, int modifiers = leftButton);
    void doubleClick (Place place);
    void drag (Place from, int dx, int dy, int modifiers = leftButton);

    /** Positive is away from the user. One notch of a wheel is about 0.2. */
    void turnWheel (Place place, float deltaY);

    /** These go to the component with the keyboard focus. */
    void pressKey (const juce::KeyPress& key);
    void pressKey (int keyCode) { pressKey (juce::KeyPress (keyCode)); }
    void type (const juce::String& text);

    /** What the window shows now. */
    juce::Image snapshot (float scale = 1.0f);
    juce::Colour getColourAt (Place place);

    void paint (juce::Graphics& g) override { g.fillAll (background); }

    juce::Colour background { 0xff0c0c0c };

private:
    class PointerGrab;

    juce::Point<int> locate (Place place) const;
    void sendMouse (int newModifiers);

    std::unique_ptr<PointerGrab> pointerGrab;
    juce::Point<int> pointer;
    int modifiersHeld = 0;
};
} // namespace test
