#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

// gRPC lets unary calls overtake each other, which would end a gesture before it began or leave an old value standing.
// Waiting for each answer would allow only one call for every poll of the peer. So a call carries its place in line as
// metadata, and the server sorts by that. Peers that know nothing of this are understood, and understand us.

namespace vexa::network
{
inline constexpr auto callPlaceKey = "vexa-call-place";

/** Numbers the calls to one server. Any thread but the audio thread. */
class CallSequence
{
public:
    struct Place
    {
        /** "<burst>:<number from 0>". A burst is a run of calls that overlap in time. */
        std::string text;

        /** To be kept until the call is over. */
        std::shared_ptr<const void> burst;
    };

    Place takeNextPlace();

private:
    struct Burst;

    std::mutex mutex;
    std::weak_ptr<Burst> currentBurst;
};

/** Holds back the calls that have reached one server ahead of their turn. One thread at a time. */
class CallSorter
{
public:
    using Call = std::function<void (bool cancelled)>;

    /** Makes the call now if it is due or has no place, and then those that were waiting for it. */
    void admit (std::string_view place, Call call);

    /** Call this after each poll. It gives up on calls that are long overdue, and forgets the bursts that have been
        quiet for longer than a call may be under way. */
    void pollFinished();

    void cancelAll();

private:
    struct Burst
    {
        std::uint64_t nextNumber = 0;
        std::multimap<std::uint64_t, Call> earlyCalls;
        int pollsWithoutProgress = 0;
    };

    static void makeDueCalls (Burst& burst);

    std::map<std::string, Burst> bursts;
};
} // namespace vexa::network
