/*
 * Connecting stores a new link to the processor and attaches the tree of view links; releasing
 * detaches the tree, then deletes the link or parks it until it has broken. Both change the link
 * under the write lock, while getLockedLink() hands out objects that hold the read lock.
 */
#include "vexa/view/TopLevelViewEntity.h"

#include "vexa/view/ViewLinkBase.h"

namespace vexa
{
TopLevelViewEntity::TopLevelViewEntity (EntityBuilder&& builder, ViewLinkBase& root)
    : viewEntity (std::move (builder).build()),
      rootLink (root)
{}

TopLevelViewEntity::~TopLevelViewEntity() = default;

bool TopLevelViewEntity::connectToProcessor (const EntityDescription& processor)
{
    // Made before the old link is released, so a failure here leaves the old one in place.
    auto newLink = viewEntity->linkTo (processor, getEndpointTypes());

    if (dynamic_cast<ViewToProcessorEndpointLink*> (newLink.get()) == nullptr)
        return false;

    const juce::ScopedWriteLock lock (linkLock);

    releaseLink (true);

    processorLink.reset (static_cast<ViewToProcessorEndpointLink*> (newLink.release()));
    processorLink->addListener (this);
    rootLink.attachTree (*processorLink);

    linkedProcessor.emplace (processor);
    linkEstablished (processor);
    return true;
}

bool TopLevelViewEntity::releaseLink (bool deleteNow)
{
    const juce::ScopedWriteLock lock (linkLock);

    if (processorLink == nullptr)
        return false;

    // Has to come while processorLink is still set, since detaching asks getLockedLink() for it.
    // The write lock doesn't block that, as the thread that holds it may also read.
    rootLink.detachTree();

    if (deleteNow)
        processorLink.reset();
    else
        pendingLink = std::move (processorLink);

    linkedProcessor.reset();
    linkReleased();
    return true;
}

std::optional<LockedViewToProcessorEndpointLink> TopLevelViewEntity::getLockedLink() const
{
    const juce::ScopedReadLock lock (linkLock);

    if (processorLink == nullptr || processorLink->isBroken())
        return std::nullopt;

    // Locks a second time while the first lock is still held, so the link can't go away in
    // between.
    return std::optional<LockedViewToProcessorEndpointLink> (std::in_place, linkLock, *processorLink);
}

std::vector<std::uint32_t> TopLevelViewEntity::getEndpointTypes() const
{
    return { EndpointType::inMemory, EndpointType::remote };
}

void TopLevelViewEntity::endpointLinkBreaking (EndpointLink& link)
{
    // The link is still in the middle of this call, so it is parked rather than deleted.
    if (&link == processorLink.get())
        releaseLink (false);
}

void TopLevelViewEntity::endpointLinkBroken (EndpointLink& link)
{
    if (&link == pendingLink.get())
        pendingLink.reset();
}
} // namespace vexa
