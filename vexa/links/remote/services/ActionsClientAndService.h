#pragma once

#include "vexa/links/ActionsListenerBase.h"
#include "vexa/links/remote/rpc/EndpointService.h"

#include <memory>

namespace vexa::network
{
/** Receives the actions of all the peers of an endpoint. One whose arguments don't fit its spec reaches no handler. */
class ActionsClientAndService final : public ActionsReceiver,
                                      public EndpointService,
                                      public link_helpers::ActionsListenerBase
{
public:
    /** Sends actions to one peer. Any thread but the audio thread. */
    class Sender final : public ActionsSender
    {
    public:
        Sender (LinkSide sendingSide, const std::shared_ptr<OutgoingCalls>& peer);
        ~Sender() override;

        using ActionsSender::issueAction;
        void issueAction (std::string_view id, ActionArguments arguments) override;

    private:
        const std::unique_ptr<ServiceClient<wire::ActionListener>> client;
    };

    explicit ActionsClientAndService (LinkSide localSide);
    ~ActionsClientAndService() override;

    std::unique_ptr<Sender> createSender (const std::shared_ptr<OutgoingCalls>& peer) const;

    using ActionsReceiver::registerHandler;
    void registerHandler (std::string_view id, std::string owner, Handler handler) override;
    void unregisterHandler (std::string_view id, const std::string& owner) override;

    grpc::Service& getGrpcService() override;
    void enqueueFirstJob() override;

private:
    struct Service;

    void receive (const wire::Action& action);

    const std::unique_ptr<Service> service;
};

ActionArguments actionArgumentsFromProto (const wire::Action& action);
} // namespace vexa::network
