#pragma once

#include "tarn/gui/mouse/GlobalMouseListener.h"

#include <memory>
#include <vector>

namespace tarn
{
/** Reports when the mouse comes over a component or its children, and when it leaves them. A drag that began on the
    component leaves it only on release. Message thread only. */
class MouseHoverListener
{
public:
    MouseHoverListener() = default;
    explicit MouseHoverListener (juce::Component& component) { setComponent (component); }
    virtual ~MouseHoverListener() { removeComponent(); }

    void setComponent (juce::Component& component);
    void removeComponent();
    juce::Component* getComponent() const { return internalListener.component; }

    /** The state that was reported last. */
    bool isHovered() const { return internalListener.hovered; }

    virtual void hoverChanged (bool isHovered) = 0;

protected:
    /** What caused the change while hoverChanged() runs, and null otherwise. */
    const juce::MouseEvent* currentEvent = nullptr;

private:
    struct InternalListener : juce::MouseListener, GlobalMouseListener
    {
        explicit InternalListener (MouseHoverListener& owner) : owner (owner) {}

        void mouseEnter (const juce::MouseEvent& e) override { updateHoverState (e); }
        void mouseExit (const juce::MouseEvent& e) override { updateHoverState (e); }
        void globalMouseDown (const juce::MouseEvent& e) override { updateHoverState (e); }
        void globalMouseUp (const juce::MouseEvent& e) override { updateHoverState (e); }
        void updateHoverState (const juce::MouseEvent&);

        MouseHoverListener& owner;
        juce::Component::SafePointer<juce::Component> component;
        bool hovered = false;
    };

    InternalListener internalListener { *this };

    JUCE_DECLARE_NON_COPYABLE (MouseHoverListener)
};

/** A MouseHoverListener for several components, each of which is reported separately. */
class MultiMouseHoverListener
{
public:
    class Listener : public MouseHoverListener
    {
    public:
        Listener (MultiMouseHoverListener& owner, juce::Component& component)
            : MouseHoverListener (component),
              owner (owner)
        {}

        void hoverChanged (bool isHovered) override { owner.hoverChanged (getComponent(), isHovered); }

    private:
        MultiMouseHoverListener& owner;
    };

    MultiMouseHoverListener() = default;
    virtual ~MultiMouseHoverListener() = default;

    Listener* addComponent (juce::Component& component);
    void removeAllComponents() { listeners.clear(); }
    bool isAnyComponentHovered() const;

    virtual void hoverChanged (juce::Component* component, bool isHovered) = 0;

private:
    std::vector<std::unique_ptr<Listener>> listeners;

    JUCE_DECLARE_NON_COPYABLE (MultiMouseHoverListener)
};
} // namespace tarn
