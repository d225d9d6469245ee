#pragma once

#include "vexa/links/remote/rpc/EndpointService.h"
#include "vexa/links/remote/rpc/OutgoingCalls.h"
#include "vexa/proto/vexa_ipc_GrpcEndpointLink.grpc.pb.h"

#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>

#include <functional>
#include <string>
#include <type_traits>

namespace vexa::network
{
/** The stub of one service of one peer. Its calls are one-way: nobody learns whether they arrived. */
template <typename Service>
class ServiceClient
{
public:
    /** Makes its calls in line with those of the peer's other clients.

        @param callerName  given with each call, so that the peer can tell them from those of other callers; none if
                           empty
    */
    explicit ServiceClient (std::shared_ptr<OutgoingCalls> peer, std::string callerName = {})
        : calls (std::move (peer)),
          stub (std::make_shared<typename Service::Stub> (calls->getChannel())),
          caller (std::move (callerName))
    {}

    /** @param sharedSequence  keeps the calls in order with those of other clients of the same peer */
    explicit ServiceClient (const std::shared_ptr<grpc::Channel>& channel,
                            std::shared_ptr<CallSequence> sharedSequence = {})
        : ServiceClient (std::make_shared<OutgoingCalls> (channel, std::move (sharedSequence)))
    {}

    ~ServiceClient() { calls->forget (this); }

    /** Any thread but the audio thread. Returns at once, and the call goes on if the client is destroyed.

        @param method    the stub's asynchronous form of the method
        @param key       names what the call sets, so that a newer call with that key may replace it; see OutgoingCalls
        @param makeAnew  makes the request with the values of the moment, should the call be made again. It is called on
                         any thread but the audio thread, and never once this client has been destroyed.
    */
    template <typename Method, typename Request>
    void call (Method method,
               const Request& request,
               std::string key = {},
               std::type_identity_t<std::function<Request()>> makeAnew = {})
    {
        add (method, request, std::move (key), std::move (makeAnew), false);
    }

    /** Like call(), for a call that sets what other calls set too, so that none overlaps it; see OutgoingCalls. */
    template <typename Method, typename Request>
    void callAlone (Method method,
                    const Request& request,
                    std::string key,
                    std::type_identity_t<std::function<Request()>> makeAnew)
    {
        add (method, request, std::move (key), std::move (makeAnew), true);
    }

    /** Like call(), for either end of a gesture on a parameter. */
    template <typename Method, typename Request>
    void callForGesture (Method method, const Request& request, std::string parameterId, ParameterGestureHint hint)
    {
        calls->addGesture (std::move (parameterId), hint, starter (method, request));
    }

    /** Of the calls to the peer, also those of its other clients; see OutgoingCalls. */
    OutgoingCalls::CallsWithKey callsWithKey (const std::string& key) const { return calls->callsWithKey (key); }
    void answersRead() { calls->answersRead(); }
    void afterCallsMadeSoFar (std::function<void()> callback) { calls->afterCallsMadeSoFar (std::move (callback)); }

private:
    template <typename Method, typename Request>
    void add (Method method, const Request& request, std::string key, std::function<Request()> makeAnew, bool alone)
    {
        OutgoingCalls::Starter startAgain;

        if (makeAnew != nullptr)
            startAgain =
                [sharedStub = stub, method, makeAnew = std::move (makeAnew), name = caller] (auto& context, auto& queue)
            {
                nameTheCaller (context, name);
                return ((*sharedStub).*method) (&context, makeAnew(), &queue);
            };

        calls->add (std::move (key), starter (method, request), std::move (startAgain), this, alone);
    }

    template <typename Method, typename Request>
    OutgoingCalls::Starter starter (Method method, const Request& request) const
    {
        return [sharedStub = stub, method, request, name = caller] (auto& context, auto& queue)
        {
            nameTheCaller (context, name);
            return ((*sharedStub).*method) (&context, request, &queue);
        };
    }

    static void nameTheCaller (grpc::ClientContext& context, const std::string& name)
    {
        if (! name.empty())
            context.AddMetadata (callerKey, name);
    }

    const std::shared_ptr<OutgoingCalls> calls;
    const std::shared_ptr<typename Service::Stub> stub;
    const std::string caller;
};
} // namespace vexa::network
