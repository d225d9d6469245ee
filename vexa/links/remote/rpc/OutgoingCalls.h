#pragma once

#include "vexa/core/parameters/ParameterValue.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"

#include <functional>
#include <memory>
#include <string>

namespace vexa::network
{
/** The line of calls from one endpoint to one peer, over one channel. Any thread but the audio thread.

    Calls leave in the order in which they were made, and no more than a few at a time: only one while the channel
    connects, nor beside the call that started then until it has ended, since gRPC starts a call that waits for the
    connection in no particular order with those that start once it is ready; none beside a call that goes alone (see
    add()); and only one while the peer lags.
    While the peer lags, or many calls are under way or wait, some give way, so that a slow or stopped peer costs
    bounded memory and then gets the newest values:
    - a call with a key takes the place of the waiting one with that key, at the back of the line;
    - the begin and the end of a gesture that both still wait go together, since the values between them have keys,
      but the end stays if the peer could otherwise be left inside an earlier gesture; and a begin or an end behind a
      waiting one of its kind on the same parameter is dropped;
    - beyond a few hundred waiting calls, the oldest of those that nothing replaces, such as actions, are dropped.

    Once a call has gone unanswered, the peer may have missed any call that it has not answered, so the newest call of
    each key that it has not answered is made again, behind those that wait, with the values as they are when it
    leaves (see add()). An answer read only after the call's deadline, as by a process that was stopped, counts as none,
    since the peer has given up by then on whatever it sent this side meanwhile, which may never have arrived. Nothing
    that it has answered is sent again. So the peer ends holding what this side holds, and is never sent a value older
    than one it already has: neither one that it answered, nor one that it set itself since. The newest end of the
    gestures on a parameter is made again too, if it was that call and no later begin has left, since the peer might
    otherwise stay inside the gesture; the peer may then get that end twice. A call made again carries the mark that it
    first had, so that the peer can tell whether it has taken it (see TakenCalls).
*/
class OutgoingCalls
{
public:
    using Starter = CompletionQueueWithHandlerThread::CallStarter;

    /** @param sharedSequence  numbers the calls in line with those to the same peer over other channels; they are then
                               numbered when they are made, and none replaces another
        @param linkName        given with each call (see linkKey); none if empty
    */
    explicit OutgoingCalls (std::shared_ptr<grpc::Channel> channel,
                            std::shared_ptr<CallSequence> sharedSequence = {},
                            std::string linkName = {});

    /** The calls that wait still leave, but none is made again. */
    ~OutgoingCalls();

    const std::shared_ptr<grpc::Channel>& getChannel() const noexcept { return channel; }

    /** @param key         empty for a call that nothing replaces, such as an action
        @param startAgain  starts the call with the values of the moment, should it be made again; without it, the call
                           is made again as it was. It is called on any thread but the audio thread, and never once
                           forget() has been called for its maker.
        @param alone       for a call that sets what other calls set too: it starts once no other is under way, and
                           none starts beside it, since gRPC lets calls of different methods overtake each other
    */
    void add (std::string key, Starter start, Starter startAgain = {}, const void* maker = nullptr, bool alone = false);

    /** Holds back every call, replacing and dropping as towards a lagging peer, until the result is called; that may be
        after this object has gone, since the result keeps the line. Dropping the result uncalled drops what waits. */
    std::function<void()> holdUntilLetThrough();

    /** For a peer that has gone, or has linked anew and is sent everything again: what waits is dropped, and nothing
        more leaves, since it would reach the peer after what it has heard since. The calls under way are cancelled. */
    void stop();

    /** Makes none of the calls of that maker again, so that what their startAgain reads may go. */
    void forget (const void* maker);

    /** Either end of a gesture on a parameter. */
    void addGesture (std::string parameterId, ParameterGestureHint hint, Starter start);

    /** The calls with one key that wait or are under way. */
    struct CallsWithKey
    {
        int number = 0;

        /** Whether one is made again, since a call went unanswered. */
        bool anyMadeAgain = false;

        /** Of those that have ended, the ones that the peer answered since the last answersRead(), once that has been
            called. */
        int answeredNotYetRead = 0;
    };

    CallsWithKey callsWithKey (const std::string& key) const;

    /** For a maker that takes an answer as such only once it has read what the peer sent before it: from the first
        call on, callsWithKey() counts the answers that come until the next. */
    void answersRead();

    /** Calls back once every call made so far has ended, answered or not, or has given way to a later one, or once the
        peer has gone; at once if none is left. It is called on any thread but the audio thread. The calls that this
        line makes again of itself do not count.
    */
    void afterCallsMadeSoFar (std::function<void()> callback);

private:
    class Line;

    const SharedClientQueue clientQueue;
    const std::shared_ptr<grpc::Channel> channel;
    const std::shared_ptr<Line> line;
};
} // namespace vexa::network
