#pragma once

#include "vexa/core/EntityDescription.h"

#include <optional>

namespace vexa::network
{
/** An election that we have started, collecting the members that offer to lead until its deadline.

    Only the best offer counts, so it keeps that one alone, and by its hash: any program can answer as often as it
    likes, each time with a description as large as peers take in, which the table of peers holds within its bound.
*/
struct PendingElection
{
    PendingElection (const Group& groupToLead, std::chrono::milliseconds timeout)
        : group (groupToLead),
          deadline (std::chrono::steady_clock::now() + timeout)
    {}

    /** Keeps the greatest. */
    void addCandidate (std::uint64_t candidate)
    {
        if (! bestCandidate.has_value() || candidate > *bestCandidate)
            bestCandidate = candidate;
    }

    Group group;
    // By the steady clock, which no time service sets back.
    std::chrono::steady_clock::time_point deadline;
    std::optional<std::uint64_t> bestCandidate;
};
} // namespace vexa::network
