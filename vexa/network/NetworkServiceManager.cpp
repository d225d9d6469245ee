#include "vexa/network/NetworkServiceManager.h"

#include "vexa/network/IdentityRegistry.h"
#include "vexa/network/NetworkServiceDiscovery.h"

#include <set>

namespace vexa::network
{
namespace
{
constexpr int ticksPerBatch = 10;
constexpr auto longestSilence = std::chrono::seconds (3);

/** Complete as long as only one property was set or removed between the two lists. */
void diffProperties (const PropertyList& before,
                     const PropertyList& after,
                     const std::function<void (std::string_view name, const juce::var& value)>& onChanged,
                     const std::function<void (std::string_view name)>& onRemoved)
{
    if (after.size() < before.size())
    {
        std::set<std::string_view> remaining;

        for (const auto& property : after)
            remaining.insert (property.name);

        for (const auto& property : before)
            if (! remaining.contains (property.name))
                onRemoved (property.name);

        return;
    }

    for (auto i = after.size() > before.size() ? before.size() : 0; i < after.size(); ++i)
        if (i >= before.size() || (before[i].name == after[i].name && before[i].value != after[i].value))
            onChanged (after[i].name, fromValueVariant (after[i].value));
}

/** Equal in every field, where two groups with equal properties are already equal. */
bool isTheSameGroup (const Group& a, const Group& b)
{
    return a.uuidHash == b.uuidHash && a.timestamp == b.timestamp && a.uuid == b.uuid && a.properties == b.properties;
}

bool haveTheSameGroups (const EntityDescription& a, const EntityDescription& b)
{
    return std::ranges::equal (a.groups, b.groups,
                               [] (const auto& x, const auto& y)
                               { return x.first == y.first && isTheSameGroup (x.second, y.second); });
}

bool isTheSameText (const HashedString& a, const HashedString& b)
{
    return a.hash == b.hash && a.text == b.text;
}

/** Equal in every field but the time of hearing, which the table keeps in the timestamp. */
bool isTheSameDescription (const EntityDescription& a, const EntityDescription& b)
{
    const auto isTheSameEndpoint = [] (const auto& x, const auto& y)
    {
        return *x == *y && x->owningEntityIdentity.uuid == y->owningEntityIdentity.uuid
               && x->owningEntityIdentity.timestamp == y->owningEntityIdentity.timestamp;
    };

    const auto isTheSameLeadership = [] (const auto& x, const auto& y)
    {
        return x.first == y.first && x.second.electionTime == y.second.electionTime
               && isTheSameGroup (x.second.group, y.second.group);
    };

    return a.uuidHash == b.uuidHash && a.uuid == b.uuid && isTheSameText (a.wrapperType, b.wrapperType)
           && isTheSameText (a.bundleId, b.bundleId) && isTheSameText (a.productVersion, b.productVersion)
           && a.kind == b.kind && a.ipAddress == b.ipAddress && a.processId == b.processId
           && isTheSameText (a.executablePath, b.executablePath)
           && std::ranges::equal (a.endpoints, b.endpoints, isTheSameEndpoint) && a.properties == b.properties
           && haveTheSameGroups (a, b) && std::ranges::equal (a.leaderships, b.leaderships, isTheSameLeadership);
}

/** Assigning to what is kept would keep the room of its texts and lists, which a peer could grow with each description
    in turn: a long text in one field and then in another, or in one property of a group after another. Even moving a
    short text into a long one keeps the room, so what was kept goes as a whole.
*/
template <typename Value>
void keepCopyOf (const Value& heard, Value& kept)
{
    Value copy (heard);
    std::swap (kept, copy);
}

/** What peers count of our description once we lead all of our groups, as any member may come to. */
std::size_t countedOnceLeadingAll (EntityDescription description)
{
    for (const auto& [hash, group] : description.groups)
        description.leaderships.try_emplace (hash, EntityDescription::Leadership { DiscoveryClock::now(), group });

    return bytesCountedByPeers (description);
}

/** A live entity's description shares its endpoints, which must not live on in our table, or die on our thread. */
EntityDescription withPlainEndpoints (EntityDescription description)
{
    for (auto& endpoint : description.endpoints)
        endpoint = std::make_shared<EndpointDescription> (*endpoint);

    return description;
}
} // namespace

NetworkServiceManager::NetworkServiceManager (EntityDescription& descriptionOfOwner,
                                              DiscoverySettings settingsToUse,
                                              EntityFilter filterToUse,
                                              const std::vector<EntityDescription>& knownPeers)
    : ServiceDiscovery (descriptionOfOwner),
      settings (std::move (settingsToUse)),
      filter (std::move (filterToUse)),
      electionTimeout (IdentityRegistry::getInstance().registerLocalIdentity (ownDescription)),
      // A leader takes a result in its next batch and claims the group with its next ping, which we take in ours.
      longestWaitForAClaim (2 * settings.pingIntervalMs
                            + 2 * ticksPerBatch * NetworkServiceManagerSharedTimer::tickIntervalMs),
      // Spreads the managers' batches over the ticks. JUCE's shared generator would not be safe on this thread.
      tickCounter ((std::uint64_t) juce::Random().nextInt (ticksPerBatch - 1))
{
    for (const auto& peer : knownPeers)
        addOrRefreshEntity (withPlainEndpoints (peer));

    sharedTimer->addListener (*this);
}

NetworkServiceManager::~NetworkServiceManager()
{
    stopping = true;
    leaveAllGroups();
    stopBeaconAndDiscovery();
    IdentityRegistry::getInstance().releaseLocalIdentity (ownDescription);
    sharedTimer->removeListener (*this);
    events.clear();
}

//==============================================================================
void NetworkServiceManager::startBeaconAndDiscovery()
{
    const juce::ScopedWriteLock lock (discoveryLock);

    auto started = std::make_unique<NetworkServiceDiscovery> (ownDescription, descriptionLock, settings, filter);
    installCallbacks (*started);
    started->startThread();
    discovery = std::move (started);
}

void NetworkServiceManager::stopBeaconAndDiscovery()
{
    const juce::ScopedWriteLock lock (discoveryLock);

    // A listener that hears of an error with the Bye finds discovery stopped already.
    if (const auto stopped = std::move (discovery))
        stopped->shutdown();
}

void NetworkServiceManager::installCallbacks (NetworkServiceDiscovery& target)
{
    const auto enqueue = [this] (DiscoveryEventType type) {
        return [this, type] (auto&&... details) {
            events.push ({ type, std::forward<decltype (details)> (details)... });
        };
    };

    target.onHello = enqueue (DiscoveryEventType::hello);
    target.onWelcome = enqueue (DiscoveryEventType::welcome);
    target.onPing = enqueue (DiscoveryEventType::ping);
    target.onBye = enqueue (DiscoveryEventType::bye);
    target.onJoin = enqueue (DiscoveryEventType::join);
    target.onElect = enqueue (DiscoveryEventType::elect);
    target.onCanDo = enqueue (DiscoveryEventType::canDo);
    target.onLeave = enqueue (DiscoveryEventType::leave);

    target.onLeader = [this] (auto sender, Group group, EntityDescription leader, Timestamp electionTime)
    {
        events.push ({ DiscoveryEventType::leader, std::move (sender), std::move (group), false, std::move (leader),
                       electionTime });
    };

    target.onBindError = std::bind_front (&NetworkServiceManager::reportBindError, this);
    target.onSendError = std::bind_front (&NetworkServiceManager::reportSendError, this);
}

void NetworkServiceManager::reportBindError (int port)
{
    callListeners (&Listener::errorOccurred, "Error binding to port " + std::to_string (port));
}

void NetworkServiceManager::reportSendError (const juce::String& host, int port, int bytes)
{
    callListeners (&Listener::errorOccurred, "Error sending " + std::to_string (bytes) + " bytes to "
                                                 + host.toStdString() + " on port " + std::to_string (port));
}

void NetworkServiceManager::announceChange()
{
    ifRunning ([] (NetworkServiceDiscovery& running) { running.sendPing(); });
}

//==============================================================================
void NetworkServiceManager::tick()
{
    if (stopping)
        return;

    ifRunning (
        [this] (NetworkServiceDiscovery& running)
        {
            finishDueElections (running);

            if (++tickCounter % ticksPerBatch != 0)
                return;

            // What arrives meanwhile waits for the next batch, or a flood would never let go of the shared thread. So
            // silence is judged as the batch begins, or a slow batch would count the peers heard meanwhile as silent.
            const auto batchBegan = std::chrono::steady_clock::now();

            for (auto remaining = events.numReady(); remaining > 0 && ! stopping; --remaining)
                processEvent (events.pop(), running);

            removeSilentPeers (batchBegan);
            retimeOwnClaimsTooFarAhead();
            electWhereTheLeaderDoesNotClaim();
        });
}

void NetworkServiceManager::processEvent (DiscoveryEvent event, NetworkServiceDiscovery& running)
{
    const auto& sender = *event.sender;

    switch (event.type)
    {
        case DiscoveryEventType::hello:
            addOrRefreshEntity (sender);
            running.sendWelcome (sender);
            break;

        case DiscoveryEventType::join:
            addOrRefreshEntity (sender);
            running.sendPing();
            callListeners (&Listener::entityJoinedGroup, sender, event.group);
            break;

        case DiscoveryEventType::leave:
            // Any program can ask every instance for a new leader of any group, which starts an election only for
            // ours.
            if (event.newLeaderNeeded)
                startElection (event.group);

            addOrRefreshEntity (sender);
            callListeners (&Listener::entityLeftGroup, sender, event.group);
            break;

        case DiscoveryEventType::welcome:
        case DiscoveryEventType::ping: addOrRefreshEntity (sender); break;
        case DiscoveryEventType::bye: removeDepartedPeer (sender); break;
        case DiscoveryEventType::elect: answerElection (sender, event.group, running); break;
        case DiscoveryEventType::canDo: addCandidate (sender, event.group); break;
        case DiscoveryEventType::leader:
            acceptElectionResult (event.leader.value(), event.group, event.electionTime);
            break;
    }
}

//==============================================================================
void NetworkServiceManager::addOrRefreshEntity (const EntityDescription& peer)
{
    if (peer == ownDescription || refreshIfUneventful (peer))
        return;

    auto heard = peer;
    heard.timestamp = DiscoveryClock::now();
    std::optional<EntityDescription> before;

    // Held until the groups that the peer speaks for are taken over, or another thread could forget one in between,
    // which would then be known without a member.
    const juce::ScopedLock lock (tablesLock);

    if (const auto known = knownEntities.find (heard.uuidHash); known != knownEntities.end())
    {
        before = std::exchange (known->second, heard);
        lastHeard[heard.uuidHash] = std::chrono::steady_clock::now();
        reindexPeer (heard, before->groups);
    }
    else if (knownEntities.size() < maxKnownPeers)
    {
        knownEntities.emplace (heard.uuidHash, heard);
        lastHeard[heard.uuidHash] = std::chrono::steady_clock::now();
        reindexPeer (heard, {});
    }
    else
    {
        return;
    }

    if (! before.has_value())
        return callListeners (&Listener::entityAdded, heard);

    diffProperties (
        before->properties, heard.properties,
        [&] (auto name, const auto& value) { callListeners (&Listener::entityPropertyChanged, heard, name, value); },
        [&] (auto name) { callListeners (&Listener::entityPropertyRemoved, heard, name); });

    adoptGroupProperties (*before, heard);
}

// Every instance hears every other once a second, nearly always with nothing to index and nothing to tell listeners,
// and with the description that it sent the time before, which then costs no copy.
bool NetworkServiceManager::refreshIfUneventful (const EntityDescription& peer)
{
    const juce::ScopedLock lock (tablesLock);
    const auto entry = knownEntities.find (peer.uuidHash);

    if (entry == knownEntities.end() || entry->second.properties != peer.properties)
        return false;

    auto& known = entry->second;
    const auto involvesGroups = ! (knownGroups.empty() && peer.groups.empty() && peer.leaderships.empty());

    if (involvesGroups && ! (isIndexBuilt && haveTheSameGroups (known, peer)))
        return false;

    // Equal as they are in every field, the groups just read may take the place of those known.
    if (! isTheSameDescription (known, peer))
        keepCopyOf (peer, known);

    if (involvesGroups)
        refreshWithTheSameGroups (known);

    known.timestamp = DiscoveryClock::now();
    lastHeard[known.uuidHash] = std::chrono::steady_clock::now();
    return true;
}

// With the same groups, the index and the known groups stay as they are, and listeners have nothing to hear. Left of
// what a rebuild would do: the leaderships that the peer claims, elections that have come due, and the copies of the
// groups that it speaks for.
void NetworkServiceManager::refreshWithTheSameGroups (const EntityDescription& peer)
{
    recordClaimedLeaderships (peer);
    startDueElections();

    struct GroupToAdopt
    {
        const Group* group;
        bool isNewCopy;
    };

    std::vector<GroupToAdopt> ownGroupsToAdopt;

    {
        const juce::ScopedReadLock readLock (descriptionLock);

        for (const auto& [hash, group] : peer.groups)
        {
            if (! speaksFor (peer, hash))
                continue;

            auto& knownGroup = knownGroups[hash];
            const auto isNewCopy = ! isTheSameGroup (knownGroup, group);

            if (isNewCopy)
                keepCopyOf (group, knownGroup);

            if (const auto own = ownDescription.groups.find (hash);
                own != ownDescription.groups.end() && ! isTheSameGroup (own->second, group))
                ownGroupsToAdopt.push_back ({ &group, isNewCopy });
        }
    }

    for (const auto [group, isNewCopy] : ownGroupsToAdopt)
        if (! adoptOwnCopy (*group) && isNewCopy)
            reportRefusedCopy (*group);
}

void NetworkServiceManager::adoptGroupProperties (const EntityDescription& before, const EntityDescription& after)
{
    if (before.groups.size() != after.groups.size())
        return;

    auto earlierGroup = before.groups.begin();

    for (const auto& [hash, group] : after.groups)
    {
        const auto& earlierProperties = (earlierGroup++)->second.properties;

        if (! adoptGroupIfSpokenFor (after, group))
            continue;

        diffProperties (
            earlierProperties, group.properties,
            [&] (auto name, const auto& value) { callListeners (&Listener::groupPropertyChanged, group, name, value); },
            [&] (auto name) { callListeners (&Listener::groupPropertyRemoved, group, name); });
    }
}

// Properties are not indexed, so the index stays as it is.
bool NetworkServiceManager::adoptGroupIfSpokenFor (const EntityDescription& peer, const Group& group)
{
    const juce::ScopedLock lock (tablesLock);

    if (! speaksFor (peer, group.uuidHash))
        return false;

    auto& knownGroup = knownGroups[group.uuidHash];
    const auto isNewCopy = ! isTheSameGroup (knownGroup, group);

    if (isNewCopy)
        keepCopyOf (group, knownGroup);

    if (! adoptOwnCopy (group) && isNewCopy)
        reportRefusedCopy (group);

    return true;
}

// What would leave us unknown to our peers stays the leader's alone, and our membership keeps what it held. Answers
// false only then.
bool NetworkServiceManager::adoptOwnCopy (const Group& group)
{
    const juce::ScopedWriteLock lock (descriptionLock);

    return ! ownDescription.groups.contains (group.uuidHash)
           || changeOwnDescriptionWithinBound ([&] (EntityDescription& own)
                                               { keepCopyOf (group, own.groups.at (group.uuidHash)); });
}

// Once for each copy that the leader publishes, not with each of its pings.
void NetworkServiceManager::reportRefusedCopy (const Group& group)
{
    reportChangeBeyondBound ("taking over the leader's copy of group " + group.uuid);
}

// Only the leader speaks for a group, once it has one.
bool NetworkServiceManager::speaksFor (const EntityDescription& peer, Hash group) const
{
    const auto recorded = leadershipTable.find (group);

    if (recorded == leadershipTable.end())
        return true;

    const auto leader = recorded->second.leader;
    return leader == peer.uuidHash || (leader != ownDescription.uuidHash && ! knownEntities.contains (leader));
}

void NetworkServiceManager::removeDepartedPeer (const EntityDescription& peer)
{
    const juce::ScopedLock lock (tablesLock);
    const auto known = knownEntities.find (peer.uuidHash);

    if (known == knownEntities.end())
        return;

    // Only the groups of ours that it led need a new leader. Any program can say Bye for a peer that leads many groups
    // of its own, and each instance in every host would send an Elect for each, which all of them then hear.
    forgetPeer (known);
    callListeners (&Listener::entityRemoved, peer);
}

void NetworkServiceManager::removeSilentPeers (std::chrono::steady_clock::time_point judgedAt)
{
    const juce::ScopedLock lock (tablesLock);
    const auto threshold = judgedAt - longestSilence;

    for (auto entry = knownEntities.begin(); entry != knownEntities.end();)
    {
        if (const auto heard = lastHeard.find (entry->first); heard != lastHeard.end() && heard->second >= threshold)
        {
            ++entry;
            continue;
        }

        const auto peer = forgetPeer (entry++);
        callListeners (&Listener::entityRemoved, peer);
    }
}

// At the cost of its own entries, however many others are known: any program can make peers come and go, and every
// instance in the host pays for it on the one shared thread. The groups of ours that it led elect anew.
EntityDescription NetworkServiceManager::forgetPeer (std::map<Hash, EntityDescription>::iterator known)
{
    lastHeard.erase (known->first);
    auto departed = std::move (knownEntities.extract (known).mapped());
    unindexPeer (departed);
    return departed;
}

//==============================================================================
void NetworkServiceManager::addListener (Listener* listener)
{
    const juce::ScopedLock lock (tablesLock);

    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void NetworkServiceManager::removeListener (Listener* listener)
{
    const juce::ScopedLock lock (tablesLock);
    listeners.removeFirstMatchingValue (listener);
}

//==============================================================================
EntityDescription NetworkServiceManager::getOwnDescription() const
{
    const juce::ScopedReadLock lock (descriptionLock);
    return ownDescription;
}

std::vector<EntityDescription> NetworkServiceManager::getKnownEntities() const
{
    const juce::ScopedLock lock (tablesLock);
    std::vector<EntityDescription> peers;

    for (const auto& [hash, peer] : knownEntities)
        peers.push_back (peer);

    return peers;
}

std::optional<EntityDescription> NetworkServiceManager::findEntity (const Identity& entity) const
{
    return findEntityByHash (entity.uuidHash);
}

std::optional<EntityDescription> NetworkServiceManager::findEntityByHash (Hash hash) const
{
    if (hash == ownDescription.uuidHash)
        return getOwnDescription();

    const juce::ScopedLock lock (tablesLock);
    const auto entry = knownEntities.find (hash);
    return entry != knownEntities.end() ? std::optional (entry->second) : std::nullopt;
}

void NetworkServiceManager::setProperty (std::string_view name, const juce::var& value, bool announce)
{
    const auto property = toValueVariant (value);
    bool isSet = false;

    {
        const juce::ScopedWriteLock lock (descriptionLock);
        isSet = changeOwnDescriptionWithinBound ([&] (EntityDescription& own) { own.setProperty (name, property); });
    }

    if (! isSet)
        return reportChangeBeyondBound ("setting property " + std::string (name));

    if (announce)
    {
        announceChange();
        callListeners (&Listener::entityPropertyChanged, getOwnDescription(), name, value);
    }
}

void NetworkServiceManager::removeProperty (std::string_view name, bool announce)
{
    {
        const juce::ScopedWriteLock lock (descriptionLock);
        ownDescription.removeProperty (name);
    }

    if (announce)
    {
        announceChange();
        callListeners (&Listener::entityPropertyRemoved, getOwnDescription(), name);
    }
}

// Peers take in no description that holds more than maxDescriptionBytes, and once ours did, none would know us. So a
// change that would make it grow past that is not made. Call it with descriptionLock held for writing.
bool NetworkServiceManager::changeOwnDescriptionWithinBound (const std::function<void (EntityDescription&)>& change)
{
    auto changed = ownDescription;
    change (changed);

    if (const auto counted = countedOnceLeadingAll (changed);
        counted > maxDescriptionBytes && counted > countedOnceLeadingAll (ownDescription))
        return false;

    change (ownDescription);
    return true;
}

void NetworkServiceManager::reportChangeBeyondBound (const std::string& change)
{
    callListeners (&Listener::errorOccurred, "Error " + change + ": peers take in no description that holds more than "
                                                 + std::to_string (maxDescriptionBytes) + " bytes");
}

void NetworkServiceManager::replaceIdentity (const Identity& previous, const Identity& replacement)
{
    IdentityRegistry::getInstance().replaceIdentity (previous, replacement);
}
} // namespace vexa::network
