#include "vexa/links/memory/MemoryMessageThreadParameterLink.h"

#include <juce_events/juce_events.h>

namespace vexa
{
MemoryMessageThreadParameterLink::MemoryMessageThreadParameterLink (auto_generated::Parameters& parameterSet,
                                                                    ParameterIdRegistry& registry)
    : MemoryParameterLink (parameterSet, NotYetListening()),
      parameterIdRegistry (registry)
{
    parameterIdRegistry.restoreListeners.push (this);
    startListening();
}

MemoryMessageThreadParameterLink::~MemoryMessageThreadParameterLink()
{
    parameterIdRegistry.restoreListeners.remove (this);
    stopListening();
    shutDownQueue();
}

bool MemoryMessageThreadParameterLink::isOnMessageThread() const noexcept
{
    // JUCE's answer takes a mutex, which the first test spares the audio thread. When a host moves the message thread,
    // as those on Linux do, one change takes the queue and its delivery tells us the new thread.
    return juce::Thread::getCurrentThreadId() == lastSeenMessageThread
           && juce::MessageManager::existsAndIsCurrentThread();
}

void MemoryMessageThreadParameterLink::parameterGestureBegan (std::string_view id)
{
    if (isOnMessageThread())
        listenerTable.notifyGestureBegin (id);
    else
        enqueue ({ parameterIdRegistry.getProcessorId (id), Message::Kind::gestureBegan });
}

void MemoryMessageThreadParameterLink::parameterGestureEnded (std::string_view id)
{
    if (isOnMessageThread())
        listenerTable.notifyGestureEnd (id);
    else
        enqueue ({ parameterIdRegistry.getProcessorId (id), Message::Kind::gestureEnded });
}

void MemoryMessageThreadParameterLink::parameterValueChanged (std::string_view id, const ParameterValue& value)
{
    if (isOnMessageThread())
        listenerTable.notifyValueChanged (id, value);
    else
        enqueue ({ parameterIdRegistry.getProcessorId (id), Message::Kind::valueChanged });
}

void MemoryMessageThreadParameterLink::processItem (Message message)
{
    lastSeenMessageThread = juce::Thread::getCurrentThreadId();

    if (! parameterIdRegistry.contains (message.index))
        return;

    const auto id = parameterIdRegistry.getParameterId (message.index);

    switch (message.kind)
    {
        case Message::Kind::valueChanged: listenerTable.notifyValueChanged (id, *this); break;
        case Message::Kind::gestureBegan: listenerTable.notifyGestureBegin (id); break;
        case Message::Kind::gestureEnded: listenerTable.notifyGestureEnd (id); break;
    }
}
} // namespace vexa
