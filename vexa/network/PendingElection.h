#pragma once

#include "vexa/core/EntityDescription.h"

#include <optional>

namespace vexa::network
{
/** An election that we have started, collecting the members that offer to lead until its deadline.

    Only the best offer counts, so it keeps that one alone: any program can answer as often as it likes, each time
    with a description as large as peers take in.
*/
struct PendingElection
{
    PendingElection (const Group& groupToLead, std::chrono::milliseconds timeout)
        : group (groupToLead),
          deadline (getCurrentTimestamp() + timeout)
    {}

    /** Keeps the first of those with the greatest hash. */
    void addCandidate (const EntityDescription& candidate)
    {
        if (! bestCandidate.has_value() || candidate.uuidHash > bestCandidate->uuidHash)
            bestCandidate = candidate;
    }

    Group group;
    Timestamp deadline;
    std::optional<EntityDescription> bestCandidate;
};
} // namespace vexa::network
