/*
 * Keeps a list of install and remove functions and runs them as endpoints come and go, with a flag
 * per entry telling whether there is anything to remove.
 */
#include "vexa/core/controllers/AttachmentHolder.h"

#include <atomic>
#include <cstdint>

namespace vexa
{
void AttachmentHolder::registerTrackedEntry (EndpointFunction install, EndpointFunction remove)
{
    trackedEntries.push_back ({ std::move (install), std::move (remove) });
}

void AttachmentHolder::trackParameters (ParameterListener* listener, std::vector<std::string_view> ids)
{
    registerTrackedEntry (
        [listener, ids] (EndpointResourceHolder& endpoint)
        {
            auto& parameters = endpoint.getParameters();

            // The current values are handed over before the listener is added.
            for (const auto id : ids)
                listener->parameterValueChanged (id, parameters.getValue (id));

            parameters.addListener (ids, listener);
        },
        [listener, ids] (EndpointResourceHolder& endpoint)
        { endpoint.getParameters().removeListener (ids, listener); });
}

std::string AttachmentHolder::makeRegistrationKey() const
{
    // Shared by all holders, which may live on different threads, hence atomic.
    static std::atomic<std::uint64_t> numKeysMade { 0 };
    return controllerName + "#" + std::to_string (++numKeysMade);
}

void AttachmentHolder::attachEntries (EndpointResourceHolder& endpoint)
{
    // The size is read anew each round, so entries added by an installer are attached in the same
    // pass. Appending to a deque leaves the reference to the running entry valid.
    for (std::size_t i = 0; i < trackedEntries.size(); ++i)
    {
        auto& entry = trackedEntries[i];
        entry.attach (endpoint);
        entry.attached = true;
    }
}

void AttachmentHolder::detachEntries (EndpointResourceHolder* endpoint, bool clear)
{
    for (std::size_t i = 0; i < trackedEntries.size(); ++i)
    {
        auto& entry = trackedEntries[i];

        if (entry.attached && endpoint != nullptr)
            entry.detach (*endpoint);

        entry.attached = false;
    }

    // Without clear, the entries stay for the next attach.
    if (clear)
        trackedEntries.clear();
}
} // namespace vexa
