/*
 * Carries actions between endpoints over gRPC, in both directions. A Sender turns an id and its
 * arguments into a message and hands it to its client for one peer. On the receiving end,
 * enqueueFirstJob() arms the request whose handler is receive(), which unpacks the arguments,
 * checks them against the spec with the same id and passes them to the handlers registered through
 * the listener base.
 */
#include "vexa/links/remote/services/ActionsClientAndService.h"

#include "vexa/core/ProtoConversions.h"
#include "vexa/links/remote/rpc/AsyncServerSideRPCRequestEvent.h"
#include "vexa/links/remote/rpc/ServiceClient.h"

namespace vexa::network
{
namespace
{
/** Arguments beyond those of the spec do no harm, and may come from a newer peer. */
template <typename... Types>
bool fits (const ActionSpecConstants<Types...>&, const ActionArguments& arguments)
{
    auto next = arguments.begin();
    // The size is checked first, as the fold moves the iterator once for each type and would
    // otherwise run past the end. For two types, three arguments fit if the first two match in
    // order, and one argument never does.
    return arguments.size() >= sizeof...(Types) && (std::holds_alternative<Types> (*next++) && ...);
}
} // namespace

ActionArguments actionArgumentsFromProto (const wire::Action& action)
{
    ActionArguments arguments;

    for (const auto& argument : action.args())
        arguments.push_back (fromProtoVariant (argument));

    return arguments;
}

//==============================================================================
ActionsClientAndService::Sender::Sender (LinkSide sendingSide, const std::shared_ptr<OutgoingCalls>& peer)
    : ActionsSender (sendingSide),
      client (std::make_unique<ServiceClient<wire::ActionListener>> (peer))
{}

ActionsClientAndService::Sender::~Sender() = default;

void ActionsClientAndService::Sender::issueAction (std::string_view id, ActionArguments arguments)
{
    client->call (&wire::ActionListener::Stub::Asyncon_action_invocation, toProtoAction (id, arguments));
}

//==============================================================================
struct ActionsClientAndService::Service final : wire::ActionListener::AsyncService
{};

ActionsClientAndService::ActionsClientAndService (LinkSide localSide)
    : ActionsListenerBase (localSide),
      service (std::make_unique<Service>())
{}

// Defined here because deleting the service needs the complete Service, which the header only
// declares.
ActionsClientAndService::~ActionsClientAndService() = default;

std::unique_ptr<ActionsClientAndService::Sender>
ActionsClientAndService::createSender (const std::shared_ptr<OutgoingCalls>& peer) const
{
    return std::make_unique<Sender> (side, peer);
}

void ActionsClientAndService::registerHandler (std::string_view id, std::string owner, Handler handler)
{
    // Without the base's name this would call itself.
    ActionsListenerBase::registerHandler (id, std::move (owner), std::move (handler));
}

void ActionsClientAndService::unregisterHandler (std::string_view id, const std::string& owner)
{
    ActionsListenerBase::unregisterHandler (id, owner);
}

grpc::Service& ActionsClientAndService::getGrpcService()
{
    return *service;
}

void ActionsClientAndService::enqueueFirstJob()
{
    // The handler keeps a plain pointer to this object, which must therefore outlive the armed
    // request.
    AsyncServerSideRPCRequestEvent<Service, wire::Action, &Service::Requeston_action_invocation>::arm (
        *this, *service, [this] (const auto& action) { receive (action); });
}

void ActionsClientAndService::receive (const wire::Action& action)
{
    const auto arguments = actionArgumentsFromProto (action);

    auto_generated::actions::forEachActionSpec (
        [&] (const auto& spec)
        {
            // Throwing here skips the dispatch below. An id that matches no spec passes this check
            // and is dispatched as it came.
            if (spec.id == action.id() && ! fits (spec, arguments))
                throw std::invalid_argument ("Wrong arguments for the action " + action.id());
        });

    dispatchAction (action.id(), arguments);
}
} // namespace vexa::network
