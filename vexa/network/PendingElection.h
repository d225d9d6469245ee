#pragma once

#include "vexa/core/EntityDescription.h"

#include <algorithm>

namespace vexa::network
{
/** An election that we have started, collecting the members that offer to lead until its deadline. */
struct PendingElection
{
    PendingElection (const Group& groupToLead, std::chrono::milliseconds timeout)
        : group (groupToLead),
          deadline (getCurrentTimestamp() + timeout)
    {}

    /** The first of those with the greatest hash, or null. */
    const EntityDescription* getBestCandidate() const
    {
        return candidates.empty() ? nullptr : &*std::ranges::max_element (candidates, {}, &Identity::uuidHash);
    }

    Group group;
    Timestamp deadline;
    std::vector<EntityDescription> candidates;
};
} // namespace vexa::network
