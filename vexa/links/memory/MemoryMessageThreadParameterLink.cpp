/*
 * Brings parameter changes to a view's listeners on the message thread. A change made there goes
 * straight to the listenerTable; one from another thread is queued as a message with the
 * parameter's host index, which processItem turns back into an id and a notification.
 */
#include "vexa/links/memory/MemoryMessageThreadParameterLink.h"

namespace vexa
{
MemoryMessageThreadParameterLink::MemoryMessageThreadParameterLink (auto_generated::Parameters& parameterSet,
                                                                    ParameterIdRegistry& registry)
    : MemoryParameterLink (parameterSet, NotYetListening()),
      parameterIdRegistry (registry)
{
    parameterIdRegistry.restoreListeners.push (this);
    // Comes last because a parameter may call back at once, from another thread, and needs the
    // finished object.
    startListening();
}

MemoryMessageThreadParameterLink::~MemoryMessageThreadParameterLink()
{
    parameterIdRegistry.restoreListeners.remove (this);
    stopListening();
    // After stopListening, so that the parameters no longer add messages, and in this destructor
    // because processItem can't be called once this class's part of the object has gone.
    shutDownQueue();
}

void MemoryMessageThreadParameterLink::parameterGestureBegan (std::string_view id)
{
    if (messageThread.isCurrent())
        listenerTable.notifyGestureBegin (id);
    else
        enqueue ({ parameterIdRegistry.getProcessorId (id), Message::Kind::gestureBegan });
}

void MemoryMessageThreadParameterLink::parameterGestureEnded (std::string_view id)
{
    if (messageThread.isCurrent())
        listenerTable.notifyGestureEnd (id);
    else
        enqueue ({ parameterIdRegistry.getProcessorId (id), Message::Kind::gestureEnded });
}

void MemoryMessageThreadParameterLink::parameterValueChanged (std::string_view id, const ParameterValue& value)
{
    if (messageThread.isCurrent())
        listenerTable.notifyValueChanged (id, value);
    else
        enqueue ({ parameterIdRegistry.getProcessorId (id), Message::Kind::valueChanged });
}

void MemoryMessageThreadParameterLink::processItem (Message message)
{
    // The queue calls this on the message thread, which is noted here for the isCurrent checks in
    // the callbacks.
    messageThread.setToCurrent();

    // An index that the registry doesn't know is dropped before it is used for a lookup.
    if (! parameterIdRegistry.contains (message.index))
        return;

    const auto id = parameterIdRegistry.getParameterId (message.index);

    switch (message.kind)
    {
        // The message has no value, so the link itself is passed as the place to read it from. If
        // a parameter goes to 0.2 and then 0.7 before this runs, listeners get 0.7.
        case Message::Kind::valueChanged: listenerTable.notifyValueChanged (id, *this); break;
        case Message::Kind::gestureBegan: listenerTable.notifyGestureBegin (id); break;
        case Message::Kind::gestureEnded: listenerTable.notifyGestureEnd (id); break;
    }
}
} // namespace vexa
