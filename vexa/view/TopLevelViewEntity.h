#pragma once

#include "vexa/links/Entity.h"
#include "vexa/view/LockedViewToProcessorEndpointLink.h"

#include <optional>

namespace vexa
{
class ViewLinkBase;

/** The part of an editor that owns its entity and its one link to the processor, and attaches and detaches the tree of
    view links as that link comes and goes. Message thread. */
class TopLevelViewEntity : public EndpointLink::Listener
{
public:
    TopLevelViewEntity (EntityBuilder&& builder, ViewLinkBase& root);
    ~TopLevelViewEntity() override;

    Entity& getEntity() const noexcept { return *viewEntity; }

    /** Replaces any link there was. Returns false, and changes nothing, if the processor cannot be reached. */
    bool connectToProcessor (const EntityDescription& processor);

    /** Returns false if there was no link. Without deleteNow, the link is kept until it reports that it has broken. */
    bool releaseLink (bool deleteNow);

    bool disconnect() { return releaseLink (true); }
    bool isConnected() const noexcept { return processorLink != nullptr; }

    /** Empty while not connected. */
    const std::optional<Identity>& getLinkedProcessor() const noexcept { return linkedProcessor; }

    /** Empty while not connected, or when the link has broken. */
    std::optional<LockedViewToProcessorEndpointLink> getLockedLink() const;

    /** The kinds of endpoint to try, the preferred one first. */
    virtual std::vector<std::uint32_t> getEndpointTypes() const;

    void endpointLinkBreaking (EndpointLink& link) override;
    void endpointLinkBroken (EndpointLink& link) override;

protected:
    virtual void linkEstablished (const EntityDescription& /*processor*/) {}
    virtual void linkReleased() {}

private:
    std::unique_ptr<Entity> viewEntity;
    ViewLinkBase& rootLink;
    juce::ReadWriteLock linkLock;
    std::unique_ptr<ViewToProcessorEndpointLink> processorLink, pendingLink;
    std::optional<Identity> linkedProcessor;
};
} // namespace vexa
