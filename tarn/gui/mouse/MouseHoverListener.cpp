/*
 * Turns mouse events into reports of hover changes. Events serve as prompts: updateHoverState()
 * asks the component for its real state and reports just a difference from the last one. Presses
 * and releases anywhere prompt it too, since a drag can end away from the component.
 */
#include "tarn/gui/mouse/MouseHoverListener.h"

#include <algorithm>

namespace tarn
{
void MouseHoverListener::setComponent (juce::Component& component)
{
    removeComponent();
    internalListener.component = &component;
    component.addMouseListener (&internalListener, true);
}

void MouseHoverListener::removeComponent()
{
    // The pointer is a SafePointer, so it is null if the component has been deleted, and there is
    // nothing to unregister from.
    if (auto* component = getComponent())
        component->removeMouseListener (&internalListener);

    internalListener.component = nullptr;
}

void MouseHoverListener::InternalListener::updateHoverState (const juce::MouseEvent& event)
{
    if (component == nullptr || component->isMouseOver (true) == hovered)
        return;

    const juce::ScopedValueSetter<const juce::MouseEvent*> during (owner.currentEvent, &event);
    // Flipped before the call, so that isHovered() already agrees with the argument inside
    // hoverChanged().
    hovered = ! hovered;
    owner.hoverChanged (hovered);
}

MultiMouseHoverListener::Listener* MultiMouseHoverListener::addComponent (juce::Component& component)
{
    // Each listener has its own allocation, so the returned pointer survives growth of the vector.
    // It dangles after removeAllComponents().
    return listeners.emplace_back (std::make_unique<Listener> (*this, component)).get();
}

bool MultiMouseHoverListener::isAnyComponentHovered() const
{
    return std::ranges::any_of (listeners, [] (const auto& listener) { return listener->isHovered(); });
}
} // namespace tarn
