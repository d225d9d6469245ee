/*
 * Keeps a flat list of the OpenGL components under a target by walking the tree depth first. It
 * listens to each component it visits, so a change of children leads to a full rebuild, and a
 * component that has moved out of the tree is dropped. The list changes under one re-entrant lock,
 * so the methods may call each other while holding it.
 */
#include "tarn/opengl/detail/OrderedChildren.h"

#include "tarn/opengl/OpenGL2DComponent.h"

namespace tarn::gl::detail
{
OrderedChildren::OrderedChildren (juce::Component& targetComponent, OpenGL2D& owner)
    : target (targetComponent),
      renderer (owner)
{}

OrderedChildren::~OrderedChildren()
{
    stopWatching (target);
}

void OrderedChildren::rebuild()
{
    const juce::ScopedLock scopedLock (lock);

    // The old list is set aside so that only components missing from the new one leave the
    // renderer.
    const auto previous = std::exchange (components, {});
    collect (target);

    for (auto* component : previous)
        if (std::find (components.begin(), components.end(), component) == components.end())
            component->leaveRenderer();

    forEach ([this] (auto& component) { component.joinRenderer (renderer); });
}

void OrderedChildren::remove (OpenGL2DComponent& component)
{
    const juce::ScopedLock scopedLock (lock);

    if (std::erase (components, &component) > 0)
        component.leaveRenderer();
}

void OrderedChildren::clear()
{
    const juce::ScopedLock scopedLock (lock);

    while (! components.empty())
        remove (*components.back());
}

void OrderedChildren::componentChildrenChanged (juce::Component&)
{
    rebuild();
}

// JUCE doesn't tell a parent when a child that isn't showing is taken away, but it does tell the child.
void OrderedChildren::componentParentHierarchyChanged (juce::Component& component)
{
    // A move within the tree ends here; only a component now outside it loses its listener and its
    // place.
    if (&component == &target || target.isParentOf (&component))
        return;

    component.removeComponentListener (this);

    if (auto* openGLComponent = dynamic_cast<OpenGL2DComponent*> (&component))
        remove (*openGLComponent);
}

void OrderedChildren::collect (juce::Component& component)
{
    component.addComponentListener (this);

    // A component that has left for good is skipped, but its children are still collected.
    if (auto* openGLComponent = dynamic_cast<OpenGL2DComponent*> (&component))
        if (! openGLComponent->hasLeftForGood)
            components.push_back (openGLComponent);

    for (auto* child : component.getChildren())
        collect (*child);
}

void OrderedChildren::stopWatching (juce::Component& component)
{
    component.removeComponentListener (this);

    for (auto* child : component.getChildren())
        stopWatching (*child);
}
} // namespace tarn::gl::detail
