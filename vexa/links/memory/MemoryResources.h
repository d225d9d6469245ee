#pragma once

#include "vexa/core/links/ResourceListenerBase.h"
#include "vexa/core/threading/MessageThreadExecutionQueue.h"

namespace vexa
{
/** A processor's resources. They may be set on any thread, the audio thread included; listeners hear of it on the
    message thread, once for however many changes came in between, and with the newest value. */
class MemoryResources final : public Resources::Manager,
                              public MessageThreadExecutionQueue<link_helpers::AtomicResourceValue*>
{
public:
    MemoryResources() : Manager (LinkSide::processor) {}
    ~MemoryResources() override { shutDownQueue(); }

    ValueVariant getResourceValue (std::string_view id) override;
    void registerResourceListener (std::string_view id, std::string owner, Callback callback) override;
    void unregisterResourceListener (std::string_view id, const std::string& owner) override;
    void setResourceValue (std::string_view id, ValueVariant value) override;

    /** The face for views, which can read and listen but not set. */
    Resources::Listener& getViewEndpointListener() noexcept { return viewEndpointListener; }

private:
    class MemoryViewEndpointListener final : public Resources::Listener
    {
    public:
        explicit MemoryViewEndpointListener (link_helpers::ResourceListenerBase& resourceTable) noexcept
            : Listener (LinkSide::view),
              table (resourceTable)
        {}

        ValueVariant getResourceValue (std::string_view id) override;
        void registerResourceListener (std::string_view id, std::string owner, Callback callback) override;
        void unregisterResourceListener (std::string_view id, const std::string& owner) override;

    private:
        link_helpers::ResourceListenerBase& table;
    };

    void processItem (link_helpers::AtomicResourceValue* resource) override;

    link_helpers::ResourceListenerBase resourceTable;
    MemoryViewEndpointListener viewEndpointListener { resourceTable };
};
} // namespace vexa
