#pragma once

#include "vexa/links/remote/rpc/CallOrder.h"
#include "vexa/links/remote/rpc/ForwardDeclarations.h"

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace vexa::network
{
/** The queue on which all outgoing calls and channel watches of the process complete, and the thread that serves it.

    Reach it through a SharedClientQueue, and never let an event hold one: the thread cannot wait for its own end.
*/
class CompletionQueueWithHandlerThread final : private juce::Thread
{
public:
    using ResponseReader = grpc::ClientAsyncResponseReader<google::protobuf::Empty>;

    /** Starts a unary call on a stub. */
    using CallStarter = std::function<std::unique_ptr<ResponseReader> (grpc::ClientContext&, grpc::CompletionQueue&)>;

    CompletionQueueWithHandlerThread();

    /** Calls have no deadline, so those still under way get two seconds to finish and are then cancelled. */
    ~CompletionQueueWithHandlerThread() override;

    /** Any thread but the audio thread. The answer and the status are not looked at. */
    void startCall (CallSequence::Place place, const CallStarter& start);

    grpc::CompletionQueue& getQueue() noexcept { return *queue; }

private:
    class AsyncClientSideRPCEvent;

    void run() override;
    void rememberCall (grpc::ClientContext& context);
    void forgetCall (grpc::ClientContext& context);

    const std::unique_ptr<grpc::CompletionQueue> queue;

    std::mutex callsMutex;
    std::condition_variable callFinished;
    std::set<grpc::ClientContext*> pendingCalls;
};

using SharedClientQueue = juce::SharedResourcePointer<CompletionQueueWithHandlerThread>;
} // namespace vexa::network
