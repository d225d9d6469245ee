#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tarn
{
class Dragable;

/** Takes over the mouse events of several dragables and passes them to its listeners, with each drag cut short where
    the first member meets its constraint. Members that are to move together must be added as listeners too.

    Remove a dragable before deleting it. Message thread only, but for isMember().
*/
class ComponentGroup : public juce::MouseListener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void groupMouseDown (const juce::MouseEvent&) {}
        virtual void groupMouseUp (const juce::MouseEvent&) {}
        virtual void groupMouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}
        virtual void groupMouseDrag (const juce::MouseEvent&) {}
    };

    ComponentGroup() = default;

    /** The members get their mouse events back. */
    ~ComponentGroup() override;

    void addMember (Dragable&);
    void removeMember (Dragable&);
    bool isMember (const Dragable&) const;

    /** Ignores null, and a listener that is already there. */
    void addListener (Listener*);
    void removeListener (Listener* listener) { listeners.remove (listener); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    juce::CriticalSection lock;
    std::vector<Dragable*> members;
    juce::ListenerList<Listener> listeners;
    juce::Point<int> mouseDownPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentGroup)
};
} // namespace tarn
