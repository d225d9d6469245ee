#pragma once

#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"

#include <memory>
#include <string>

namespace vexa::network
{
/** The line of calls from one endpoint to one peer, over one channel. Any thread but the audio thread.

    Calls leave in the order in which they were made, and no more than a few at a time: only one until the peer has
    answered, since gRPC starts those that wait for a connection in no particular order. While the peer lags, a call
    with a key takes the place of the waiting one with that key, at the back of the line, so that a slow peer costs
    little and then gets the newest values. When a call goes unanswered, the newest call of each key is made again.
*/
class OutgoingCalls
{
public:
    using Starter = CompletionQueueWithHandlerThread::CallStarter;

    /** @param sharedSequence  numbers the calls in line with those to the same peer over other channels; they are then
                               numbered when they are made, and none replaces another */
    explicit OutgoingCalls (std::shared_ptr<grpc::Channel> channel, std::shared_ptr<CallSequence> sharedSequence = {});

    /** The calls that wait still leave, but none is made again. */
    ~OutgoingCalls();

    const std::shared_ptr<grpc::Channel>& getChannel() const noexcept { return channel; }

    /** @param key  empty for a call that nothing replaces, such as an action or either end of a gesture */
    void add (std::string key, Starter start);

private:
    class Line;

    const SharedClientQueue clientQueue;
    const std::shared_ptr<grpc::Channel> channel;
    const std::shared_ptr<Line> line;
};
} // namespace vexa::network
