/*
 * Carries actions from a sender to its receivers' handlers by way of the message thread.
 * issueAction collects weak references to the handler tables on the calling thread, and the posted
 * callback locks each one just before the call, so a table that has gone by then is skipped.
 */
#include "vexa/links/memory/MemoryActions.h"

#include <juce_events/juce_events.h>

namespace vexa
{
void MemoryActionsReceiver::registerHandler (std::string_view id, std::string owner, Handler handler)
{
    ActionsListenerBase::registerHandler (id, std::move (owner), std::move (handler));
}

void MemoryActionsReceiver::unregisterHandler (std::string_view id, const std::string& owner)
{
    ActionsListenerBase::unregisterHandler (id, owner);
}

void MemoryActionsSender::issueAction (std::string_view id, ActionArguments arguments)
{
    std::vector<std::weak_ptr<MemoryActionsReceiver::HandlerTable>> tables;

    {
        // Covers only the collecting. The mutex is free again when handlers run, so a handler may
        // issue actions or add and remove receivers without a deadlock.
        const std::scoped_lock lock (receiversMutex);

        for (const auto* receiver : receivers)
            tables.push_back (receiver->getHandlerTable());
    }

    juce::MessageManager::callAsync (
        [id = std::string (id), arguments = std::move (arguments), tables = std::move (tables)]
        {
            for (const auto& weakTable : tables)
            {
                // Inside the loop, so that a handler that throws does not keep the action from the
                // remaining tables.
                try
                {
                    if (const auto table = weakTable.lock())
                        table->call (id, arguments);
                }
                catch (...)
                {
                    jassertfalse; // A handler threw. From here, the next frame up is the host's.
                }
            }
        });
}

void MemoryActionsSender::addReceiver (MemoryActionsReceiver* receiver)
{
    const std::scoped_lock lock (receiversMutex);
    receivers.push_back (receiver);
}

void MemoryActionsSender::removeReceiver (MemoryActionsReceiver* receiver)
{
    const std::scoped_lock lock (receiversMutex);
    std::erase (receivers, receiver);
}
} // namespace vexa
