#include "vexa/links/remote/rpc/CallOrder.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <charconv>

namespace vexa::network
{
namespace
{
// A call that the server could not parse, for one, never shows up.
constexpr int patienceInPolls = 20;

// Longer than a call may be under way. A caller's burst lasts while any of its calls does, so one that stalls with
// calls under way goes on with that burst as it wakes; had we forgotten where it stood, its next call would wait out
// the patience above for calls that came long ago.
constexpr int pollsBeforeAQuietBurstIsForgotten = 100;
} // namespace

struct CallSequence::Burst
{
    const std::string name = juce::Uuid().toString().toStdString();
    std::uint64_t nextNumber = 0;
};

CallSequence::Place CallSequence::takeNextPlace()
{
    const std::scoped_lock lock (mutex);
    auto burst = currentBurst.lock();

    if (burst == nullptr)
        currentBurst = burst = std::make_shared<Burst>();

    return { burst->name + ":" + std::to_string (burst->nextNumber++), burst };
}

//==============================================================================
void CallSorter::admit (std::string_view place, Call call)
{
    const auto colon = place.find (':');
    std::uint64_t number = 0;

    if (colon == place.npos || std::from_chars (place.begin() + colon + 1, place.end(), number).ec != std::errc())
        return call (false);

    auto& burst = bursts[std::string (place.substr (0, colon))];
    burst.earlyCalls.emplace (number, std::move (call));
    makeDueCalls (burst);
}

void CallSorter::pollFinished()
{
    for (auto& [name, burst] : bursts)
    {
        if (++burst.pollsWithoutProgress >= patienceInPolls && ! burst.earlyCalls.empty())
        {
            burst.nextNumber = burst.earlyCalls.begin()->first;
            makeDueCalls (burst);
        }
    }

    std::erase_if (bursts,
                   [] (const auto& entry)
                   {
                       const auto& burst = entry.second;
                       return burst.earlyCalls.empty()
                              && burst.pollsWithoutProgress >= pollsBeforeAQuietBurstIsForgotten;
                   });
}

void CallSorter::cancelAll()
{
    for (const auto& [name, burst] : bursts)
        for (const auto& [number, call] : burst.earlyCalls)
            call (true);

    bursts.clear();
}

void CallSorter::makeDueCalls (Burst& burst)
{
    while (! burst.earlyCalls.empty() && burst.earlyCalls.begin()->first <= burst.nextNumber)
    {
        const auto due = burst.earlyCalls.extract (burst.earlyCalls.begin());
        burst.nextNumber = std::max (burst.nextNumber, due.key() + 1);
        burst.pollsWithoutProgress = 0;
        due.mapped() (false);
    }
}
} // namespace vexa::network
