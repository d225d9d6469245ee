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

    /** Calls still under way get two seconds to finish and are then cancelled. */
    ~CompletionQueueWithHandlerThread() override;

    /** Any thread but the audio thread. A call waits for its channel to connect, but not for more than a few seconds in
        all. The answer is not looked at.

        @param onEnd  called on this queue's thread with whether the peer answered, be it with an error, in time: an
                      answer read only after the call's deadline counts as none
        @returns      the call's context, through which it may be cancelled until onEnd is called; none, and the call
                      is not made, once this queue is going away
    */
    grpc::ClientContext*
    startCall (CallSequence::Place place, const CallStarter& start, std::function<void (bool answered)> onEnd);

    /** The same, for a caller that reads the answer.

        @param onEnd  called on this queue's thread with the call's status, CANCELLED if the queue gave up on the call
    */
    grpc::ClientContext* startCallAndReadStatus (CallSequence::Place place,
                                                 const CallStarter& start,
                                                 std::function<void (const grpc::Status&)> onEnd);

    grpc::CompletionQueue& getQueue() noexcept { return *queue; }

private:
    class AsyncClientSideRPCEvent;

    void run() override;
    void forgetCall (grpc::ClientContext& context);

    const std::unique_ptr<grpc::CompletionQueue> queue;

    std::mutex callsMutex;
    std::condition_variable callFinished;
    std::set<grpc::ClientContext*> pendingCalls;
};

using SharedClientQueue = juce::SharedResourcePointer<CompletionQueueWithHandlerThread>;
} // namespace vexa::network
