#pragma once

#include "vexa/links/remote/rpc/ForwardDeclarations.h"

#include <functional>
#include <string_view>

namespace vexa::network
{
/** The metadata in which a caller may give its name, so that a service can tell its calls from those of other callers.
    Binary, since an endpoint's id may hold any character. */
inline constexpr auto callerKey = "vexa-caller-bin";

/** The metadata in which a view names the link that a call belongs to, so that a processor can refuse the calls of a
    link that it never took, such as one that said hello to another processor at the same address. Callers that give
    none are served as ever. */
inline constexpr auto linkKey = "vexa-link";

/** The metadata in which a call carries its mark, "<line>:<number>", which stays the same when the call is made again
    after it went unanswered, since it may have been handled all the same; the number grows with each new call of the
    line. So a server can tell a call that it has taken before (see TakenCalls). Callers that give none are served as
    ever. */
inline constexpr auto callMarkKey = "vexa-call-mark";

/** What a call carries as metadata, each empty if the caller gave none. */
struct CallMetadata
{
    std::string_view caller;
    std::string_view link;
    std::string_view mark;
};

/** One of the gRPC services that an endpoint serves. It has to outlive its GrpcServerHolder. */
class EndpointService
{
public:
    virtual ~EndpointService() = default;

    virtual grpc::Service& getGrpcService() = 0;

    /** Starts waiting on completionQueue for the first call of each method. */
    virtual void enqueueFirstJob() = 0;

    /** Message thread, after each poll of the server that has handled all the calls that had reached it, but not after
        one that gave way to the rest of the message thread first. */
    virtual void pollFinished() {}

    /** Whether to handle a call that names that link; those that name none are always handled. Message thread; set it
        before serving, or leave it empty to handle all. A call that is refused gets FAILED_PRECONDITION. */
    std::function<bool (std::string_view link)> takesCallsOf;

    /** All are null until the server has been built. */
    grpc::ServerCompletionQueue* completionQueue = nullptr;
    CallSorter* callSorter = nullptr;
    LaterAnswers* laterAnswers = nullptr;
};
} // namespace vexa::network
