#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// Bases that turn JUCE's listener callbacks, which come on whichever thread caused them, into hooks that run on the
// message thread: at once if the callback came there, else later and in order, unless the listener is gone by then.
// A subclass removes itself from its source in its destructor, which runs on the message thread.
namespace tarn
{
class AsyncParameterListener : public juce::AudioProcessorValueTreeState::Listener
{
public:
    AsyncParameterListener();

    void parameterChanged (const juce::String& parameterId, float newValue) override;

    virtual void asyncParameterChanged (const juce::String& parameterId, float newValue) = 0;

private:
    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncParameterListener)
    JUCE_DECLARE_NON_COPYABLE (AsyncParameterListener)
};

/** Forwards property changes and redirections, but not changes to a tree's children or parent. */
class AsyncValueTreeListener : public juce::ValueTree::Listener
{
public:
    AsyncValueTreeListener();

    /** The value is the one that the property had when it changed. */
    virtual void asyncValueTreePropertyChanged (const juce::Identifier& property, const juce::var& value) = 0;

    virtual void asyncValueTreeRedirected() {}

    /** Any thread. From now on no listener in the process hears of this property. */
    static void ignoreProperty (const juce::String& propertyName);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    void callOnMessageThread (std::function<void()> call);

    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncValueTreeListener)
    JUCE_DECLARE_NON_COPYABLE (AsyncValueTreeListener)
};

class AsyncActionListener : public juce::ActionListener
{
public:
    AsyncActionListener();

    virtual void asyncActionListenerCallback (const juce::String& message) = 0;

private:
    void actionListenerCallback (const juce::String& message) override;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncActionListener)
    JUCE_DECLARE_NON_COPYABLE (AsyncActionListener)
};
} // namespace tarn
