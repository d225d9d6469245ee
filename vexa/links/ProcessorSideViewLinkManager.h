#pragma once

#include "vexa/core/links/AllViewsLink.h"
#include "vexa/core/threading/AtomicList.h"

#include <map>
#include <mutex>
#include <string>

namespace vexa
{
namespace detail
{
using ViewLinkList = AtomicList<EndpointLinkToView*>;

/** Sends each action to every linked view. */
class ProxyActionsSender final : public ActionsSender
{
public:
    explicit ProxyActionsSender (ViewLinkList& list) noexcept : ActionsSender (LinkSide::processor), views (list) {}

    void issueAction (std::string_view id, ActionArguments arguments) override;

private:
    ViewLinkList& views;
};
} // namespace detail

/** Keeps a processor's links to its views, and fans its packets and actions out to them without a lock. */
class ProcessorSideViewLinkManager final : public AllViewsLink
{
public:
    /** Also sets the link's streams up as those of the earlier views were. */
    void addViewLink (std::shared_ptr<EndpointLinkToView> link);

    /** Waits until no other thread is sending through the link. */
    void removeViewLink (EndpointLinkToView* link);

    stream::Producer& getStreamProducer() override { return streamProxy; }
    ActionsSender& getActionsSender() override { return actionsProxy; }
    std::vector<std::shared_ptr<EndpointLinkToView>> getViewLinks() const override;
    std::shared_ptr<EndpointLinkToView> findViewLink (const EndpointDescription& view) const override;
    void forEachViewLink (const Visitor& visit) override;
    bool forViewLink (const EndpointDescription& view, const Visitor& visit) override;

private:
    class ProxyStreamProducer final : public stream::Producer
    {
    public:
        explicit ProxyStreamProducer (detail::ViewLinkList& list) noexcept : views (list) {}

        void push (std::string_view streamId, std::span<const std::byte> packet) override;
        bool hasSubscriber (std::string_view streamId) override;
        void setPreparePayloadProvider (std::string_view streamId, PayloadProvider provider) override;
        void prepare (std::string_view streamId, std::size_t packetSize) override;

        /** Prepares the view's streams, and only then lets the audio thread see it. */
        void admit (EndpointLinkToView& view);

    private:
        detail::ViewLinkList& views;

        std::mutex setupMutex;
        std::map<std::string, PayloadProvider> providers;
        std::map<std::string, std::size_t> packetSizes;
    };

    mutable std::mutex linksMutex;
    std::vector<std::shared_ptr<EndpointLinkToView>> links;
    detail::ViewLinkList viewList;
    ProxyStreamProducer streamProxy { viewList };
    detail::ProxyActionsSender actionsProxy { viewList };
};
} // namespace vexa
