#include "vexa/network/NetworkServiceManager.h"
#include "vexa/proto/vexa_PluginState.pb.h"

namespace vexa::network
{
proto::state::ServiceDiscoveryV2 NetworkServiceManager::getState() const
{
    const juce::ScopedLock lock (tablesLock);
    proto::state::ServiceDiscoveryV2 state;

    for (const auto& [hash, peer] : knownEntities)
        *state.add_known_peers() = peer.toProto();

    for (const auto& [hash, group] : knownGroups)
    {
        *state.add_known_groups() = group.toProto();

        const auto members = getMemberHashes (hash);
        (*state.mutable_group_memberships())[hash].mutable_hashes()->Add (members.begin(), members.end());

        if (const auto leader = findLeaderHash (hash))
            (*state.mutable_group_leaderships())[hash].add_hashes (*leader);
    }

    return state;
}

template <typename State, typename ReadPeer, typename ReadGroup>
void NetworkServiceManager::restoreTables (const State& state,
                                           Hash savedOwnHash,
                                           ReadPeer readPeer,
                                           ReadGroup readGroup)
{
    const juce::ScopedLock lock (tablesLock);
    const auto now = getCurrentTimestamp();

    knownEntities.clear();
    knownGroups.clear();
    groupIndex.clear();
    leadershipTable.clear();

    // From a hash as it was saved to what it is now. One that the state does not describe becomes nobody's, 0.
    std::map<Hash, Hash> entityHashes { { savedOwnHash, ownDescription.uuidHash } }, groupHashes;

    for (const auto& message : state.known_peers())
    {
        auto peer = readPeer (message);
        peer.timestamp = now;
        entityHashes[message.identity().uuid_hash()] = peer.uuidHash;

        if (peer != ownDescription && knownEntities.size() < maxKnownPeers)
            knownEntities.try_emplace (peer.uuidHash, peer);
    }

    for (const auto& message : state.known_groups())
    {
        const auto group = readGroup (message);
        groupHashes[message.identity().uuid_hash()] = group.uuidHash;
        addKnownGroup (group);
    }

    for (const auto& [group, members] : state.group_memberships())
        for (const auto member : members.hashes())
            groupIndex.emplace (groupHashes[group], entityHashes[member]);

    for (const auto& [group, leaders] : state.group_leaderships())
        if (leaders.hashes_size() > 0)
            leadershipTable.try_emplace (groupHashes[group], RecordedLeader { entityHashes[leaders.hashes (0)], now });

    isIndexBuilt = false;
    restoreOwnGroups();
}

void NetworkServiceManager::restoreOwnGroups()
{
    const juce::ScopedWriteLock lock (descriptionLock);
    const auto held = std::exchange (ownDescription.groups, {});
    ownDescription.leaderships.clear();

    for (const auto& [group, member] : groupIndex)
    {
        if (member != ownDescription.uuidHash || ownDescription.groups.contains (group))
            continue;

        // The known group is the leader's copy, which our membership may have declined, as no peer would know us with
        // it. Then it keeps the copy that it held.
        const auto& known = knownGroups[group];

        if (! changeOwnDescriptionWithinBound ([&] (EntityDescription& own) { own.groups.try_emplace (group, known); }))
        {
            const auto kept = held.find (group);
            ownDescription.groups.try_emplace (group, kept != held.end() ? kept->second : known);
        }
    }

    for (const auto& [group, recorded] : leadershipTable)
        if (recorded.leader == ownDescription.uuidHash)
            ownDescription.leaderships[group] = { recorded.electionTime, knownGroups[group] };
}

void NetworkServiceManager::restoreState (const proto::state::ServiceDiscoveryV2& state)
{
    const auto readPeer = [] (const auto& message) { return EntityDescription::fromProto (message); };
    restoreTables (state, ownDescription.uuidHash, readPeer, Group::fromProto);
}

void NetworkServiceManager::restoreState (const proto::state::ServiceDiscoveryV1& state, std::uint64_t savedOwnHash)
{
    const auto readPeer = [this] (const auto& message)
    { return EntityDescription::fromProto (message, ownDescription.wrapperType.text); };

    const auto readGroup = [] (const auto& message)
    {
        auto group = Group::fromProto (message);
        group.uuidHash = HashedString::hashOf (group.uuid);
        return group;
    };

    restoreTables (state, savedOwnHash, readPeer, readGroup);
}
} // namespace vexa::network
