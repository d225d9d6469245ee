#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace tarn
{
/** The listeners of a component, which are always called on the message thread, the newest first.

    The list must be a member of that component. Add and remove on the message thread, during a call if need be.
*/
template <typename Listener>
class ThreadAwareListenerList
{
public:
    /** Ignores null, and a listener that is already there. */
    void add (Listener* listener)
    {
        if (listener != nullptr)
            listeners.add (listener);
    }

    void remove (Listener* listener) { listeners.remove (listener); }

    /** Passes each listener to the callback, stopping if one of them deletes the owner.

        Called from another thread, this happens later, unless the owner is gone by then. So capture by value, and
        have the owner call AsyncInvoker::prepareTarget() in its constructor.
    */
    template <typename Callback>
    void callChecked (juce::Component::SafePointer<juce::Component> owner, Callback callback)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            listeners.callChecked (juce::Component::BailOutChecker (owner), callback);
            return;
        }

        juce::MessageManager::callAsync (
            [this, owner, callback = std::move (callback)]
            {
                if (owner != nullptr)
                    callChecked (owner, callback);
            });
    }

private:
    juce::ListenerList<Listener> listeners;
};
} // namespace tarn
