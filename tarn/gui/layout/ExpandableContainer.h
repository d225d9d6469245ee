#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tarn
{
/** Switches between a small and a large content at the press of an arrow. It moves to the bounds of the new state while
    one content slides and fades out and the other in. Message thread only. */
class ExpandableContainer : public juce::Component, private juce::ChangeListener
{
public:
    enum ColourIds
    {
        gradientBottomColourId = 0x2002001,
        gradientTopColourId = 0x2002002,
        outlineColourId = 0x2002003,
        arrowColourId = 0x2002004
    };

    /** Where the contents slide to, and the arrow points, on expanding. */
    enum Direction
    {
        fadeOnly = 0,
        upwards = 1,
        rightwards = 2,
        downwards = 3,
        leftwards = 4
    };

    enum ArrowPlacement
    {
        topRight = 0,
        topCentre = 1,
        topLeft = 2,
        bottomRight = 3,
        bottomCentre = 4,
        bottomLeft = 5,
        middleRight = 6,
        middleLeft = 7
    };

    class LookAndFeelMethods
    {
    public:
        virtual ~LookAndFeelMethods() = default;

        /** Also has to move the toggle button, which is invisible, over the arrow that it draws. */
        virtual void drawExpandableContainer (juce::Graphics&,
                                              int width,
                                              int height,
                                              bool expanded,
                                              juce::Component& toggleButton,
                                              bool buttonHovered,
                                              ExpandableContainer&) = 0;
    };

    ExpandableContainer();
    ~ExpandableContainer() override;

    /** The contents stay the caller's. Nothing is laid out until there are both. */
    void setContents (juce::Component* whileCollapsed, juce::Component* whileExpanded);
    bool isContent (const juce::Component* component) const;

    /** The container's own bounds in its parent. */
    void setBoundsForStates (juce::Rectangle<int> whileCollapsed, juce::Rectangle<int> whileExpanded);

    /** A Direction. */
    void setDirection (int newDirection);
    int getDirection() const { return direction; }

    void expand() { setExpanded (true); }
    void collapse() { setExpanded (false); }
    void toggle() { setExpanded (! expanded); }

    /** Changes as the animation starts. */
    bool isExpanded() const { return expanded; }

    void setCollapsedTooltip (const juce::String& tooltip);
    void setExpandedTooltip (const juce::String& tooltip);

    /** In milliseconds. */
    int getAnimationDuration() const;

    /** Moves and fades any component in step with a switch. */
    void animateComponent (juce::Component* component, juce::Rectangle<int> target, bool visible);

    std::function<void()> onMouseLeave, onMouseEnter, onExpandedChanged;

    int arrowPlacementCollapsed = topRight, arrowPlacementExpanded = topRight;

    /** Fractions of the parent's height. */
    float arrowHeight = 0.015f, arrowWidth = 0.01875f, arrowVerticalMargin = 0.018f, arrowHorizontalMargin = 0.018f;

    void mouseEnter (const juce::MouseEvent& event) override { updateHoverState (event, true); }
    void mouseExit (const juce::MouseEvent& event) override { updateHoverState (event, false); }
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override { repaint(); }

private:
    /** What differs between collapsed and expanded. */
    struct State
    {
        SafePointer<juce::Component> content;
        juce::Point<int> hiddenOffset;
        juce::Rectangle<int> bounds;
        juce::String tooltip;
    };

    State& getCurrentState() { return expanded ? expandedState : collapsedState; }
    juce::Rectangle<int> getContentBounds (const State& state);

    void setExpanded (bool shouldBeExpanded);
    void updateHiddenOffsets();
    void updateHoverState (const juce::MouseEvent&, bool entered);
    bool isSwitching();
    void changeListenerCallback (juce::ChangeBroadcaster*) override { resized(); }

    State collapsedState, expandedState;
    int direction = upwards;
    bool expanded = false, mouseInside = false, buttonHovered = false;
    juce::ComponentAnimator& animator = juce::Desktop::getInstance().getAnimator();
    juce::DrawableButton toggleButton { "expandable container toggle button", juce::DrawableButton::ImageFitted };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ExpandableContainer)
};
} // namespace tarn
