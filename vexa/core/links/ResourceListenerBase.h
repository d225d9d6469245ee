#pragma once

#include "vexa/core/links/CallbackTable.h"
#include "vexa/core/links/Resources.h"

#include <juce_core/juce_core.h>

#include <map>

namespace vexa::link_helpers
{
/** The current value of one resource. Any thread. */
class AtomicResourceValue
{
public:
    AtomicResourceValue (std::string_view resourceId, ValueVariant initialValue);

    ValueVariant get() const;
    void set (ValueVariant newValue);

    const std::string_view id;

private:
    juce::SpinLock valueLock;
    ValueVariant value;
};

/** The table behind every Resources::Listener: the product's resources, starting at their defaults, and who listens to
    them. An id that is not in the table throws std::out_of_range. */
class ResourceListenerBase
{
public:
    ResourceListenerBase();

    /** Only while the table is being built. A resource that is already there stays as it is. */
    template <typename T>
    void addResource (const ResourceSpecConstants<T>& spec)
    {
        resources.try_emplace (spec.id, spec.id, ValueVariant (spec.getDefault()));
    }

    AtomicResourceValue& resourceAt (std::string_view id) { return resources.at (id); }
    ValueVariant getResourceValue (std::string_view id) const { return resources.at (id).get(); }

    /** Calls the callback with the current value before it returns. */
    void registerResourceListener (std::string_view id, std::string owner, Resources::Listener::Callback callback);
    void unregisterResourceListener (std::string_view id, const std::string& owner);

    /** Calls the resource's listeners on this thread, in the order in which they registered. */
    void notifyListeners (const AtomicResourceValue& resource, const ValueVariant& value);

private:
    std::map<std::string_view, AtomicResourceValue> resources;
    CallbackTable<ValueVariant> listeners;
};
} // namespace vexa::link_helpers

namespace vexa::auto_generated
{
/** Enters each of the product's resources with its default. */
void registerResources (link_helpers::ResourceListenerBase& table);
} // namespace vexa::auto_generated
