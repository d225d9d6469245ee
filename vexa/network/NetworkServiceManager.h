#pragma once

#include "vexa/core/ServiceDiscovery.h"
#include "vexa/network/DescriptionCost.h"
#include "vexa/network/DiscoveryClock.h"
#include "vexa/network/DiscoveryEventQueue.h"
#include "vexa/network/DiscoverySettings.h"
#include "vexa/network/EntityFilter.h"
#include "vexa/network/KnownSenders.h"
#include "vexa/network/NetworkServiceManagerSharedTimer.h"
#include "vexa/network/PendingElection.h"
#include "vexa/network/wire/ReassemblyTable.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <set>

namespace vexa::network
{
class NetworkServiceDiscovery;

/** One entity's service discovery over UDP: its table of peers, their groups, and the groups' leaders.

    Beacons arrive on the entity's discovery thread, wait in a queue, and are applied every 100 ms on a timer that all
    managers share. A peer is known until it says Bye or has been silent for three seconds.

    An election is announced to the group. Members with a greater hash than the elector's offer to lead, and at the
    deadline the elector names the greatest of them, or itself. Of two results the later one holds, unless it is timed
    more than mostTrustedLead ahead of our clock, or names an entity not known to be in the group in place of one that
    is. Members elect whenever their group's recorded leader is not known to be in it, or has not claimed it within
    two pings of being recorded: members read a result at different moments, so one may take what another refuses.

    It may be created, used and deleted on any thread but the audio thread, and needs no message loop. While discovery
    runs, the own description is ours: change it only through this class, and read it through getOwnDescription().

    Peers take in no description that holds more than maxDescriptionBytes as they count it, room to lead each of its
    groups included. A change of our own that would make ours hold more is not made, and listeners hear of it through
    errorOccurred. Where the leader's copy of a group would do so, our membership keeps what it held, while the known
    group takes the leader's copy, and listeners hear of it once for each copy. While we lead, the known group is ours.
*/
class NetworkServiceManager final : public ServiceDiscovery, private NetworkServiceManagerSharedTimer::Listener
{
public:
    using Listener = ServiceDiscovery::Listener;

    /** The most peers that are known at once. Any process on the machine can send beacons under ever new identities,
        so while the table is full, newcomers are not taken in. A genuine one pings every second, and is found once
        the others have gone.
    */
    static constexpr std::size_t maxKnownPeers = 256;

    /** The most that the peer table with the groups and leaders it names, the senders that discovery keeps and the
        beacons that it puts together hold on the heap together, in bytes: some 15 MB, whatever others send. Beacons
        that wait for the next batch hold DiscoveryEventQueue::maxBytes at most besides, for a tenth of a second.
        Elections count within it: one at a time for each group that we are in, with a copy of the group as known,
        and the best candidate named by its hash in the table.
    */
    static constexpr std::size_t maxBytesHeldForPeers =
        maxKnownPeers * maxDescriptionBytes + KnownSenders::maxBytes + ReassemblyTable::maxPartialBytes;

    /** The most bytes that a saved state of the tables takes, written or as its messages count what they hold on the
        heap. The allocator adds up to two fifths to the latter for messages made of many small parts, and the state
        still holds under a megabyte. A full table of peers like ours takes some 250 KB and fits whole; peers that
        describe more leave room for those heard most lately.
    */
    static constexpr std::size_t maxSavedStateBytes = 640 * 1024;

    /** How far ahead of our clock an election result or a claimed leadership may be timed and still be taken. Our
        peers share our clock, so this only allows for the clock being set back a little, while a result timed further
        ahead, which no genuine election could follow, is not taken. Where the clock is set back further, a leader
        claims its groups as elected now, and a restore takes no election time later than now.
    */
    static constexpr auto mostTrustedLead = std::chrono::minutes (1);

    /** Does not start discovery.
        @param knownPeers  entities to know from the start, which expire like any other
    */
    NetworkServiceManager (EntityDescription& descriptionOfOwner,
                           DiscoverySettings settingsToUse,
                           EntityFilter filterToUse,
                           const std::vector<EntityDescription>& knownPeers = {});

    /** Leaves all groups and says Bye. */
    ~NetworkServiceManager() override;

    /** Opens new sockets and says Hello. */
    void startBeaconAndDiscovery();

    /** Says Bye and closes the sockets. The tables stay as they are. */
    void stopBeaconAndDiscovery();

    /** Sends a ping now, if discovery runs. */
    void announceChange();

    /** Takes note of a peer as if it had just been heard from. */
    void addOrRefreshEntity (const EntityDescription& peer);

    /** A copy that is safe to take while an election may be ending. */
    EntityDescription getOwnDescription() const;

    //==============================================================================
    /** The peers, groups, memberships and leaders, for the plug-in's saved state: our own groups, and the peers
        heard most lately with theirs, within maxSavedStateBytes.
    */
    proto::state::ServiceDiscoveryV2 getState() const;

    /** Replaces the tables, and the own entity's groups and leaderships, without telling the listeners. Stop discovery
        and take over the saved description first. The peers count as heard from just now, and each leader as elected
        when its saved description says, or before any result heard since. A leader that the state does not describe
        as a member is not restored, and neither is our own lead where our saved description does not claim it or we
        are not in the group. Our groups are restored only as far as peers take in our description, as joins would be.
    */
    void restoreState (const proto::state::ServiceDiscoveryV2& state);

    /** The same for the form of old projects, whose hashes are all computed anew.
        @param savedOwnHash  the uuid_hash of the processor's description as that project stored it
    */
    void restoreState (const proto::state::ServiceDiscoveryV1& state, std::uint64_t savedOwnHash);

    //==============================================================================
    void addListener (Listener*) override;
    void removeListener (Listener*) override;
    void joinGroup (const Group&) override;
    void leaveGroup (const Group&) override;
    void leaveAllGroups() override;
    std::vector<EntityDescription> getKnownEntities() const override;
    std::optional<EntityDescription> findEntity (const Identity&) const override;
    std::vector<Group> getKnownGroups() const override;
    bool isMemberOfGroup (const Identity& group) const override;
    std::optional<Group> findGroupByName (std::string_view name) const override;
    std::optional<Group> findGroupByHash (const HashedString& uuid) const override;
    std::vector<EntityDescription> getGroupMembers (const Identity& group) const override;
    std::vector<Group> getGroupsOfEntity (const Identity& entity) const override;
    EntityDescription getGroupLeader (const Identity& group) const override;
    void
    setGroupProperty (const Identity& group, std::string_view name, const juce::var& value, bool announce) override;
    void removeGroupProperty (const Identity& group, std::string_view name, bool announce) override;
    void setProperty (std::string_view name, const juce::var& value, bool announce) override;
    void removeProperty (std::string_view name, bool announce) override;
    void replaceIdentity (const Identity& previous, const Identity& replacement) override;

private:
    // The tests' model of the tables, which plays the discovery and timer threads step by step.
    friend class TablesModel;

    using Hash = std::uint64_t;

    struct RecordedLeader
    {
        Hash leader;
        Timestamp electionTime;

        // By the steady clock, to allow the leader to claim the group before we count it as not doing so.
        std::chrono::steady_clock::time_point recordedAt = std::chrono::steady_clock::now();
    };

    /** Whether an entity is in a group as far as we know: ours always, a peer's as the index has it. */
    enum class Membership
    {
        member,
        notMember,
        unknown
    };

    /** Calls the function with the discovery object, unless that is stopped or just being started or stopped. */
    template <typename Function>
    void ifRunning (Function&& function)
    {
        if (const juce::ScopedTryReadLock lock (discoveryLock); lock.isLocked() && discovery != nullptr)
            function (*discovery);
    }

    /** From the last listener to the first, any of which may remove itself or others. */
    template <typename... Parameters, typename... Arguments>
    void callListeners (void (Listener::*callback) (Parameters...), const Arguments&... arguments)
    {
        const juce::ScopedLock lock (tablesLock);

        for (auto index = listeners.size(); (index = juce::jmin (index, listeners.size()) - 1) >= 0;)
            (listeners.getUnchecked (index)->*callback) (arguments...);
    }

    // Peers and events: NetworkServiceManager.cpp
    void installCallbacks (NetworkServiceDiscovery&);
    void reportBindError (int port);
    void reportSendError (const juce::String& host, int port, int bytes);
    void tick() override;
    void processEvent (DiscoveryEvent, NetworkServiceDiscovery&);
    bool refreshIfUneventful (const EntityDescription& peer);
    void adoptGroupProperties (const EntityDescription& before, const EntityDescription& after);
    void refreshWithTheSameGroups (const EntityDescription& peer);
    bool adoptGroupIfSpokenFor (const EntityDescription& peer, const Group&);
    bool adoptOwnCopy (const Group&);
    void reportRefusedCopy (const Group&);
    bool speaksFor (const EntityDescription& peer, Hash group) const;
    void removeDepartedPeer (const EntityDescription&);
    void removeSilentPeers (std::chrono::steady_clock::time_point judgedAt);
    EntityDescription forgetPeer (std::map<Hash, EntityDescription>::iterator known);
    std::optional<EntityDescription> findEntityByHash (Hash) const;

    // The own description: NetworkServiceManager.cpp
    bool changeOwnDescriptionWithinBound (const std::function<void (EntityDescription&)>& change);
    void reportChangeBeyondBound (const std::string& change);

    // Groups and elections: NetworkServiceManagerGroups.cpp
    void announceLeaving (const Group&, bool wasLeader, NetworkServiceDiscovery&);
    std::optional<Group>
    editOwnGroup (const Identity& group, const std::string& change, const std::function<void (Group&)>& edit);
    void rebuildGroupIndex();
    void reindexPeer (const EntityDescription&, const std::map<Hash, Group>& groupsBefore);
    void unindexPeer (const EntityDescription& departed);
    void eraseFromIndex (Hash member, const std::map<Hash, Group>& groups);
    void forgetGroupsWithoutMembers (const std::map<Hash, Group>& groups);
    void indexEntity (const EntityDescription&, std::vector<Group>& addedGroups);
    void recordClaimedLeaderships (const EntityDescription&);
    void recordClaim (Hash group, RecordedLeader);
    void recordLatestClaimOfMembers (Hash group);
    void recordLeader (Hash group, RecordedLeader);
    void forgetLeader (Hash group);
    void forgetLeadershipsThatWeDoNotClaim();
    void forgetLeadershipsOutsideGroups (Hash leader);
    void startDueElections();
    void electWhereTheLeaderDoesNotClaim();
    void retimeOwnClaimsTooFarAhead();
    bool claimsToLead (Hash entity, Hash group) const;
    bool addKnownGroup (const Group&);
    std::map<Hash, Group>::iterator forgetGroup (std::map<Hash, Group>::iterator known);
    bool needsElection (const Group&) const;
    std::vector<Group> getKnownGroupsWhere (const std::function<bool (const Group&)>& isWanted) const;
    std::vector<Hash> getMemberHashes (Hash group) const;
    std::optional<Hash> findLeaderHash (Hash group) const;
    Membership findMembership (Hash entity, Hash group) const;
    void startElection (const Group&);
    bool isElectionPending (Hash group) const;
    void answerElection (const EntityDescription& elector, const Group&, NetworkServiceDiscovery&);
    void addCandidate (const EntityDescription& candidate, const Group&);
    void finishDueElections (NetworkServiceDiscovery&);
    void finishElection (const PendingElection&, NetworkServiceDiscovery&);
    void acceptElectionResult (const EntityDescription& leader, const Group&, Timestamp electionTime);
    bool isTrustedResult (Hash leader, Hash group, Timestamp electionTime) const;
    void setGroupLeader (const EntityDescription& leader, const Group&, Timestamp electionTime);
    void giveWay (Hash group, Hash leader);

    // The saved state: NetworkServiceManagerState.cpp
    struct TablesToSave;
    TablesToSave copyTablesToSave() const;
    template <typename State, typename ReadPeer, typename ReadGroup>
    void restoreTables (const State&, Hash savedOwnHash, ReadPeer, ReadGroup);
    std::optional<Timestamp> findRestoredElectionTime (Hash leader, Hash group) const;
    void restoreOwnGroups();

    juce::SharedResourcePointer<NetworkServiceManagerSharedTimer> sharedTimer;
    const DiscoverySettings settings;
    const EntityFilter filter;
    const std::chrono::milliseconds electionTimeout;
    const std::chrono::milliseconds longestWaitForAClaim;

    // The locks are taken in this order, with the discovery object's send lock between the last two.
    juce::ReadWriteLock discoveryLock;
    juce::CriticalSection tablesLock;
    juce::ReadWriteLock descriptionLock;

    std::unique_ptr<NetworkServiceDiscovery> discovery;
    DiscoveryEventQueue events;
    std::uint64_t tickCounter;
    std::atomic<bool> stopping { false };

    // All under tablesLock. The listeners are too, because they make queries: a lock of their own would deadlock.
    juce::Array<Listener*> listeners;
    std::map<Hash, EntityDescription> knownEntities;
    // Beside knownEntities, entry for entry: when each peer was last heard, by the steady clock. Its timestamp is the
    // wall clock's, which a time service may set back, keeping a silent peer for as long, or forward, forgetting all.
    std::map<Hash, std::chrono::steady_clock::time_point> lastHeard;
    std::map<Hash, Group> knownGroups;
    std::multimap<Hash, Hash> groupIndex; // group to member
    bool isIndexBuilt = false;            // from the tables, so that a peer's entries can be changed in it alone
    std::map<Hash, RecordedLeader> leadershipTable; // changed only through recordLeader() and forgetLeader()
    std::set<std::pair<Hash, Hash>> groupsByLeader; // leader and group, of each entry of leadershipTable
    std::list<PendingElection> pendingElections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NetworkServiceManager)
};
} // namespace vexa::network
