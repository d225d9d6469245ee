#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"

#include "vexa/links/remote/rpc/AsyncGRPCEvent.h"

#include <google/protobuf/empty.pb.h>
#include <grpcpp/client_context.h>
#include <grpcpp/completion_queue.h>
#include <grpcpp/support/async_unary_call.h>
#include <grpcpp/support/status.h>

#include <chrono>

namespace vexa::network
{
namespace
{
// Long enough for a view's goodbye to get out before its process ends.
constexpr std::chrono::milliseconds gracePeriod { 2000 };

// Long enough for a busy peer, short enough not to keep much for one that has stopped.
constexpr std::chrono::seconds callDeadline { 5 };

bool peerAnswered (const grpc::Status& status)
{
    const auto code = status.error_code();
    return code != grpc::StatusCode::DEADLINE_EXCEEDED && code != grpc::StatusCode::UNAVAILABLE
           && code != grpc::StatusCode::CANCELLED;
}
} // namespace

/** One outgoing call. */
class CompletionQueueWithHandlerThread::AsyncClientSideRPCEvent final : public AsyncGRPCEvent
{
public:
    AsyncClientSideRPCEvent (CompletionQueueWithHandlerThread& thread,
                             CallSequence::Place placeInLine,
                             std::function<void (const grpc::Status&)> whenEnded)
        : owner (thread),
          place (std::move (placeInLine)),
          onEnd (std::move (whenEnded))
    {
        context.AddMetadata (callPlaceKey, place.text);
        context.set_wait_for_ready (true);
        context.set_deadline (std::chrono::system_clock::now() + callDeadline);
    }

    grpc::ClientContext& getContext() noexcept { return context; }

    void start (const CallStarter& starter)
    {
        reader = starter (context, owner.getQueue());
        reader->Finish (&response, &status, asTag());
    }

    void handleEvent (bool cancelled) override
    {
        // First, so that the next call in line is under way before the queue can see none.
        onEnd (cancelled ? grpc::Status::CANCELLED : status);
        owner.forgetCall (context);
        delete this;
    }

private:
    CompletionQueueWithHandlerThread& owner;
    const CallSequence::Place place;
    const std::function<void (const grpc::Status&)> onEnd;

    // The reader lives in the call's memory, which the context frees.
    grpc::ClientContext context;
    std::unique_ptr<ResponseReader> reader;

    google::protobuf::Empty response;
    grpc::Status status;
};

CompletionQueueWithHandlerThread::CompletionQueueWithHandlerThread()
    : Thread ("Client completion queue handler thread"),
      queue (std::make_unique<grpc::CompletionQueue>())
{
    startThread (Priority::low);
}

CompletionQueueWithHandlerThread::~CompletionQueueWithHandlerThread()
{
    {
        std::unique_lock lock (callsMutex);
        callFinished.wait_for (lock, gracePeriod, [this] { return pendingCalls.empty(); });
        signalThreadShouldExit();

        for (auto* context : pendingCalls)
            context->TryCancel();
    }

    queue->Shutdown();

    // No time-out, after which JUCE would kill the thread in the middle of gRPC.
    waitForThreadToExit (-1);
}

grpc::ClientContext* CompletionQueueWithHandlerThread::startCall (CallSequence::Place place,
                                                                  const CallStarter& start,
                                                                  std::function<void (bool answered)> onEnd)
{
    // A moment before the call's own deadline, which it is given as it starts.
    const auto givesUpAt = std::chrono::system_clock::now() + callDeadline;

    // An answer read only after that, as by a process that was stopped, tells nothing of what the peer sent before it:
    // the peer has given up on those calls by then, which may never have left it.
    return startCallAndReadStatus (std::move (place), start,
                                   [onEnd = std::move (onEnd), givesUpAt] (const grpc::Status& status)
                                   { onEnd (peerAnswered (status) && std::chrono::system_clock::now() < givesUpAt); });
}

grpc::ClientContext* CompletionQueueWithHandlerThread::startCallAndReadStatus (
    CallSequence::Place place, const CallStarter& start, std::function<void (const grpc::Status&)> onEnd)
{
    // Under the lock, so that the queue is not shut down while the call is being started on it.
    const std::scoped_lock lock (callsMutex);

    if (threadShouldExit())
        return nullptr;

    auto* call = new AsyncClientSideRPCEvent (*this, std::move (place), std::move (onEnd));
    pendingCalls.insert (&call->getContext());
    call->start (start);
    return &call->getContext();
}

void CompletionQueueWithHandlerThread::forgetCall (grpc::ClientContext& context)
{
    const std::scoped_lock lock (callsMutex);
    pendingCalls.erase (&context);
    callFinished.notify_all();
}

void CompletionQueueWithHandlerThread::run()
{
    void* tag = nullptr;
    bool succeeded = false;

    while (queue->Next (&tag, &succeeded))
        AsyncGRPCEvent::fromTag (tag).handleEvent (threadShouldExit());
}
} // namespace vexa::network
