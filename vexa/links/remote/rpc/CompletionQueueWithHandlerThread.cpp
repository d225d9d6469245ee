#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"

#include "vexa/links/remote/rpc/AsyncGRPCEvent.h"

#include <google/protobuf/empty.pb.h>
#include <grpcpp/client_context.h>
#include <grpcpp/completion_queue.h>
#include <grpcpp/support/async_unary_call.h>

#include <chrono>

namespace vexa::network
{
namespace
{
// Long enough for a view's goodbye to get out before its process ends.
constexpr std::chrono::milliseconds gracePeriod { 2000 };
} // namespace

/** One outgoing call. */
class CompletionQueueWithHandlerThread::AsyncClientSideRPCEvent final : public AsyncGRPCEvent
{
public:
    AsyncClientSideRPCEvent (CompletionQueueWithHandlerThread& thread, CallSequence::Place placeInLine)
        : owner (thread),
          place (std::move (placeInLine))
    {}

    void start (const CallStarter& starter)
    {
        context.AddMetadata (callPlaceKey, place.text);
        owner.rememberCall (context);
        reader = starter (context, owner.getQueue());
        reader->Finish (&response, &status, asTag());
    }

    void handleEvent (bool) override
    {
        owner.forgetCall (context);
        delete this;
    }

private:
    CompletionQueueWithHandlerThread& owner;
    const CallSequence::Place place;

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

void CompletionQueueWithHandlerThread::startCall (CallSequence::Place place, const CallStarter& start)
{
    (new AsyncClientSideRPCEvent (*this, std::move (place)))->start (start);
}

void CompletionQueueWithHandlerThread::rememberCall (grpc::ClientContext& context)
{
    const std::scoped_lock lock (callsMutex);
    pendingCalls.insert (&context);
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
