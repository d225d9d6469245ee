#include "vexa/network/NetworkServiceDiscovery.h"
#include "vexa/network/NetworkServiceManager.h"

#include <algorithm>

namespace vexa::network
{
namespace
{
/** Any program can time a result or a claim so far ahead that no genuine election could ever follow it. */
bool isTimedTooFarAhead (Timestamp electionTime)
{
    return electionTime > DiscoveryClock::now() + NetworkServiceManager::mostTrustedLead;
}
} // namespace

void NetworkServiceManager::joinGroup (const Group& group)
{
    ifRunning (
        [&] (NetworkServiceDiscovery& running)
        {
            {
                // Held from here, or the timer could index the membership first and report the group as a peer's.
                const juce::ScopedLock lock (tablesLock);
                bool isJoined = false;

                {
                    const juce::ScopedWriteLock writeLock (descriptionLock);
                    isJoined = changeOwnDescriptionWithinBound ([&] (EntityDescription& own)
                                                                { own.groups[group.uuidHash] = group; });
                }

                if (! isJoined)
                    return reportChangeBeyondBound ("joining group " + group.uuid);

                addKnownGroup (group);
                forgetLeadershipsThatWeDoNotClaim();
                rebuildGroupIndex();
            }

            running.sendJoin (group);
            callListeners (&Listener::entityJoinedGroup, getOwnDescription(), group);
        });
}

void NetworkServiceManager::leaveGroup (const Group& group)
{
    ifRunning (
        [&] (NetworkServiceDiscovery& running)
        {
            bool wasLeader = false;

            {
                const juce::ScopedWriteLock lock (descriptionLock);

                if (ownDescription.groups.erase (group.uuidHash) == 0)
                    return;

                wasLeader = ownDescription.leaderships.erase (group.uuidHash) > 0;
            }

            forgetLeadershipsThatWeDoNotClaim();
            rebuildGroupIndex();
            announceLeaving (group, wasLeader, running);
        });
}

void NetworkServiceManager::leaveAllGroups()
{
    ifRunning (
        [this] (NetworkServiceDiscovery& running)
        {
            decltype (ownDescription.groups) groups;
            decltype (ownDescription.leaderships) leaderships;

            {
                const juce::ScopedWriteLock lock (descriptionLock);
                groups.swap (ownDescription.groups);
                leaderships.swap (ownDescription.leaderships);
            }

            forgetLeadershipsThatWeDoNotClaim();
            rebuildGroupIndex();

            for (const auto& [hash, group] : groups)
                announceLeaving (group, leaderships.contains (hash), running);
        });
}

void NetworkServiceManager::announceLeaving (const Group& group, bool wasLeader, NetworkServiceDiscovery& running)
{
    running.sendLeave (group, wasLeader);
    callListeners (&Listener::entityLeftGroup, getOwnDescription(), group);
}

//==============================================================================
void NetworkServiceManager::setGroupProperty (const Identity& group,
                                              std::string_view name,
                                              const juce::var& value,
                                              bool announce)
{
    const auto edited = editOwnGroup (group, "setting property " + std::string (name) + " of group " + group.uuid,
                                      [&] (Group& own) { own.setProperty (name, toValueVariant (value)); });

    if (edited.has_value() && announce)
    {
        announceChange();
        callListeners (&Listener::groupPropertyChanged, *edited, name, value);
    }
}

void NetworkServiceManager::removeGroupProperty (const Identity& group, std::string_view name, bool announce)
{
    const auto edited = editOwnGroup (group, "removing property " + std::string (name) + " of group " + group.uuid,
                                      [&] (Group& own) { own.removeProperty (name); });

    if (edited.has_value() && announce)
    {
        announceChange();
        callListeners (&Listener::groupPropertyRemoved, *edited, name);
    }
}

// Returns the group as it is afterwards, or nothing if we are not a member or the change is refused, which is reported.
std::optional<Group> NetworkServiceManager::editOwnGroup (const Identity& group,
                                                          const std::string& change,
                                                          const std::function<void (Group&)>& edit)
{
    const juce::ScopedLock lock (tablesLock);
    std::optional<Group> edited;

    {
        const juce::ScopedWriteLock writeLock (descriptionLock);

        if (! ownDescription.groups.contains (group.uuidHash))
            return std::nullopt;

        if (changeOwnDescriptionWithinBound ([&] (EntityDescription& own) { edit (own.groups.at (group.uuidHash)); }))
            edited = ownDescription.groups.at (group.uuidHash);
    }

    if (! edited.has_value())
    {
        reportChangeBeyondBound (change);
        return std::nullopt;
    }

    knownGroups[edited->uuidHash] = *edited;
    rebuildGroupIndex();
    return edited;
}

//==============================================================================
bool NetworkServiceManager::isMemberOfGroup (const Identity& group) const
{
    const juce::ScopedReadLock lock (descriptionLock);
    return ownDescription.isMemberOf (group);
}

std::vector<Group> NetworkServiceManager::getKnownGroups() const
{
    return getKnownGroupsWhere ([] (const Group&) { return true; });
}

std::optional<Group> NetworkServiceManager::findGroupByName (std::string_view name) const
{
    const auto found = getKnownGroupsWhere (
        [name] (const Group& group)
        {
            // A peer can publish a name that is not a text, and getName() would throw.
            const auto* property = findProperty (group.properties, Group::nameProperty);
            return (property == nullptr || std::holds_alternative<std::string> (*property)) && group.getName() == name;
        });

    return found.empty() ? std::nullopt : std::optional (found.front());
}

std::optional<Group> NetworkServiceManager::findGroupByHash (const HashedString& uuid) const
{
    const auto found = getKnownGroupsWhere ([&] (const Group& group) { return group.uuidHash == uuid.hash; });
    return found.empty() ? std::nullopt : std::optional (found.front());
}

std::vector<Group> NetworkServiceManager::getGroupsOfEntity (const Identity& entity) const
{
    return getKnownGroupsWhere ([&] (const Group& group)
                                { return std::ranges::count (getMemberHashes (group.uuidHash), entity.uuidHash) > 0; });
}

std::vector<EntityDescription> NetworkServiceManager::getGroupMembers (const Identity& group) const
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<EntityDescription> members;

    // A restored state can name members that it does not describe.
    for (const auto hash : getMemberHashes (group.uuidHash))
        if (auto member = findEntityByHash (hash))
            members.push_back (std::move (*member));

    return members;
}

EntityDescription NetworkServiceManager::getGroupLeader (const Identity& group) const
{
    const juce::ScopedLock lock (tablesLock);

    if (const auto hash = findLeaderHash (group.uuidHash))
        if (auto leader = findEntityByHash (*hash))
            return std::move (*leader);

    return EntityDescription::nobody();
}

std::vector<Group> NetworkServiceManager::getKnownGroupsWhere (const std::function<bool (const Group&)>& isWanted) const
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<Group> groups;

    for (const auto& [hash, group] : knownGroups)
        if (isWanted (group))
            groups.push_back (group);

    return groups;
}

std::vector<NetworkServiceManager::Hash> NetworkServiceManager::getMemberHashes (Hash group) const
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<Hash> members;

    for (auto [entry, end] = groupIndex.equal_range (group); entry != end; ++entry)
        members.push_back (entry->second);

    return members;
}

std::optional<NetworkServiceManager::Hash> NetworkServiceManager::findLeaderHash (Hash group) const
{
    const juce::ScopedLock lock (tablesLock);
    const auto entry = leadershipTable.find (group);
    return entry != leadershipTable.end() ? std::optional (entry->second.leader) : std::nullopt;
}

NetworkServiceManager::Membership NetworkServiceManager::findMembership (Hash entity, Hash group) const
{
    const juce::ScopedLock lock (tablesLock);

    if (entity == ownDescription.uuidHash)
    {
        const juce::ScopedReadLock readLock (descriptionLock);
        return ownDescription.groups.contains (group) ? Membership::member : Membership::notMember;
    }

    if (! knownEntities.contains (entity))
        return Membership::unknown;

    // As the index has it, which a restored state fills before the descriptions do.
    const auto [first, end] = groupIndex.equal_range (group);
    return std::any_of (first, end, [entity] (const auto& entry) { return entry.second == entity; })
               ? Membership::member
               : Membership::notMember;
}

//==============================================================================
void NetworkServiceManager::rebuildGroupIndex()
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<Group> addedGroups;
    groupIndex.clear();
    isIndexBuilt = true;

    for (const auto& [hash, peer] : knownEntities)
    {
        indexEntity (peer, addedGroups);
        forgetLeadershipsOutsideGroups (hash);
    }

    {
        const juce::ScopedReadLock readLock (descriptionLock);
        indexEntity (ownDescription, addedGroups);
    }

    for (auto entry = knownGroups.begin(); entry != knownGroups.end();)
        entry = groupIndex.contains (entry->first) ? std::next (entry) : forgetGroup (entry);

    // Only now, so that a listener finds the index whole, and may join the group.
    for (const auto& group : addedGroups)
        callListeners (&Listener::groupAdded, group);

    for (const auto& group : getKnownGroupsWhere (std::bind_front (&NetworkServiceManager::needsElection, this)))
        startElection (group);
}

// Leaves the index, the known groups and the elections as a rebuild would, at the cost of the peer's own entries.
void NetworkServiceManager::reindexPeer (const EntityDescription& peer, const std::map<Hash, Group>& groupsBefore)
{
    const juce::ScopedLock lock (tablesLock);

    // A restored index keeps the saved order, and what the saved state left unexplained, until it is first rebuilt.
    if (! isIndexBuilt)
        return rebuildGroupIndex();

    eraseFromIndex (peer.uuidHash, groupsBefore);

    std::vector<Group> addedGroups;
    indexEntity (peer, addedGroups);
    forgetGroupsWithoutMembers (groupsBefore);
    forgetLeadershipsOutsideGroups (peer.uuidHash);

    for (const auto& group : addedGroups)
        callListeners (&Listener::groupAdded, group);

    startDueElections();
}

// The same for a peer that has gone.
void NetworkServiceManager::unindexPeer (const EntityDescription& departed)
{
    const juce::ScopedLock lock (tablesLock);

    if (! isIndexBuilt)
        return rebuildGroupIndex();

    eraseFromIndex (departed.uuidHash, departed.groups);
    forgetGroupsWithoutMembers (departed.groups);
    startDueElections();
}

void NetworkServiceManager::eraseFromIndex (Hash member, const std::map<Hash, Group>& groups)
{
    for (const auto& [hash, group] : groups)
    {
        const auto [first, end] = groupIndex.equal_range (hash);

        if (const auto entry = std::find_if (first, end, [&] (const auto& entry) { return entry.second == member; });
            entry != end)
            groupIndex.erase (entry);
    }
}

// A group is forgotten with its last member.
void NetworkServiceManager::forgetGroupsWithoutMembers (const std::map<Hash, Group>& groups)
{
    for (const auto& [hash, group] : groups)
        if (const auto known = knownGroups.find (hash); known != knownGroups.end() && ! groupIndex.contains (hash))
            forgetGroup (known);
}

void NetworkServiceManager::indexEntity (const EntityDescription& entity, std::vector<Group>& addedGroups)
{
    const auto isOwn = entity == ownDescription;

    for (const auto& [hash, group] : entity.groups)
    {
        if (addKnownGroup (group))
            addedGroups.push_back (group);

        // A group's peers in ascending order, then the own entity. A rebuild always appends, so it searches nothing.
        auto place = groupIndex.upper_bound (hash);

        for (auto previous = place; ! isOwn && previous != groupIndex.begin() && (--previous)->first == hash;)
        {
            if (previous->second != ownDescription.uuidHash && previous->second < entity.uuidHash)
                break;

            place = previous;
        }

        groupIndex.emplace_hint (place, hash, entity.uuidHash);
    }

    recordClaimedLeaderships (entity);
}

// A leader is a member, and what anyone claims of another group would be kept for good.
void NetworkServiceManager::recordClaimedLeaderships (const EntityDescription& entity)
{
    for (const auto& [hash, leadership] : entity.leaderships)
        if (entity.groups.contains (hash))
            recordClaim (hash, { entity.uuidHash, leadership.electionTime });
}

// Of a claim and a result the later holds.
void NetworkServiceManager::recordClaim (Hash group, RecordedLeader claim)
{
    if (isTimedTooFarAhead (claim.electionTime))
        return;

    if (const auto recorded = leadershipTable.find (group);
        recorded == leadershipTable.end() || recorded->second.electionTime < claim.electionTime)
    {
        recordLeader (group, claim);
        giveWay (group, claim.leader);
    }
}

// The latest that the members of a group claim, as a rebuild would find it once a later record has gone.
void NetworkServiceManager::recordLatestClaimOfMembers (Hash group)
{
    std::optional<RecordedLeader> latest;

    {
        const juce::ScopedReadLock readLock (descriptionLock);
        const auto [first, end] = groupIndex.equal_range (group);

        for (auto entry = first; entry != end; ++entry)
        {
            const auto known = knownEntities.find (entry->second);
            const auto* member = entry->second == ownDescription.uuidHash ? &ownDescription
                                 : known != knownEntities.end()           ? &known->second
                                                                          : nullptr;

            if (member == nullptr || ! member->groups.contains (group))
                continue;

            if (const auto claimed = member->leaderships.find (group);
                claimed != member->leaderships.end() && ! isTimedTooFarAhead (claimed->second.electionTime)
                && (! latest.has_value() || latest->electionTime < claimed->second.electionTime))
                latest = { member->uuidHash, claimed->second.electionTime };
        }
    }

    if (latest.has_value())
        recordClaim (group, *latest);
}

// With the groups of each leader beside, so that a leader that goes costs what it leads.
void NetworkServiceManager::recordLeader (Hash group, RecordedLeader recorded)
{
    if (const auto [entry, isNew] = leadershipTable.try_emplace (group, recorded); ! isNew)
    {
        groupsByLeader.erase ({ entry->second.leader, group });
        entry->second = recorded;
    }

    groupsByLeader.insert ({ recorded.leader, group });
}

// What the table says we lead, our pings claim. A record of us for a group that we are not in, or have left, would
// otherwise hold once we join it, with nobody claiming it and no election to find a leader.
void NetworkServiceManager::forgetLeadershipsThatWeDoNotClaim()
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<Hash> unclaimed;

    {
        const juce::ScopedReadLock readLock (descriptionLock);

        for (auto led = groupsByLeader.lower_bound ({ ownDescription.uuidHash, 0 });
             led != groupsByLeader.end() && led->first == ownDescription.uuidHash; ++led)
            if (! ownDescription.leaderships.contains (led->second))
                unclaimed.push_back (led->second);
    }

    for (const auto group : unclaimed)
        forgetLeader (group);
}

// What the members claim takes the place of the record.
void NetworkServiceManager::forgetLeader (Hash group)
{
    if (const auto recorded = leadershipTable.find (group); recorded != leadershipTable.end())
    {
        groupsByLeader.erase ({ recorded->second.leader, group });
        leadershipTable.erase (recorded);
        recordLatestClaimOfMembers (group);
    }
}

// A leader that has left a group leads it no longer.
void NetworkServiceManager::forgetLeadershipsOutsideGroups (Hash leader)
{
    std::vector<Hash> left;

    for (auto led = groupsByLeader.lower_bound ({ leader, 0 }); led != groupsByLeader.end() && led->first == leader;
         ++led)
        if (findMembership (leader, led->second) == Membership::notMember)
            left.push_back (led->second);

    for (const auto group : left)
        forgetLeader (group);
}

std::map<NetworkServiceManager::Hash, Group>::iterator
NetworkServiceManager::forgetGroup (std::map<Hash, Group>::iterator known)
{
    forgetLeader (known->first);
    return knownGroups.erase (known);
}

bool NetworkServiceManager::addKnownGroup (const Group& group)
{
    const juce::ScopedLock lock (tablesLock);
    return knownGroups.try_emplace (group.uuidHash, group).second;
}

// Any change of peers can leave a group of ours with no leader among its known members: one that has gone, that has
// left it, or that nobody knows.
void NetworkServiceManager::startDueElections()
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<Group> due;

    {
        const juce::ScopedReadLock readLock (descriptionLock);

        for (const auto& [hash, ownGroup] : ownDescription.groups)
            if (const auto known = knownGroups.find (hash); known != knownGroups.end() && needsElection (known->second))
                due.push_back (known->second);
    }

    for (const auto& group : due)
        startElection (group);
}

// A member that took a result which its leader refused, or refused one that its leader took, would otherwise follow a
// leader that follows another for good.
void NetworkServiceManager::electWhereTheLeaderDoesNotClaim()
{
    const juce::ScopedLock lock (tablesLock);
    const auto recordedLongEnoughAgo = std::chrono::steady_clock::now() - longestWaitForAClaim;
    std::vector<Group> due;

    {
        const juce::ScopedReadLock readLock (descriptionLock);

        for (const auto& [hash, ownGroup] : ownDescription.groups)
            if (const auto recorded = leadershipTable.find (hash);
                recorded != leadershipTable.end() && recorded->second.recordedAt < recordedLongEnoughAgo
                && ! claimsToLead (recorded->second.leader, hash) && ! isElectionPending (hash))
                if (const auto known = knownGroups.find (hash); known != knownGroups.end())
                    due.push_back (known->second);
    }

    for (const auto& group : due)
        startElection (group);
}

// Once the clock is set back, what we claim would be skipped by a newcomer, which would then elect a leader of its own
// that we and the members who recorded our claim refuse.
void NetworkServiceManager::retimeOwnClaimsTooFarAhead()
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<Hash> tooFarAhead, retimed;

    {
        const juce::ScopedReadLock readLock (descriptionLock);

        for (const auto& [hash, leadership] : ownDescription.leaderships)
            if (isTimedTooFarAhead (leadership.electionTime))
                tooFarAhead.push_back (hash);
    }

    if (tooFarAhead.empty())
        return;

    const auto now = DiscoveryClock::now();

    {
        // We may have left a group meanwhile.
        const juce::ScopedWriteLock writeLock (descriptionLock);

        for (const auto group : tooFarAhead)
            if (const auto claimed = ownDescription.leaderships.find (group);
                claimed != ownDescription.leaderships.end())
            {
                claimed->second.electionTime = now;
                retimed.push_back (group);
            }
    }

    for (const auto group : retimed)
        recordLeader (group, { ownDescription.uuidHash, now });
}

// As we last heard it, within the group: we always claim what the table says we lead.
bool NetworkServiceManager::claimsToLead (Hash entity, Hash group) const
{
    const juce::ScopedLock lock (tablesLock);

    if (entity == ownDescription.uuidHash)
    {
        const juce::ScopedReadLock readLock (descriptionLock);
        return ownDescription.leaderships.contains (group);
    }

    const auto known = knownEntities.find (entity);
    return known != knownEntities.end() && known->second.leaderships.contains (group)
           && findMembership (entity, group) == Membership::member;
}

bool NetworkServiceManager::needsElection (const Group& group) const
{
    const auto leader = findLeaderHash (group.uuidHash);

    return (! leader.has_value() || findMembership (*leader, group.uuidHash) != Membership::member)
           && isMemberOfGroup (group) && ! isElectionPending (group.uuidHash);
}

//==============================================================================
// One at a time for each group that we are in, and for the copy that we know, which the peers that answer know too:
// beacons can then make us hold no more for elections than a second copy of our known groups.
void NetworkServiceManager::startElection (const Group& group)
{
    ifRunning (
        [&] (NetworkServiceDiscovery& running)
        {
            const juce::ScopedLock lock (tablesLock);
            const auto known = knownGroups.find (group.uuidHash);

            if (known == knownGroups.end() || ! isMemberOfGroup (group) || isElectionPending (group.uuidHash))
                return;

            pendingElections.emplace_back (known->second, electionTimeout);
            running.sendElect (known->second);
        });
}

bool NetworkServiceManager::isElectionPending (Hash group) const
{
    return std::ranges::any_of (pendingElections,
                                [group] (const auto& election) { return election.group.uuidHash == group; });
}

void NetworkServiceManager::answerElection (const EntityDescription& elector,
                                            const Group& group,
                                            NetworkServiceDiscovery& running)
{
    const juce::ScopedLock lock (tablesLock);
    const auto known = knownGroups.find (group.uuidHash);

    if (known != knownGroups.end() && known->second == group && isMemberOfGroup (group) && ownDescription > elector)
        running.sendCanDo (elector, group);
}

// What a candidate describes, the table of peers holds within its bound, and the election names it alone: any program
// can answer each election with ever new descriptions, as large as peers take in.
void NetworkServiceManager::addCandidate (const EntityDescription& candidate, const Group& group)
{
    const juce::ScopedLock lock (tablesLock);

    if (const auto election = std::ranges::find (pendingElections, group, &PendingElection::group);
        election != pendingElections.end())
    {
        addOrRefreshEntity (candidate);

        if (knownEntities.contains (candidate.uuidHash))
            election->addCandidate (candidate.uuidHash);
    }
}

void NetworkServiceManager::finishDueElections (NetworkServiceDiscovery& running)
{
    std::list<PendingElection> due;

    {
        const juce::ScopedLock lock (tablesLock);

        for (auto next = pendingElections.begin(); next != pendingElections.end();)
            if (const auto election = next++; election->deadline < std::chrono::steady_clock::now())
                due.splice (due.end(), pendingElections, election);
    }

    for (const auto& election : due)
        finishElection (election, running);
}

void NetworkServiceManager::finishElection (const PendingElection& election, NetworkServiceDiscovery& running)
{
    auto leader = getOwnDescription();

    // It may have gone, or left the group, since it answered.
    if (const auto best = election.bestCandidate; best.has_value())
        if (const auto known = findEntityByHash (*best);
            known.has_value() && *known > leader && known->isMemberOf (election.group))
            leader = *known;

    if (leader.isMemberOf (election.group))
    {
        const juce::ScopedLock lock (tablesLock);
        const auto now = DiscoveryClock::now();

        // Of two results the later holds, ours too, but only where a member that claims it stands behind it: a later
        // record of any other gives way to what the members claim. A member may have refused it, reading it earlier.
        const auto findLater = [&]
        {
            const auto recorded = leadershipTable.find (election.group.uuidHash);
            return recorded != leadershipTable.end() && recorded->second.electionTime > now ? recorded
                                                                                            : leadershipTable.end();
        };

        if (const auto later = findLater();
            later != leadershipTable.end() && ! claimsToLead (later->second.leader, election.group.uuidHash))
            forgetLeader (election.group.uuidHash);

        // A peer that claims the later one would not take ours.
        if (findLater() != leadershipTable.end())
            return;

        running.sendLeader (election.group, leader, now);
        setGroupLeader (leader, election.group, now);
    }
}

void NetworkServiceManager::acceptElectionResult (const EntityDescription& leader,
                                                  const Group& group,
                                                  Timestamp electionTime)
{
    const juce::ScopedLock lock (tablesLock);
    const auto recorded = leadershipTable.find (group.uuidHash);

    if (recorded != leadershipTable.end() && recorded->second.electionTime > electionTime)
        return;

    // An untrusted result leaves our own election for the group to go on.
    if (! isTrustedResult (leader.uuidHash, group.uuidHash, electionTime))
        return;

    if (const auto election = std::ranges::find (pendingElections, group, &PendingElection::group);
        election != pendingElections.end())
        pendingElections.erase (election);

    setGroupLeader (leader, group, electionTime);
}

// Any program can announce a result. One that names an entity not known to be in the group stands only where no member
// that we know leads it, until that entity's own pings claim the group; one that names an entity known not to be in
// it, us included, never stands.
bool NetworkServiceManager::isTrustedResult (Hash leader, Hash group, Timestamp electionTime) const
{
    if (isTimedTooFarAhead (electionTime))
        return false;

    switch (findMembership (leader, group))
    {
        case Membership::member: return true;
        case Membership::notMember: return false;
        case Membership::unknown: break;
    }

    const auto recorded = findLeaderHash (group);
    return ! recorded.has_value() || findMembership (*recorded, group) != Membership::member;
}

void NetworkServiceManager::setGroupLeader (const EntityDescription& leader, const Group& group, Timestamp electionTime)
{
    const juce::ScopedLock lock (tablesLock);

    // Any program can announce results for ever new groups, which would be kept for good, and name as their leader
    // anyone at all.
    if (! knownGroups.contains (group.uuidHash)
        || findMembership (leader.uuidHash, group.uuidHash) == Membership::notMember)
        return;

    recordLeader (group.uuidHash, { leader.uuidHash, electionTime });

    if (leader == ownDescription)
    {
        const juce::ScopedWriteLock writeLock (descriptionLock);

        // Any program can name us leader of any group, under any name, and each leadership goes out with our pings.
        if (const auto own = ownDescription.groups.find (group.uuidHash); own != ownDescription.groups.end())
        {
            // With the election that the table records, or a peer that hears of us only through our pings would take
            // an earlier one, and then a result between the two that the others rightly refuse.
            ownDescription.leaderships.insert_or_assign (group.uuidHash,
                                                         EntityDescription::Leadership { electionTime, own->second });

            // What we publish of the group is what the others know of it, and so should we.
            knownGroups.at (group.uuidHash) = Group (own->second);
        }
    }
    else
    {
        giveWay (group.uuidHash, leader.uuidHash);
    }

    callListeners (&Listener::groupLeaderChanged, group, leader);
}

// Our pings claim only the groups that we lead now, so that every member names the same leader.
void NetworkServiceManager::giveWay (Hash group, Hash leader)
{
    if (leader == ownDescription.uuidHash)
        return;

    const juce::ScopedWriteLock lock (descriptionLock);
    ownDescription.leaderships.erase (group);
}
} // namespace vexa::network
