/*
 * Stores resource values at once on the calling thread and tells listeners later on the message
 * thread. setResourceValue writes to the resource's entry in the resourceTable and queues the
 * entry's address, and processItem reads the entry and notifies. Views use the same table through
 * a listener that has no setter.
 */
#include "vexa/links/memory/MemoryResources.h"

namespace vexa
{
ValueVariant MemoryResources::getResourceValue (std::string_view id)
{
    return resourceTable.getResourceValue (id);
}

void MemoryResources::registerResourceListener (std::string_view id, std::string owner, Callback callback)
{
    resourceTable.registerResourceListener (id, std::move (owner), std::move (callback));
}

void MemoryResources::unregisterResourceListener (std::string_view id, const std::string& owner)
{
    resourceTable.unregisterResourceListener (id, owner);
}

void MemoryResources::setResourceValue (std::string_view id, ValueVariant value)
{
    // The address of this entry waits in the queue, so the entry must stay where it is until
    // processItem has run.
    auto& resource = resourceTable.resourceAt (id);
    // Stored before it is queued; otherwise processItem could run in between and report the old
    // value.
    resource.set (std::move (value));
    enqueue (&resource);
}

void MemoryResources::processItem (link_helpers::AtomicResourceValue* resource)
{
    // Reads the entry now, not when it was queued. If 1 and then 2 were set meanwhile, listeners
    // hear 2.
    resourceTable.notifyListeners (*resource, resource->get());
}

ValueVariant MemoryResources::MemoryViewEndpointListener::getResourceValue (std::string_view id)
{
    return table.getResourceValue (id);
}

void MemoryResources::MemoryViewEndpointListener::registerResourceListener (std::string_view id,
                                                                            std::string owner,
                                                                            Callback callback)
{
    table.registerResourceListener (id, std::move (owner), std::move (callback));
}

void MemoryResources::MemoryViewEndpointListener::unregisterResourceListener (std::string_view id,
                                                                              const std::string& owner)
{
    table.unregisterResourceListener (id, owner);
}
} // namespace vexa
