#include "vexa/links/remote/rpc/OutgoingCalls.h"

#include "vexa/links/remote/rpc/EndpointService.h"

#include <google/protobuf/empty.pb.h>
#include <grpcpp/channel.h>
#include <grpcpp/client_context.h>
#include <grpcpp/support/async_unary_call.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace vexa::network
{
namespace
{
// Enough for a peer that polls every 100 ms to keep up with a thousand calls a second.
constexpr int maxCallsUnderWay = 256;

// A megabyte or so of notifications. Calls with keys and gestures take few places while the peer lags.
constexpr std::size_t maxCallsWaiting = 512;

struct GestureEdge
{
    std::string parameterId;
    ParameterGestureHint hint;
};
} // namespace

class OutgoingCalls::Line final : public std::enable_shared_from_this<Line>
{
public:
    Line (CompletionQueueWithHandlerThread& thread,
          std::shared_ptr<grpc::Channel> peerChannel,
          std::shared_ptr<CallSequence> sharedSequence,
          std::string nameOfLink)
        : clientQueue (thread),
          channel (std::move (peerChannel)),
          numbersWhenMade (sharedSequence != nullptr),
          sequence (numbersWhenMade ? std::move (sharedSequence) : std::make_shared<CallSequence>()),
          linkName (std::move (nameOfLink))
    {}

    void add (std::string key,
              Starter start,
              Starter startAgain,
              const void* maker,
              bool alone,
              std::optional<GestureEdge> gesture = {})
    {
        const std::scoped_lock lock (mutex);

        if (stopped)
            return;

        Call call { nextSerial++,
                    numbersWhenMade ? "" : std::move (key),
                    namingTheLink (start),
                    {},
                    namingTheLink (startAgain),
                    maker,
                    alone };

        if (numbersWhenMade)
            call.place = sequence->takeNextPlace();
        else
            call.gesture = std::move (gesture);

        if (! call.key.empty())
        {
            if (isBehind())
                std::erase_if (waiting, [&] (const auto& each) { return each.key == call.key; });

            newestByKey.insert_or_assign (call.key, call);
        }

        if (! givesWayToTheEdgeThatWaits (call))
            waiting.push_back (std::move (call));

        dropTheOldestOfWhatNothingReplaces();
        startWhatMayLeave();
    }

    std::function<void()> holdUntilLetThrough()
    {
        const std::scoped_lock lock (mutex);
        held = true;
        return [line = shared_from_this()] { line->letThrough(); };
    }

    void close()
    {
        std::deque<Afterwards> due;

        {
            const std::scoped_lock lock (mutex);
            newestByKey.clear();
            newestEnds.clear();
            due = std::exchange (afterwards, {});
        }

        callBack (due);
    }

    void stop()
    {
        std::deque<Afterwards> due;

        {
            const std::scoped_lock lock (mutex);
            stopped = true;
            waiting.clear();

            // Those that have not left yet would, over a connection that comes back.
            for (const auto& [start, call] : underWay)
                call.context->TryCancel();

            newestByKey.clear();
            newestEnds.clear();
            due = takeWhatIsDue();
        }

        callBack (due);
    }

    void forget (const void* maker)
    {
        const std::scoped_lock lock (mutex);
        std::erase_if (newestByKey, [maker] (const auto& entry) { return entry.second.maker == maker; });
        std::erase_if (waiting, [maker] (const auto& call) { return call.madeAgain && call.maker == maker; });
    }

    OutgoingCalls::CallsWithKey callsWithKey (const std::string& key)
    {
        const std::scoped_lock lock (mutex);
        OutgoingCalls::CallsWithKey calls;

        const auto count = [&] (const auto& call)
        {
            if (call.key == key)
            {
                ++calls.number;
                calls.anyMadeAgain = calls.anyMadeAgain || call.madeAgain;
            }
        };

        std::ranges::for_each (waiting, count);

        for (const auto& [start, call] : underWay)
            count (call);

        if (const auto answered = answeredNotYetRead.find (key); answered != answeredNotYetRead.end())
            calls.answeredNotYetRead = answered->second;

        return calls;
    }

    void answersRead()
    {
        const std::scoped_lock lock (mutex);
        countsAnswersNotYetRead = true;
        answeredNotYetRead.clear();
    }

    void afterCallsMadeSoFar (std::function<void()> callback)
    {
        std::deque<Afterwards> due;

        {
            const std::scoped_lock lock (mutex);
            afterwards.push_back ({ nextSerial, std::move (callback) });
            due = takeWhatIsDue();
        }

        callBack (due);
    }

private:
    struct Call
    {
        std::uint64_t serial;
        std::string key;
        Starter start;
        std::optional<CallSequence::Place> place {};
        Starter startAgain {};
        const void* maker = nullptr;
        bool alone = false;
        bool madeAgain = false;
        std::optional<GestureEdge> gesture {};
    };

    struct UnderWay
    {
        std::string key;
        std::uint64_t serial;
        bool madeAgain;

        // Valid until the call ends, which it does under the lock.
        grpc::ClientContext* context;
    };

    /** Due once every call made before it has left the line. */
    struct Afterwards
    {
        std::uint64_t serial;
        std::function<void()> callback;
    };

    /** Of the gestures on one parameter, which the peer has to be told have ended. */
    struct NewestEnd
    {
        Call call;
        bool followedByABeginThatLeft = false;
    };

    enum class Peer
    {
        notYetHeardFrom,
        answering,
        lagging
    };

    Starter namingTheLink (Starter start) const
    {
        if (linkName.empty() || start == nullptr)
            return start;

        return [start = std::move (start), name = linkName] (auto& context, auto& queue)
        {
            context.AddMetadata (linkKey, name);
            return start (context, queue);
        };
    }

    void letThrough()
    {
        std::deque<Afterwards> due;

        {
            const std::scoped_lock lock (mutex);
            held = false;
            startWhatMayLeave();
            due = takeWhatIsDue();
        }

        callBack (due);
    }

    bool isBehind() const
    {
        return held || peer == Peer::lagging || (int) underWay.size() >= maxCallsUnderWay
               || waiting.size() >= maxCallsWaiting;
    }

    // An end goes with the begin that waits, since the values between the two have keys and the newest of them still
    // arrives, unless the peer could then end inside an earlier gesture. An edge like the one that waits adds nothing,
    // since the peer ignores a begin inside a gesture and an end outside one.
    bool givesWayToTheEdgeThatWaits (const Call& call)
    {
        if (! call.gesture.has_value())
            return false;

        const auto& [parameterId, hint] = *call.gesture;
        const auto newestEdge = newestEdgeThatWaits (parameterId);

        if (isBehind() && newestEdge != waiting.rend())
        {
            if (newestEdge->gesture->hint == hint)
                return true;

            if (hint == ParameterGestureHint::endOfGesture)
            {
                waiting.erase (std::next (newestEdge).base());

                if (! peerMayEndInside (parameterId))
                    return true;
            }
        }

        if (hint == ParameterGestureHint::endOfGesture)
            newestEnds.insert_or_assign (parameterId, NewestEnd { call });

        return false;
    }

    std::deque<Call>::reverse_iterator newestEdgeThatWaits (const std::string& parameterId)
    {
        return std::find_if (waiting.rbegin(), waiting.rend(),
                             [&] (const auto& each)
                             { return each.gesture.has_value() && each.gesture->parameterId == parameterId; });
    }

    // Once what waits has arrived: so it may if the newest edge that waits is a begin or, with none waiting, if a begin
    // has left since the newest end, or no end has been made.
    bool peerMayEndInside (const std::string& parameterId)
    {
        if (const auto edge = newestEdgeThatWaits (parameterId); edge != waiting.rend())
            return edge->gesture->hint == ParameterGestureHint::startOfGesture;

        const auto end = newestEnds.find (parameterId);
        return end == newestEnds.end() || end->second.followedByABeginThatLeft;
    }

    void dropTheOldestOfWhatNothingReplaces()
    {
        if (numbersWhenMade)
            return;

        for (auto call = waiting.begin(); waiting.size() > maxCallsWaiting && call != waiting.end();)
        {
            if (call->key.empty() && ! call->gesture.has_value())
                call = waiting.erase (call);
            else
                ++call;
        }
    }

    bool mayStart (const Call& call) const
    {
        if (held)
            return false;

        if (underWay.empty())
            return true;

        // A peer may answer late and be there all the same.
        return peer != Peer::lagging && ! call.alone && ! aloneUnderWay.has_value()
               && (int) underWay.size() < maxCallsUnderWay && isConnected();
    }

    bool isConnected() const { return channel->GetState (false) == GRPC_CHANNEL_READY; }

    void startWhatMayLeave()
    {
        while (! waiting.empty() && mayStart (waiting.front()))
        {
            auto call = std::move (waiting.front());
            waiting.pop_front();

            auto place = call.place.has_value() ? std::move (*call.place) : sequence->takeNextPlace();
            const auto start = nextStart++;
            const auto connecting = ! isConnected();
            const auto started = clientQueue.startCall (std::move (place), marked (call),
                                                        [line = shared_from_this(), start] (bool answered)
                                                        { line->callEnded (start, answered); });

            if (! started)
            {
                waiting.clear();
                return;
            }

            underWay.emplace (start, UnderWay { call.key, call.serial, call.madeAgain, started });

            if (connecting || call.alone)
                aloneUnderWay = start;

            if (call.gesture.has_value() && call.gesture->hint == ParameterGestureHint::startOfGesture)
                if (const auto end = newestEnds.find (call.gesture->parameterId);
                    end != newestEnds.end() && end->second.call.serial < call.serial)
                    end->second.followedByABeginThatLeft = true;
        }
    }

    // The same mark each time the call is made, so that the peer can tell that it is one that it may have taken.
    Starter marked (const Call& call) const
    {
        return [start = call.start, mark = lineName + ":" + std::to_string (call.serial)] (auto& context, auto& queue)
        {
            context.AddMetadata (callMarkKey, mark);
            return start (context, queue);
        };
    }

    void callEnded (std::uint64_t start, bool answered) { callBack (endCall (start, answered)); }

    std::deque<Afterwards> endCall (std::uint64_t start, bool answered)
    {
        const std::scoped_lock lock (mutex);
        const auto [key, serial, madeAgain, context] = underWay.extract (start).mapped();
        peer = answered ? Peer::answering : Peer::lagging;

        if (aloneUnderWay == start)
            aloneUnderWay.reset();

        if (answered)
        {
            if (countsAnswersNotYetRead && ! key.empty())
                ++answeredNotYetRead[key];

            // The peer holds that value now, or one that it has set itself since.
            if (const auto newest = newestByKey.find (key);
                newest != newestByKey.end() && newest->second.serial == serial)
                newestByKey.erase (newest);
        }
        else
        {
            keepOnlyTheNewestOfEachKey();
            makeNewestCallsAgain();
            makeTheEndOfAGestureAgain (serial);
        }

        startWhatMayLeave();
        return takeWhatIsDue();
    }

    // What a call that gives way in add() leaves due waits for the next end, which is never far off.
    std::deque<Afterwards> takeWhatIsDue()
    {
        if (afterwards.empty())
            return {};

        auto oldest = nextSerial;

        for (const auto& call : waiting)
            if (! call.madeAgain)
                oldest = std::min (oldest, call.serial);

        for (const auto& [start, call] : underWay)
            if (! call.madeAgain)
                oldest = std::min (oldest, call.serial);

        std::deque<Afterwards> due;

        while (! afterwards.empty() && afterwards.front().serial <= oldest)
        {
            due.push_back (std::move (afterwards.front()));
            afterwards.pop_front();
        }

        return due;
    }

    static void callBack (const std::deque<Afterwards>& due)
    {
        for (const auto& each : due)
            each.callback();
    }

    void keepOnlyTheNewestOfEachKey()
    {
        std::set<std::string> later;

        for (auto call = waiting.rbegin(); call != waiting.rend();)
        {
            if (call->key.empty() || later.insert (call->key).second)
                ++call;
            else
                call = std::make_reverse_iterator (waiting.erase (std::next (call).base()));
        }
    }

    // A key whose call waits has nothing older to make again.
    void makeNewestCallsAgain()
    {
        std::vector<Call> again;

        for (const auto& [key, call] : newestByKey)
            if (std::ranges::none_of (waiting, [&] (const auto& each) { return each.key == key; }))
                again.push_back (toMakeAgain (call));

        std::ranges::sort (again, {}, &Call::serial);
        waiting.insert (waiting.end(), again.begin(), again.end());
    }

    static Call toMakeAgain (Call call)
    {
        if (call.startAgain != nullptr)
            call.start = call.startAgain;

        call.madeAgain = true;
        return call;
    }

    // Ahead of the calls that wait, all of which came after it. Once a later gesture has begun, its own end will do.
    void makeTheEndOfAGestureAgain (std::uint64_t serial)
    {
        for (const auto& [parameterId, end] : newestEnds)
            if (end.call.serial == serial && ! end.followedByABeginThatLeft)
                waiting.push_front (end.call);
    }

    CompletionQueueWithHandlerThread& clientQueue;
    const std::shared_ptr<grpc::Channel> channel;

    // Across channels, only the peer's sorting keeps the order, and it would wait for a call that was replaced.
    const bool numbersWhenMade;
    const std::shared_ptr<CallSequence> sequence;
    const std::string linkName;
    const std::string lineName = juce::Uuid().toString().toStdString();

    std::mutex mutex;
    std::deque<Call> waiting;

    // The newest call of each key, until the peer answers it.
    std::map<std::string, Call> newestByKey;
    std::map<std::string, NewestEnd> newestEnds;
    std::uint64_t nextSerial = 0;

    // By the order in which they started; a call made again keeps its serial.
    std::map<std::uint64_t, UnderWay> underWay;
    std::uint64_t nextStart = 0;

    // The call under way beside which none starts, lest a peer that applies calls as they arrive take it after those
    // made later: one that was to go alone (see add()), or one that started before the channel was ready, which gRPC
    // starts once it is in no particular order with those started since.
    std::optional<std::uint64_t> aloneUnderWay;

    std::deque<Afterwards> afterwards;
    Peer peer = Peer::notYetHeardFrom;
    bool held = false;
    bool stopped = false;

    bool countsAnswersNotYetRead = false;
    std::map<std::string, int> answeredNotYetRead;
};

//==============================================================================
OutgoingCalls::OutgoingCalls (std::shared_ptr<grpc::Channel> peerChannel,
                              std::shared_ptr<CallSequence> sharedSequence,
                              std::string linkName)
    : channel (std::move (peerChannel)),
      line (std::make_shared<Line> (*clientQueue, channel, std::move (sharedSequence), std::move (linkName)))
{}

OutgoingCalls::~OutgoingCalls()
{
    line->close();
}

void OutgoingCalls::add (std::string key, Starter start, Starter startAgain, const void* maker, bool alone)
{
    line->add (std::move (key), std::move (start), std::move (startAgain), maker, alone);
}

std::function<void()> OutgoingCalls::holdUntilLetThrough()
{
    return line->holdUntilLetThrough();
}

void OutgoingCalls::stop()
{
    line->stop();
}

void OutgoingCalls::forget (const void* maker)
{
    line->forget (maker);
}

void OutgoingCalls::addGesture (std::string parameterId, ParameterGestureHint hint, Starter start)
{
    line->add ({}, std::move (start), {}, nullptr, false, GestureEdge { std::move (parameterId), hint });
}

OutgoingCalls::CallsWithKey OutgoingCalls::callsWithKey (const std::string& key) const
{
    return line->callsWithKey (key);
}

void OutgoingCalls::answersRead()
{
    line->answersRead();
}

void OutgoingCalls::afterCallsMadeSoFar (std::function<void()> callback)
{
    line->afterCallsMadeSoFar (std::move (callback));
}
} // namespace vexa::network
