#pragma once

#include "vexa/core/parameters/ParameterValue.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"

#include <memory>
#include <string>

namespace vexa::network
{
/** The line of calls from one endpoint to one peer, over one channel. Any thread but the audio thread.

    Calls leave in the order in which they were made, and no more than a few at a time: only one until the peer has
    answered, since gRPC starts those that wait for a connection in no particular order. While the peer lags, or many
    calls are under way or wait, some give way, so that a slow or stopped peer costs bounded memory and then gets the
    newest values:
    - a call with a key takes the place of the waiting one with that key, at the back of the line;
    - the begin and the end of a gesture that both still wait go together, since the values between them have keys;
    - beyond a few hundred waiting calls, the oldest of those that nothing replaces, such as actions, are dropped.
    When a call goes unanswered, the newest call of each key is made again. So is the newest end of the gestures on a
    parameter, if it was that call and no later begin has left, since the peer might otherwise stay inside the gesture;
    the peer may then get that end twice.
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

    /** @param key  empty for a call that nothing replaces, such as an action */
    void add (std::string key, Starter start);

    /** Either end of a gesture on a parameter. */
    void addGesture (std::string parameterId, ParameterGestureHint hint, Starter start);

private:
    class Line;

    const SharedClientQueue clientQueue;
    const std::shared_ptr<grpc::Channel> channel;
    const std::shared_ptr<Line> line;
};
} // namespace vexa::network
