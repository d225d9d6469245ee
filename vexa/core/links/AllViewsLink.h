#pragma once

#include "vexa/core/links/EndpointLink.h"

#include <functional>
#include <memory>
#include <vector>

namespace vexa
{
/** How a processor's controllers reach all linked views at once, or one of them by its endpoint. */
class AllViewsLink
{
public:
    using Visitor = std::function<void (EndpointLinkToView&)>;

    virtual ~AllViewsLink() = default;

    virtual stream::Producer& getStreamProducer() = 0;
    virtual ActionsSender& getActionsSender() = 0;

    /** These two take a lock. */
    virtual std::vector<std::shared_ptr<EndpointLinkToView>> getViewLinks() const = 0;
    virtual std::shared_ptr<EndpointLinkToView> findViewLink (const EndpointDescription& view) const = 0;

    /** Takes no lock. The view that linked last is visited first. */
    virtual void forEachViewLink (const Visitor& visit) = 0;

    /** Takes no lock. Returns false if that view is not linked. */
    virtual bool forViewLink (const EndpointDescription& view, const Visitor& visit) = 0;
};
} // namespace vexa
