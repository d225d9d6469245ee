/*
 * Switches between two states, each with its own content, bounds, tooltip and offset for when it
 * is hidden. setExpanded() flips the flag and starts animations for the container and both
 * contents on the desktop's shared animator. While they run, resized() leaves the layout alone;
 * the animator's change message calls it again to settle everything. Mouse events from the button
 * and the contents arrive through the container's listener on itself, and drive the toggle and the
 * hover callbacks.
 */
#include "tarn/gui/layout/ExpandableContainer.h"

#include "tarn/gui/Callbacks.h"

namespace tarn
{
namespace
{
constexpr int slideSpeed = 500; // pixels per second
constexpr int fadeDurationMs = 100;
constexpr double startSpeed = 1.0, endSpeed = 0.1;
} // namespace

ExpandableContainer::ExpandableContainer()
{
    addAndMakeVisible (toggleButton);
    toggleButton.setAlwaysOnTop (true);
    // Nested children are included, since presses on the toggle button and movement over the
    // contents have to arrive here too.
    addMouseListener (this, true);

    // The layout that is put off during a switch is made up for when the animation ends.
    animator.addChangeListener (this);
}

ExpandableContainer::~ExpandableContainer()
{
    // The animator belongs to the desktop and outlives the container, so it must not keep a
    // pointer to it.
    animator.removeChangeListener (this);
}

void ExpandableContainer::setContents (juce::Component* whileCollapsed, juce::Component* whileExpanded)
{
    removeChildComponent (collapsedState.content);
    removeChildComponent (expandedState.content);

    collapsedState.content = whileCollapsed;
    expandedState.content = whileExpanded;
    addAndMakeVisible (whileCollapsed);
    addAndMakeVisible (whileExpanded);

    // A content that was faded out earlier may still be transparent.
    if (auto& content = getCurrentState().content)
        content->setAlpha (1.0f);

    resized();
}

bool ExpandableContainer::isContent (const juce::Component* component) const
{
    // Without the null test, a null pointer would match a content that has not been set or has
    // been deleted.
    return component != nullptr
           && (component == collapsedState.content.getComponent() || component == expandedState.content.getComponent());
}

void ExpandableContainer::setBoundsForStates (juce::Rectangle<int> whileCollapsed, juce::Rectangle<int> whileExpanded)
{
    // A switch under way would end at the old bounds.
    if (whileCollapsed != collapsedState.bounds || whileExpanded != expandedState.bounds)
    {
        // Passing true makes each component jump to its end position. With the animations gone,
        // isSwitching() no longer stops the layout below.
        animator.cancelAnimation (this, true);
        animator.cancelAnimation (collapsedState.content, true);
        animator.cancelAnimation (expandedState.content, true);
    }

    collapsedState.bounds = whileCollapsed;
    expandedState.bounds = whileExpanded;
    setBounds (getCurrentState().bounds);
    resized(); // The other state's size may be all that has changed.
}

void ExpandableContainer::setDirection (int newDirection)
{
    direction = newDirection;
    resized();
}

void ExpandableContainer::setCollapsedTooltip (const juce::String& tooltip)
{
    collapsedState.tooltip = tooltip;
    toggleButton.setTooltip (getCurrentState().tooltip);
}

void ExpandableContainer::setExpandedTooltip (const juce::String& tooltip)
{
    expandedState.tooltip = tooltip;
    toggleButton.setTooltip (getCurrentState().tooltip);
}

//==============================================================================
int ExpandableContainer::getAnimationDuration() const
{
    if (const auto* content = expandedState.content.getComponent())
    {
        // Both ways take their time from the expanded content, so expanding and collapsing last
        // equally long. A height of 200 pixels gives 200 * 1000 / 500 = 400 ms. Fading, or having
        // no expanded content, uses the fixed duration.
        if (direction == upwards || direction == downwards)
            return content->getHeight() * 1000 / slideSpeed;

        if (direction == rightwards || direction == leftwards)
            return content->getWidth() * 1000 / slideSpeed;
    }

    return fadeDurationMs;
}

void ExpandableContainer::animateComponent (juce::Component* component, juce::Rectangle<int> target, bool visible)
{
    if (component != nullptr)
        animator.animateComponent (component, target, visible ? 1.0f : 0.0f, getAnimationDuration(), false, startSpeed,
                                   endSpeed);
}

void ExpandableContainer::setExpanded (bool shouldBeExpanded)
{
    if (expanded == shouldBeExpanded)
        return;

    // The flag has to flip between these two calls, so that each returns a different state. It
    // must also flip before getContentBounds(), which then sends the outgoing content to its
    // hidden offset and the incoming one to the origin.
    const auto& outgoing = getCurrentState();
    expanded = shouldBeExpanded;
    const auto& incoming = getCurrentState();

    animateComponent (this, incoming.bounds, true);
    animateComponent (outgoing.content, getContentBounds (outgoing), false);
    animateComponent (incoming.content, getContentBounds (incoming), true);

    toggleButton.setTooltip (incoming.tooltip);
    repaint();
    callIfSet (onExpandedChanged);
}

// Not const, since the layout and the bounds rely on asking the shared animator about the
// container and both contents.
bool ExpandableContainer::isSwitching()
{
    return animator.isAnimating (this) || animator.isAnimating (collapsedState.content)
           || animator.isAnimating (expandedState.content);
}

//==============================================================================
juce::Rectangle<int> ExpandableContainer::getContentBounds (const State& state)
{
    // The state is recognised by its address, so callers must pass one of the two members; a copy
    // would count as hidden.
    return state.bounds.withPosition (&state == &getCurrentState() ? juce::Point<int>() : state.hiddenOffset);
}

void ExpandableContainer::updateHiddenOffsets()
{
    const auto small = collapsedState.bounds, large = expandedState.bounds;
    const auto setOffsets = [this] (juce::Point<int> ofCollapsed, juce::Point<int> ofExpanded)
    {
        collapsedState.hiddenOffset = ofCollapsed;
        expandedState.hiddenOffset = ofExpanded;
    };

    switch (direction)
    {
        // With heights of 30 and 200, the collapsed content leaves to y -30 while the expanded one
        // rises from y 200 to 0. Collapsing runs the same paths backwards.
        case upwards: return setOffsets ({ 0, -small.getHeight() }, { 0, large.getHeight() });
        case rightwards: return setOffsets ({ large.getWidth(), 0 }, { -large.getWidth(), 0 });
        case downwards: return setOffsets ({ 0, large.getHeight() }, { 0, -large.getHeight() });
        case leftwards: return setOffsets ({ -small.getWidth(), 0 }, { small.getWidth(), 0 });
        default: return setOffsets ({}, {});
    }
}

void ExpandableContainer::resized()
{
    // Setting bounds now would disturb the animation. The contents are safe pointers, so one that
    // its owner has deleted also ends up here as null.
    if (collapsedState.content == nullptr || expandedState.content == nullptr || isSwitching())
        return;

    updateHiddenOffsets();

    // When fading, both offsets are zero and the contents overlap, so the transparent one could
    // otherwise take mouse events meant for the other.
    if (direction == fadeOnly)
        (expanded ? collapsedState : expandedState).content->setVisible (false);

    for (auto* state : { &expandedState, &collapsedState })
        state->content->setBounds (getContentBounds (*state));
}

void ExpandableContainer::paint (juce::Graphics& g)
{
    // With a look and feel that lacks these methods nothing is drawn, and the toggle button is not
    // positioned either.
    if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&getLookAndFeel()))
        methods->drawExpandableContainer (g, getWidth(), getHeight(), expanded, toggleButton, buttonHovered, *this);
}

//==============================================================================
void ExpandableContainer::updateHoverState (const juce::MouseEvent& event, bool entered)
{
    if (event.eventComponent == &toggleButton)
        buttonHovered = entered;

    // Moving between the container and a child causes exit and enter events although the mouse
    // never left. Converting the position to the container's coordinates and comparing it with the
    // last result reports only real crossings.
    const auto inside = getLocalBounds().contains (event.getEventRelativeTo (this).getPosition());

    if (std::exchange (mouseInside, inside) != inside)
        callIfSet (inside ? onMouseEnter : onMouseLeave);
}

void ExpandableContainer::mouseDown (const juce::MouseEvent& event)
{
    // Presses on the contents arrive here as well, and must not toggle.
    if (event.eventComponent == &toggleButton && isEnabled())
        toggle();
}
} // namespace tarn
