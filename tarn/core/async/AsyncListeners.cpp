#include "tarn/core/async/AsyncListeners.h"

#include "tarn/core/async/AsyncInvoker.h"

namespace tarn
{
namespace
{
auto& ignoredProperties()
{
    static juce::Array<juce::Identifier, juce::CriticalSection> properties;
    return properties;
}
} // namespace

AsyncParameterListener::AsyncParameterListener()
{
    AsyncInvoker::prepareTarget (this);
}

void AsyncParameterListener::parameterChanged (const juce::String& parameterId, float newValue)
{
    AsyncInvoker::callAsync (this, [this, parameterId, newValue] { asyncParameterChanged (parameterId, newValue); });
}

AsyncValueTreeListener::AsyncValueTreeListener()
{
    AsyncInvoker::prepareTarget (this);
}

void AsyncValueTreeListener::ignoreProperty (const juce::String& propertyName)
{
    ignoredProperties().addIfNotAlreadyThere (propertyName);
}

void AsyncValueTreeListener::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (! ignoredProperties().contains (property))
        callOnMessageThread ([this, property, value = tree[property]]
                             { asyncValueTreePropertyChanged (property, value); });
}

void AsyncValueTreeListener::valueTreeRedirected (juce::ValueTree&)
{
    callOnMessageThread ([this] { asyncValueTreeRedirected(); });
}

void AsyncValueTreeListener::callOnMessageThread (std::function<void()> call)
{
    AsyncInvoker::callAsync (this, std::move (call));
}

AsyncActionListener::AsyncActionListener()
{
    AsyncInvoker::prepareTarget (this);
}

void AsyncActionListener::actionListenerCallback (const juce::String& message)
{
    AsyncInvoker::callAsync (this, [this, message] { asyncActionListenerCallback (message); });
}
} // namespace tarn
