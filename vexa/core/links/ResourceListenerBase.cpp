#include "vexa/core/links/ResourceListenerBase.h"

namespace vexa::link_helpers
{
AtomicResourceValue::AtomicResourceValue (std::string_view resourceId, ValueVariant initialValue)
    : id (resourceId),
      value (std::move (initialValue))
{}

ValueVariant AtomicResourceValue::get() const
{
    const juce::SpinLock::ScopedLockType lock (valueLock);
    return value;
}

void AtomicResourceValue::set (ValueVariant newValue)
{
    // A swap, so that the old value is freed outside the lock.
    const juce::SpinLock::ScopedLockType lock (valueLock);
    value.swap (newValue);
}

ResourceListenerBase::ResourceListenerBase()
{
    auto_generated::registerResources (*this);
}

void ResourceListenerBase::registerResourceListener (std::string_view id,
                                                     std::string owner,
                                                     Resources::Listener::Callback callback)
{
    const auto& resource = resourceAt (id);

    // Otherwise a change could be delivered between the first call and the entry, and this listener would miss it.
    const auto hold = listeners.holdCalls();

    callback (resource.get());
    listeners.add (id, std::move (owner), std::move (callback));
}

void ResourceListenerBase::unregisterResourceListener (std::string_view id, const std::string& owner)
{
    listeners.remove (resourceAt (id).id, owner);
}

void ResourceListenerBase::notifyListeners (const AtomicResourceValue& resource, const ValueVariant& value)
{
    listeners.call (resource.id, value);
}
} // namespace vexa::link_helpers

void vexa::auto_generated::registerResources (link_helpers::ResourceListenerBase& table)
{
    forEachResourceSpec ([&table] (const auto& spec) { table.addResource (spec); });
}
