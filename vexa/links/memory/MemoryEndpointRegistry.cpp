/*
 * Finds live endpoints of this process by their address. One mutex guards the map in add, remove
 * and find, and its weak references leave ownership to others.
 */
#include "vexa/links/memory/MemoryEndpointRegistry.h"

#include <map>
#include <mutex>

namespace vexa::MemoryEndpointRegistry
{
namespace
{
std::mutex mutex;

auto& getEndpointsByAddress()
{
    static std::map<std::string, std::weak_ptr<Endpoint>> endpoints;
    return endpoints;
}
} // namespace

void add (const std::shared_ptr<Endpoint>& endpoint)
{
    const std::scoped_lock lock (mutex);

    // A new address gets an empty weak_ptr, which counts as expired, so one test covers new and
    // stale entries. A live endpoint keeps its entry.
    if (auto& entry = getEndpointsByAddress()[endpoint->endpointAddress]; entry.expired())
        entry = endpoint;
}

void remove (const Endpoint& endpoint)
{
    const std::scoped_lock lock (mutex);
    auto& endpoints = getEndpointsByAddress();

    // Comparing pointers stops an endpoint that add turned down from erasing the entry of the one
    // that holds the address.
    if (const auto found = endpoints.find (endpoint.endpointAddress);
        found != endpoints.end() && found->second.lock().get() == &endpoint)
        endpoints.erase (found);
}

std::shared_ptr<Endpoint> find (const EndpointDescription& description)
{
    const std::scoped_lock lock (mutex);
    const auto& endpoints = getEndpointsByAddress();

    const auto found = endpoints.find (description.endpointAddress);
    return found != endpoints.end() ? found->second.lock() : nullptr;
}
} // namespace vexa::MemoryEndpointRegistry
