#pragma once

#include "vexa/links/remote/rpc/ForwardDeclarations.h"

namespace vexa::network
{
/** The metadata in which a caller may give its name, so that a service can tell its calls from those of other callers.
    Binary, since an endpoint's id may hold any character. */
inline constexpr auto callerKey = "vexa-caller-bin";

/** One of the gRPC services that an endpoint serves. It has to outlive its GrpcServerHolder. */
class EndpointService
{
public:
    virtual ~EndpointService() = default;

    virtual grpc::Service& getGrpcService() = 0;

    /** Starts waiting on completionQueue for the first call of each method. */
    virtual void enqueueFirstJob() = 0;

    /** Message thread, after each poll of the server, once it has handled the calls that had reached it. */
    virtual void pollFinished() {}

    /** All are null until the server has been built. */
    grpc::ServerCompletionQueue* completionQueue = nullptr;
    CallSorter* callSorter = nullptr;
    LaterAnswers* laterAnswers = nullptr;
};
} // namespace vexa::network
