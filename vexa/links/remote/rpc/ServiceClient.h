#pragma once

#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"
#include "vexa/proto/vexa_ipc_GrpcEndpointLink.grpc.pb.h"

#include <grpcpp/channel.h>

namespace vexa::network
{
/** The stub of one service of one peer, which handles the calls in the order they were made. They are one-way: nobody
    learns whether they arrived. */
template <typename Service>
class ServiceClient
{
public:
    /** @param sharedSequence  keeps the calls in order with those of other clients of the same peer */
    explicit ServiceClient (const std::shared_ptr<grpc::Channel>& channel, CallSequence* sharedSequence = nullptr)
        : stub (channel),
          sequence (sharedSequence != nullptr ? *sharedSequence : ownSequence)
    {}

    /** Any thread but the audio thread. Returns at once, and the call goes on if the client is destroyed.

        @param method  the stub's asynchronous form of the method
    */
    template <typename Method, typename Request>
    void call (Method method, const Request& request)
    {
        clientQueue->startCall (sequence.takeNextPlace(), [&] (auto& context, auto& queue)
                                { return (stub.*method) (&context, request, &queue); });
    }

private:
    const SharedClientQueue clientQueue;
    typename Service::Stub stub;
    CallSequence ownSequence;
    CallSequence& sequence;
};
} // namespace vexa::network
