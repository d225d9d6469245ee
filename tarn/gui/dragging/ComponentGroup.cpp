/*
 * Lets several draggable components be handled as one. Joining turns off a member's own mouse
 * handling and makes the group its mouse listener; leaving reverses both. Events are passed on to
 * the group's listeners, and a drag is first shortened to what the members' constraints allow.
 */
#include "tarn/gui/dragging/ComponentGroup.h"

#include "tarn/gui/dragging/Dragable.h"

#include <algorithm>

namespace tarn
{
ComponentGroup::~ComponentGroup()
{
    // Each call takes the front member out, so the loop ends.
    while (! members.empty())
        removeMember (*members.front());
}

void ComponentGroup::addMember (Dragable& dragable)
{
    const juce::ScopedLock scopedLock (lock);

    // isMember() takes the same lock again, which a juce::CriticalSection allows within one
    // thread.
    if (isMember (dragable))
        return;

    members.push_back (&dragable);
    dragable.addMouseListener (this, false);
    dragable.setHandlesOwnMouseEvents (false);
}

void ComponentGroup::removeMember (Dragable& dragable)
{
    const juce::ScopedLock scopedLock (lock);

    // Leaves the mouse handling of a component that is not a member untouched.
    if (std::erase (members, &dragable) == 0)
        return;

    dragable.removeMouseListener (this);
    dragable.setHandlesOwnMouseEvents (true);
}

bool ComponentGroup::isMember (const Dragable& dragable) const
{
    const juce::ScopedLock scopedLock (lock);
    return std::ranges::find (members, &dragable) != members.end();
}

void ComponentGroup::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void ComponentGroup::mouseDown (const juce::MouseEvent& event)
{
    mouseDownPosition = event.getMouseDownPosition();
    listeners.call ([&] (Listener& listener) { listener.groupMouseDown (event); });
}

void ComponentGroup::mouseUp (const juce::MouseEvent& event)
{
    listeners.call ([&] (Listener& listener) { listener.groupMouseUp (event); });
}

void ComponentGroup::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    listeners.call ([&] (Listener& listener) { listener.groupMouseWheelMove (event, wheel); });
}

void ComponentGroup::mouseDrag (const juce::MouseEvent& event)
{
    // The event is relative to the member under the mouse, but constraints are about anchors in the parent.
    auto offset = event.getPosition() - mouseDownPosition;

    for (const auto* member : members)
    {
        // Each member gets the offset as already shortened by those before it: if 30 is asked, the
        // first allows 20 and the second 15, then 15 remains.
        const auto anchor = member->getAnchorPosition();
        offset = member->constrainPosition (anchor + offset) - anchor;
    }

    // A press at (5, 5) with an offset of (15, 0) left is reported at (20, 5).
    const auto limited = event.withNewPosition (mouseDownPosition + offset);
    listeners.call ([&] (Listener& listener) { listener.groupMouseDrag (limited); });
}
} // namespace tarn
