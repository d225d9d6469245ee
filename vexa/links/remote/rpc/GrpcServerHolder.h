#pragma once

#include "vexa/links/remote/rpc/CallOrder.h"
#include "vexa/links/remote/rpc/EndpointService.h"
#include "vexa/links/remote/rpc/LaterAnswers.h"
#include "vexa/links/remote/rpc/SocketFile.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vexa::network
{
class CompletionQueuesWithHandlerTimer;

/** The gRPC server of one endpoint. Calls are handled on the message thread, which looks for them every 100 ms. */
class GrpcServerHolder
{
public:
    /** Any thread. @throws std::runtime_error if the address cannot be bound */
    GrpcServerHolder (const std::string& address, std::initializer_list<EndpointService*> services);

    /** Any thread, but not from one of this server's own handlers, whose call it would wait for.

        Waits for a handler that is running; none starts afterwards. The calls whose answers were put off are answered
        at once, and peers get one second to hang up.
    */
    ~GrpcServerHolder();

private:
    void shutDown (std::unique_ptr<grpc::ServerCompletionQueue> ownedQueue);

    const juce::SharedResourcePointer<CompletionQueuesWithHandlerTimer> poller;
    const std::vector<EndpointService*> services;
    grpc::ServerCompletionQueue* queue = nullptr;
    CallSorter callSorter;
    const std::shared_ptr<LaterAnswers> laterAnswers = std::make_shared<LaterAnswers>();
    std::unique_ptr<grpc::Server> server;
    std::optional<SocketFile> socketFile;
};
} // namespace vexa::network
