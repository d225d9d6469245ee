#include "vexa/network/NetworkServiceManager.h"
#include "vexa/proto/vexa_PluginState.pb.h"

#include <algorithm>

namespace vexa::network
{
namespace
{
std::size_t varintSize (std::size_t value)
{
    std::size_t size = 1;

    for (; value >= 0x80; value >>= 7)
        ++size;

    return size;
}

/** What a message adds to the state as one of its fields, written or held on the heap, whichever is more. A group
    without properties takes 20 bytes to write and some 200 to hold.
*/
std::size_t bytesOf (const google::protobuf::Message& message)
{
    const auto size = message.ByteSizeLong();
    return std::max (1 + varintSize (size) + size, (std::size_t) message.SpaceUsedLong());
}

/** What an entry of a map from a hash to a list of hashes adds at most, besides the hashes in its list: written, a
    tag, two lengths and a key, and held, a node of the map, the list and its array.
*/
constexpr std::size_t mostBytesOfAListEntry = 256;
constexpr std::size_t mostBytesOfAHash = 10;

} // namespace

/** Copies of what a save may keep, so that its messages are built without the tables. */
struct NetworkServiceManager::TablesToSave
{
    struct GroupToSave
    {
        struct Member
        {
            Hash hash;

            // Ours, or one that the tables do not describe, as a state restored from an inconsistent one may name.
            bool isUndescribed;
        };

        explicit GroupToSave (const Group& known) : group (known) {}

        /** Its entries in the state: its message, its members that the state does not describe, and its leader. */
        std::size_t bytesOfSaving (const proto::ipc::Group& message) const
        {
            const auto numUndescribed = (std::size_t) std::ranges::count (members, true, &Member::isUndescribed);
            return bytesOf (message) + mostBytesOfAListEntry + numUndescribed * mostBytesOfAHash
                   + (leader.has_value() ? mostBytesOfAListEntry + mostBytesOfAHash : 0);
        }

        Group group;
        std::vector<Member> members;
        std::optional<Hash> leader;
    };

    /** Our groups, then the peers heard most lately with theirs, as long as the room lasts. */
    proto::state::ServiceDiscoveryV2 writeWithin (std::size_t room) const;

    std::vector<Hash> ownGroups;
    std::vector<EntityDescription> peersHeardMostLatelyFirst;
    std::map<Hash, GroupToSave> groups;
};

// Any program can bring peers that describe as much as they may, and each save of every instance in a project would
// carry them all. So a save keeps the peers heard most lately, as many as have room, and holds the tables only while
// it copies what may have room.
proto::state::ServiceDiscoveryV2 NetworkServiceManager::getState() const
{
    return copyTablesToSave().writeWithin (maxSavedStateBytes);
}

NetworkServiceManager::TablesToSave NetworkServiceManager::copyTablesToSave() const
{
    const juce::ScopedLock lock (tablesLock);
    TablesToSave copy;

    const auto copyGroup = [&] (Hash hash)
    {
        const auto known = knownGroups.find (hash);

        if (known == knownGroups.end())
            return;

        if (auto [group, isNew] = copy.groups.try_emplace (hash, known->second); isNew)
        {
            const auto [first, end] = groupIndex.equal_range (hash);
            group->second.leader = findLeaderHash (hash);
            group->second.members.reserve ((std::size_t) std::distance (first, end));

            for (auto entry = first; entry != end; ++entry)
                group->second.members.push_back ({ entry->second, entry->second == ownDescription.uuidHash
                                                                      || ! knownEntities.contains (entry->second) });
        }
    };

    {
        const juce::ScopedReadLock readLock (descriptionLock);

        for (const auto& [hash, group] : ownDescription.groups)
            copy.ownGroups.push_back (hash);
    }

    for (const auto hash : copy.ownGroups)
        copyGroup (hash);

    std::vector<const EntityDescription*> byTimeHeard;

    for (const auto& [hash, peer] : knownEntities)
        byTimeHeard.push_back (&peer);

    std::ranges::stable_sort (byTimeHeard, std::ranges::greater(), &EntityDescription::timestamp);

    // A description takes no more room in the state than on the heap, nor do its groups.
    for (std::size_t bytesCopied = 0; const auto* peer : byTimeHeard)
    {
        if (bytesCopied > maxSavedStateBytes)
            break;

        bytesCopied += bytesHeldBy (*peer);
        copy.peersHeardMostLatelyFirst.push_back (*peer);

        for (const auto& [hash, group] : peer->groups)
            copyGroup (hash);
    }

    // Until the index is first rebuilt, a restored group may have no members.
    if (! isIndexBuilt)
        for (const auto& [hash, group] : knownGroups)
            if (! groupIndex.contains (hash))
                copyGroup (hash);

    return copy;
}

proto::state::ServiceDiscoveryV2 NetworkServiceManager::TablesToSave::writeWithin (std::size_t room) const
{
    std::map<Hash, proto::ipc::EntityDescriptionV2> peerMessages;
    std::map<Hash, const EntityDescription*> savedPeers;
    std::map<Hash, proto::ipc::Group> groupMessages;

    const auto take = [&room] (std::size_t bytes)
    {
        const auto fits = bytes <= room;
        room -= fits ? bytes : 0;
        return fits;
    };

    // Ours come first, whatever the room.
    for (const auto hash : ownGroups)
        if (const auto own = groups.find (hash); own != groups.end())
        {
            auto message = own->second.group.toProto();
            room -= std::min (room, own->second.bytesOfSaving (message));
            groupMessages.emplace (hash, std::move (message));
        }

    for (const auto& peer : peersHeardMostLatelyFirst)
    {
        auto message = peer.toProto();
        auto bytes = bytesOf (message) + peer.groups.size() * mostBytesOfAHash;
        std::map<Hash, proto::ipc::Group> newGroups;

        for (const auto& [hash, group] : peer.groups)
            if (const auto copy = groups.find (hash); copy != groups.end() && ! groupMessages.contains (hash))
                bytes +=
                    copy->second.bytesOfSaving (newGroups.emplace (hash, copy->second.group.toProto()).first->second);

        if (! take (bytes))
            break;

        peerMessages.emplace (peer.uuidHash, std::move (message));
        savedPeers.emplace (peer.uuidHash, &peer);
        groupMessages.merge (newGroups);
    }

    for (const auto& [hash, group] : groups)
        if (! groupMessages.contains (hash) && group.members.empty())
            if (auto message = group.group.toProto(); take (group.bytesOfSaving (message)))
                groupMessages.emplace (hash, std::move (message));

    proto::state::ServiceDiscoveryV2 state;

    for (auto& [hash, message] : peerMessages)
        *state.add_known_peers() = std::move (message);

    for (auto& [hash, message] : groupMessages)
    {
        *state.add_known_groups() = std::move (message);
        const auto& group = groups.at (hash);
        auto& members = *(*state.mutable_group_memberships())[hash].mutable_hashes();

        // A peer that the state leaves out is no member in it.
        for (const auto& member : group.members)
            if (const auto peer = savedPeers.find (member.hash);
                member.isUndescribed || (peer != savedPeers.end() && peer->second->groups.contains (hash)))
                members.Add (member.hash);

        if (group.leader.has_value())
            (*state.mutable_group_leaderships())[hash].add_hashes (*group.leader);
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
    const auto now = DiscoveryClock::now();
    const auto heardAt = std::chrono::steady_clock::now();

    knownEntities.clear();
    lastHeard.clear();
    knownGroups.clear();
    groupIndex.clear();
    leadershipTable.clear();
    groupsByLeader.clear();

    // From a hash as it was saved to what it is now. One that the state does not describe becomes nobody's, 0.
    std::map<Hash, Hash> entityHashes { { savedOwnHash, ownDescription.uuidHash } }, groupHashes;

    for (const auto& message : state.known_peers())
    {
        auto peer = readPeer (message);
        peer.timestamp = now;
        entityHashes[message.identity().uuid_hash()] = peer.uuidHash;

        if (peer != ownDescription && knownEntities.size() < maxKnownPeers
            && knownEntities.try_emplace (peer.uuidHash, peer).second)
            lastHeard[peer.uuidHash] = heardAt;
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
        if (const auto hash = groupHashes[group]; leaders.hashes_size() > 0 && ! leadershipTable.contains (hash))
            if (const auto leader = entityHashes.find (leaders.hashes (0)); leader != entityHashes.end())
                if (const auto electionTime = findRestoredElectionTime (leader->second, hash))
                    recordLeader (hash, { leader->second, *electionTime });

    isIndexBuilt = false;
    restoreOwnGroups();
    forgetLeadershipsThatWeDoNotClaim();
}

// The state keeps no election times but those that the leaders claimed in their descriptions. Without one, we take
// the lead again only after an election, and a peer counts as elected before any result that is heard. A state saved
// while the clock ran ahead holds times that a newcomer would not trust, and so none is later than now.
std::optional<Timestamp> NetworkServiceManager::findRestoredElectionTime (Hash leader, Hash group) const
{
    const auto claimedBy =
        [group, now = DiscoveryClock::now()] (const EntityDescription& description) -> std::optional<Timestamp>
    {
        const auto claimed = description.leaderships.find (group);
        return claimed != description.leaderships.end() ? std::optional (std::min (claimed->second.electionTime, now))
                                                        : std::nullopt;
    };

    if (leader == ownDescription.uuidHash)
    {
        const juce::ScopedReadLock lock (descriptionLock);
        return claimedBy (ownDescription);
    }

    // Nobody, where the state names a leader that it does not describe, such as the instance that saved it, or one
    // that had left the group by then, which nobody would elect a successor to.
    const auto peer = knownEntities.find (leader);

    const auto [first, end] = groupIndex.equal_range (group);

    if (peer == knownEntities.end()
        || std::none_of (first, end, [&] (const auto& entry) { return entry.second == leader; }))
        return std::nullopt;

    return claimedBy (peer->second).value_or (Timestamp {});
}

void NetworkServiceManager::restoreOwnGroups()
{
    const juce::ScopedWriteLock lock (descriptionLock);
    const auto held = std::exchange (ownDescription.groups, {});
    ownDescription.leaderships.clear();

    const auto joinWithinBound = [this] (Hash group, const Group& copy) {
        return changeOwnDescriptionWithinBound ([&] (EntityDescription& own) { own.groups.try_emplace (group, copy); });
    };

    for (auto entry = groupIndex.begin(); entry != groupIndex.end();)
    {
        const auto [group, member] = *entry;

        if (member != ownDescription.uuidHash || ownDescription.groups.contains (group))
        {
            ++entry;
            continue;
        }

        // The known group is the leader's copy, which our membership may have declined, as no peer would know us with
        // it. Then it keeps the copy that it held, and where that does not fit either, we are no member, as a join
        // would have been refused.
        const auto kept = held.find (group);

        if (joinWithinBound (group, knownGroups[group])
            || (kept != held.end() && joinWithinBound (group, kept->second)))
            ++entry;
        else
            entry = groupIndex.erase (entry);
    }

    // Each with our copy of the group, which the bound already counts as if we led it.
    for (const auto& [group, recorded] : leadershipTable)
        if (const auto own = ownDescription.groups.find (group);
            recorded.leader == ownDescription.uuidHash && own != ownDescription.groups.end())
            ownDescription.leaderships[group] = { recorded.electionTime, own->second };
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
