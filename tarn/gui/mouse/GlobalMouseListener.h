/*
 * Passes mouse events from the JUCE desktop to virtual functions that a subclass overrides. The
 * constructor registers a small inner listener with the desktop, which calls it for events on any
 * component; each of its overrides forwards to the matching global callback of its owner. The
 * destructor ends the registration.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tarn
{
/** Hears the mouse events of every component for as long as it lives. Message thread only.

    Its callbacks have names of their own, so a component can inherit it and still tell its own events from the rest.
*/
class GlobalMouseListener
{
public:
    GlobalMouseListener() { juce::Desktop::getInstance().addGlobalMouseListener (&internalListener); }
    // The desktop holds a plain pointer to internalListener, so it has to be removed before that
    // member is destroyed.
    virtual ~GlobalMouseListener() { juce::Desktop::getInstance().removeGlobalMouseListener (&internalListener); }

    // The callbacks do nothing by default, so a subclass overrides just those it needs. Positions
    // in an event are relative to the component it happened on, not to the subclass.
    virtual void globalMouseDown (const juce::MouseEvent&) {}
    virtual void globalMouseUp (const juce::MouseEvent&) {}
    virtual void globalMouseDoubleClick (const juce::MouseEvent&) {}
    virtual void globalMouseEnter (const juce::MouseEvent&) {}
    virtual void globalMouseExit (const juce::MouseEvent&) {}
    virtual void globalMouseDrag (const juce::MouseEvent&) {}
    virtual void globalMouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
    virtual void globalMouseMagnify (const juce::MouseEvent&, float /*scaleFactor*/) {}
    virtual void globalMouseMove (const juce::MouseEvent&) {}

private:
    // A juce::Component is a juce::MouseListener already. Were the outer class one too, a
    // component inheriting it would get its own and the global events in the same mouseDown().
    struct InternalListener : juce::MouseListener
    {
        explicit InternalListener (GlobalMouseListener& owner) : owner (owner) {}

        void mouseDown (const juce::MouseEvent& e) override { owner.globalMouseDown (e); }
        void mouseUp (const juce::MouseEvent& e) override { owner.globalMouseUp (e); }
        void mouseDoubleClick (const juce::MouseEvent& e) override { owner.globalMouseDoubleClick (e); }
        void mouseEnter (const juce::MouseEvent& e) override { owner.globalMouseEnter (e); }
        void mouseExit (const juce::MouseEvent& e) override { owner.globalMouseExit (e); }
        void mouseDrag (const juce::MouseEvent& e) override { owner.globalMouseDrag (e); }
        void mouseMagnify (const juce::MouseEvent& e, float scale) override { owner.globalMouseMagnify (e, scale); }
        void mouseMove (const juce::MouseEvent& e) override { owner.globalMouseMove (e); }
        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
        {
            owner.globalMouseWheelMove (e, wheel);
        }

        GlobalMouseListener& owner;
    };

    InternalListener internalListener { *this };

    // A copied internalListener would still forward to the first object, and the desktop would not
    // know it.
    JUCE_DECLARE_NON_COPYABLE (GlobalMouseListener)
};
} // namespace tarn
