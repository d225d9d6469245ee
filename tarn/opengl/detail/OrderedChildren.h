#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tarn
{
class OpenGL2D;
class OpenGL2DComponent;
} // namespace tarn

namespace tarn::gl::detail
{
/** A renderer's list of the OpenGL components in the tree below its target, in drawing order: parents before their
    children, siblings from back to front. It follows changes at any depth. */
class OrderedChildren final : private juce::ComponentListener
{
public:
    OrderedChildren (juce::Component& targetComponent, OpenGL2D& owner);
    ~OrderedChildren() override;

    /** Message thread. A component that leaves the list gives up its OpenGL objects. */
    void rebuild();
    void remove (OpenGL2DComponent& component);
    void clear();

    /** Any thread. */
    template <typename Function>
    void forEach (Function&& function)
    {
        const juce::ScopedLock scopedLock (lock);

        // By index, because on the message thread the function may change the tree.
        for (size_t i = 0; i < components.size(); ++i)
            function (*components[i]);
    }

    const juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    void componentChildrenChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;

    void collect (juce::Component& component);
    void stopWatching (juce::Component& component);

    juce::Component& target;
    OpenGL2D& renderer;
    juce::CriticalSection lock;
    std::vector<OpenGL2DComponent*> components;
};
} // namespace tarn::gl::detail
