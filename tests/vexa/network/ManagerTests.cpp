#include "tests/support/AllocationCounter.h"
#include "tests/vexa/network/Fixtures.h"
#include "vexa/network/IdentityRegistry.h"
#include "vexa/network/wire/BeaconHeader.h"
#include "vexa/proto/vexa_PluginState.pb.h"
#include "vexa/proto/vexa_ipc_ServiceDiscovery.pb.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool isSanitized = true;
#else
constexpr bool isSanitized = false;
#endif

namespace vexa::network
{
namespace
{
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string> names (const auto& identities)
{
    std::vector<std::string> result;

    for (const auto& identity : identities)
        result.push_back (identity.uuid);

    return result;
}

EntityDescription memberOf (const Group& group, EntityDescription entity, std::optional<Ticks> leaderSince = {})
{
    entity.groups[group.uuidHash] = group;

    if (leaderSince.has_value())
        entity.leaderships[group.uuidHash] = { Timestamp (*leaderSince), group };

    return entity;
}

/** A peer that belongs to groups of its own, as many as asked for. */
EntityDescription peerWithGroups (int number, int numGroups)
{
    const HashedString uuid ("peer " + std::to_string (number));
    auto peer = describe (uuid.text, uuid.hash);

    for (int group = 0; group < numGroups; ++group)
        peer = memberOf (makeGroup (uuid.text + " group " + std::to_string (group)), peer);

    return peer;
}

/** A peer in groups of its own, which the manager keeps a copy of, and as many as a description may bring, as
    discovery reads it.
*/
EntityDescription peerInAsManyGroupsAsItMayBring (int number)
{
    const HashedString uuid ("peer " + std::to_string (number));
    auto peer = describe (uuid.text, uuid.hash);
    auto fitting = peer;

    for (std::uint64_t group = 1;; ++group)
    {
        Group empty (Identity (HashedString ("", uuid.hash + group)));
        peer.groups[empty.uuidHash] = empty;

        if (! readWithinBound (peer.toProto()).has_value())
            return *readWithinBound (fitting.toProto());

        fitting = peer;
    }
}

/** Adds the peer to the state with its groups, as a save held every peer before it had a bound. */
void addWhole (proto::state::ServiceDiscoveryV2& state, const EntityDescription& peer)
{
    *state.add_known_peers() = peer.toProto();

    for (const auto& [hash, group] : peer.groups)
    {
        *state.add_known_groups() = group.toProto();
        (*state.mutable_group_memberships())[hash].add_hashes (peer.uuidHash);
    }
}

/** Waits until all of the nodes name the same one of them as leader. */
Node* waitForLeader (const std::vector<Node*>& nodes, const Group& group)
{
    const auto isAgreed = [&] (Node* candidate)
    {
        return std::ranges::all_of (nodes,
                                    [&] (Node* node) { return node->leaderOf (group) == candidate->description.uuid; });
    };

    auto leader = nodes.end();
    return waitUntil ([&] { return (leader = std::ranges::find_if (nodes, isAgreed)) != nodes.end(); }) ? *leader
                                                                                                        : nullptr;
}

/** Joins each of the nodes to the group, then waits as waitForLeader() does. */
Node* joinAndWaitForLeader (const std::vector<Node*>& nodes, const Group& group)
{
    for (auto* node : nodes)
        node->manager.joinGroup (group);

    return waitForLeader (nodes, group);
}

/** Whether the nodes all name one of them as the group's leader, and that one alone claims the group. */
bool haveOneLeaderThatAloneClaims (const std::vector<Node*>& nodes, const Group& group)
{
    const auto named = nodes.front()->leaderOf (group);

    return std::ranges::all_of (
               nodes,
               [&] (Node* node)
               {
                   const auto claims = node->manager.getOwnDescription().leaderships.contains (group.uuidHash);
                   return node->leaderOf (group) == named && claims == (node->description.uuid == named);
               })
           && std::ranges::count (nodes, named, [] (Node* node) { return node->description.uuid; }) == 1;
}

/** What each node names as the group's leader, and whether it claims the group. */
std::string describeLeaders (const std::vector<Node*>& nodes, const Group& group)
{
    std::ostringstream text;

    for (auto* node : nodes)
        text << node->description.uuid << " names " << node->leaderOf (group)
             << (node->manager.getOwnDescription().leaderships.contains (group.uuidHash) ? " and claims it; " : "; ");

    return text.str();
}

/** Waits until the condition has held for a second without a break, a settled state as against a passing one. */
bool settlesOn (const std::function<bool()>& condition, std::chrono::milliseconds deadline)
{
    std::optional<std::chrono::steady_clock::time_point> heldSince;

    return waitUntil (
        [&]
        {
            const auto now = std::chrono::steady_clock::now();

            if (! condition())
                heldSince.reset();
            else if (! heldSince.has_value())
                heldSince = now;

            return heldSince.has_value() && now - *heldSince >= 1s;
        },
        deadline);
}

/** Sets the clock that the managers read off from the machine's, as a time service would, until it goes. */
struct ClockSetOff
{
    explicit ClockSetOff (Ticks offsetFromMachine) : offset (offsetFromMachine) { DiscoveryClock::setOffset (offset); }
    ~ClockSetOff() { DiscoveryClock::setOffset (Ticks (0)); }

    void moveBy (Ticks shift) { DiscoveryClock::setOffset (offset += shift); }

    Ticks offset;
};

/** Two nodes that have joined one group, once they agree on which of them leads (leader is null if they never do). */
struct LedPair
{
    LedPair (std::uint64_t hashOfA, std::uint64_t hashOfB, const Group& group)
        : a (describe ("a", hashOfA)),
          b (describe ("b", hashOfB)),
          leader (joinAndWaitForLeader (members, group))
    {}

    Node& theOneThatFollows() { return leader == &a ? b : a; }

    Node a, b;
    const std::vector<Node*> members { &a, &b };
    Node* const leader;
};

/** Pings with a mark of its own, and waits until the nodes have heard it, and with it all that was sent before. */
testing::AssertionResult pingAndWaitUntilHeard (Peer& peer, const std::vector<Node*>& nodes)
{
    static std::atomic<int> numMarks { 0 };
    const auto mark = std::to_string (++numMarks);

    {
        const juce::ScopedWriteLock lock (peer.lock);
        peer.description.setProperty ("mark", mark);
    }

    peer->sendPing();

    const auto hasHeard = [&] (Node* node)
    {
        const auto heard = node->manager.findEntity (peer.description);
        const auto* heardMark = heard.has_value() ? findProperty (heard->properties, "mark") : nullptr;
        return heardMark != nullptr && *heardMark == ValueVariant (mark);
    };

    if (waitUntil ([&] { return std::ranges::all_of (nodes, hasHeard); }))
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << "mark " << mark << " of " << peer.description.uuid << " was not heard";
}

const auto drums = makeGroup ("drums");

/** Identities in the slots of the process, so that the next manager's elections last two seconds. */
std::list<Identity> takeSlotsUntilElectionsLastTwoSeconds()
{
    std::list<Identity> placeholders;

    while (IdentityRegistry::getInstance().registerLocalIdentity (placeholders.emplace_back (Identity::createRandom()))
           < 2s)
        continue;

    return placeholders;
}

/** How long this thread has been ready to run without a core to run on. */
std::chrono::nanoseconds timeWaitingForACore()
{
    std::uint64_t running = 0, waiting = 0;
    std::ifstream ("/proc/thread-self/schedstat") >> running >> waiting;
    return std::chrono::nanoseconds (waiting);
}

/** How long a call took, less what a busy machine added by giving the thread no core. */
std::chrono::nanoseconds timeTakenBy (const std::function<void()>& call)
{
    const auto waitedBefore = timeWaitingForACore();
    const auto start = std::chrono::steady_clock::now();
    call();
    const auto taken = std::chrono::steady_clock::now() - start;
    return taken - (timeWaitingForACore() - waitedBefore);
}

/** The time that this thread has kept a core busy. */
std::chrono::nanoseconds coreTimeOfThisThread()
{
    timespec time {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds (time.tv_sec) + std::chrono::nanoseconds (time.tv_nsec);
}

std::chrono::nanoseconds coreTimeTakenBy (const std::function<void()>& call)
{
    const auto start = coreTimeOfThisThread();
    call();
    return coreTimeOfThisThread() - start;
}

/** The time that all threads of this process have kept cores busy. */
std::chrono::nanoseconds coreTimeOfThisProcess()
{
    timespec time {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &time);
    return std::chrono::seconds (time.tv_sec) + std::chrono::nanoseconds (time.tv_nsec);
}

/** Ticked after the managers on the shared thread, so that the longest interval holds the costliest of their ticks. */
struct TickCost : NetworkServiceManagerSharedTimer::Listener
{
    void tick() override
    {
        const auto now = coreTimeOfThisThread();

        if (previous.has_value())
            longest = std::max (longest.load(), now - *previous);

        previous = now;
    }

    std::optional<std::chrono::nanoseconds> previous;
    std::atomic<std::chrono::nanoseconds> longest {};
};

/** A node on a port of its own, and forged peers that ping it over loopback, each with a description of its own. */
class PingedNode
{
public:
    PingedNode (int numPeers, int numGroupsEach, int port)
        : settings ({ .port = port, .pingIntervalMs = testSettings().pingIntervalMs }),
          node (describe ("node", 1), settings),
          forger (describe ("forger", 2), settings)
    {
        // As in the plug-in, where nobody listens.
        node.manager.removeListener (&node);

        for (int number = 0; number < numPeers; ++number)
            peers.push_back (peerWithGroups (number, numGroupsEach));

        ping ((int) peers.size(), admissionsPerSecond);
        EXPECT_TRUE (waitUntil ([&] { return node->getKnownEntities().size() == peers.size(); }));
    }

    /** The cores' time that the node takes to hear each ping, from the receiving socket to its tables. */
    std::chrono::nanoseconds hear (int numPings, int pingsPerSecond)
    {
        const auto processBefore = coreTimeOfThisProcess();
        const auto thisThreadBefore = coreTimeOfThisThread();

        const auto lastSent = ping (numPings, pingsPerSecond);
        const auto& lastPeer = peers[(size_t) (numPings - 1) % peers.size()];
        EXPECT_TRUE (waitUntil (
            [&]
            {
                const auto heard = node->findEntity (lastPeer);
                return heard.has_value() && heard->timestamp >= lastSent;
            }));

        // What this thread did, forging and sending, is not the node's work.
        const auto nodeTime = (coreTimeOfThisProcess() - processBefore) - (coreTimeOfThisThread() - thisThreadBefore);
        return nodeTime / numPings;
    }

private:
    static constexpr int admissionsPerSecond = 1'000;

    // From each peer in turn, at a steady rate. Returns when the last one was sent.
    Timestamp ping (int numPings, int pingsPerSecond)
    {
        const auto interval = std::chrono::nanoseconds (std::chrono::seconds (1)) / pingsPerSecond;
        const auto start = std::chrono::steady_clock::now();
        Timestamp sent {};

        for (int number = 0; number < numPings; ++number)
        {
            {
                const juce::ScopedWriteLock lock (forger.lock);
                forger.description = peers[(size_t) number % peers.size()];
            }

            sent = getCurrentTimestamp();
            forger->sendPing();
            std::this_thread::sleep_until (start + (number + 1) * interval);
        }

        return sent;
    }

    DiscoverySettings settings;
    Node node;
    Peer forger;
    std::vector<EntityDescription> peers;
};

/** Hellos from a new identity each time, with a description copied from a real instance, as any process on the
    machine could send them.
*/
class HelloFlood
{
public:
    HelloFlood (const EntityDescription& copied, int hellosPerSecond)
        : forger (copied),
          thread (
              [this, interval = std::chrono::nanoseconds (1s) / hellosPerSecond] (std::stop_token stop)
              {
                  const auto start = std::chrono::steady_clock::now();

                  for (std::uint64_t number = 1; ! stop.stop_requested(); ++number)
                  {
                      {
                          const juce::ScopedWriteLock lock (forger.lock);
                          const HashedString uuid ("forged " + std::to_string (number));
                          forger.description.uuid = uuid.text;
                          forger.description.uuidHash = uuid.hash;
                      }

                      forger->sendHello();
                      numSent = number;
                      std::this_thread::sleep_until (start + number * interval);
                  }
              })
    {}

    std::atomic<std::uint64_t> numSent { 0 };

private:
    Peer forger;
    std::jthread thread;
};

/** What waits at the sockets bound to a port of this network namespace, and what they have dropped unread. */
struct ReceiveQueues
{
    std::size_t numBytesWaiting = 0, numDropped = 0;
};

ReceiveQueues readReceiveQueues (int port)
{
    std::ifstream table ("/proc/net/udp");
    std::string line;
    std::getline (table, line);
    ReceiveQueues queues;

    while (std::getline (table, line))
    {
        std::istringstream fields (line);
        std::string slot, local, remote, state, sendAndReceive, unused;
        std::size_t drops = 0;
        fields >> slot >> local >> remote >> state >> sendAndReceive;

        for (int skipped = 0; skipped < 7; ++skipped)
            fields >> unused;

        fields >> drops;

        if (std::stoi (local.substr (local.find (':') + 1), nullptr, 16) == port)
        {
            queues.numBytesWaiting += std::stoul (sendAndReceive.substr (sendAndReceive.find (':') + 1), nullptr, 16);
            queues.numDropped += drops;
        }
    }

    return queues;
}

/** Sends no faster than the sockets of the port read, so that none of them drops a datagram. Smaller datagrams take
    nearly as much room each, and need to be checked on more often.
*/
void sendAsFastAsRead (RawSender& sender, const std::vector<Bytes>& datagrams, int datagramsBetweenChecks = 24)
{
    // Of the 128 KB that our sockets take in, where a datagram of 1 KB takes 2.25 KB.
    constexpr std::size_t mostWaiting = 48 * 1024;

    for (size_t index = 0; index < datagrams.size(); ++index)
    {
        if (index % datagramsBetweenChecks == 0)
            for (const auto giveUp = std::chrono::steady_clock::now() + 10s;
                 readReceiveQueues (testSettings().port).numBytesWaiting > mostWaiting
                 && std::chrono::steady_clock::now() < giveUp;)
                std::this_thread::sleep_for (20us);

        sender.send (datagrams[index]);
    }
}

/** A ping from a processor of ours whose description is padded with empty endpoints to the given size, written
    without making the messages, which would take a while.
*/
Bytes pingWithEmptyEndpoints (const EntityDescription& sender, std::size_t descriptionSize)
{
    const auto writeLength = [] (Bytes& bytes, std::size_t length)
    {
        for (; length > 0x7f; length >>= 7)
            bytes.push_back ((std::uint8_t) (length | 0x80));

        bytes.push_back ((std::uint8_t) length);
    };

    const auto serialise = [] (const google::protobuf::Message& message)
    {
        const auto text = message.SerializeAsString();
        return Bytes (text.begin(), text.end());
    };

    const auto description = serialise (sender.toProto());
    const Bytes emptyEndpoint { 0x92, 0x01, 0x00 };
    const auto numEndpoints = (descriptionSize - description.size()) / emptyEndpoint.size();
    const auto descriptionLength = description.size() + numEndpoints * emptyEndpoint.size();

    proto::ipc::Beacon_Header header;
    stampBeaconHeader (header);
    auto headerStart = serialise (header);
    headerStart.push_back (0x2a);
    writeLength (headerStart, descriptionLength);

    Bytes beacon { 0x0a };
    writeLength (beacon, headerStart.size() + descriptionLength);
    beacon.reserve (beacon.size() + headerStart.size() + descriptionLength + 2);
    beacon.insert (beacon.end(), headerStart.begin(), headerStart.end());
    beacon.insert (beacon.end(), description.begin(), description.end());

    for (size_t endpoint = 0; endpoint < numEndpoints; ++endpoint)
        beacon.insert (beacon.end(), emptyEndpoint.begin(), emptyEndpoint.end());

    beacon.insert (beacon.end(), { 0x6a, 0x00 });
    return beacon;
}

//==============================================================================
TEST (NetworkServiceManager, FindsTheProcessorsButNoEditorAndForgetsThoseThatSayBye)
{
    auto viewDescription = describe ("view", 4);
    viewDescription.kind = EntityKind::pluginView;

    Node a (describe ("a", 3)), b (describe ("b", 2)), view (viewDescription);
    std::optional<Node> c (describe ("c", 1));

    ASSERT_TRUE (waitUntil ([&] { return a->getKnownEntities().size() == 2 && view->getKnownEntities().size() == 3; }));
    EXPECT_THAT (names (a->getKnownEntities()), ElementsAre ("c", "b"));
    EXPECT_EQ (a->findEntity (a.description).value().uuid, "a");

    c.reset();
    ASSERT_TRUE (a.log.waitFor ("removed c"));
    EXPECT_THAT (a.log.get(), testing::UnorderedElementsAre ("added b", "added c", "removed c"));
}

TEST (NetworkServiceManager, FindsItsPeersByBroadcastToo)
{
    if (std::string_view (std::getenv ("VELLMIREL_SANDBOX")) != "isolated")
        GTEST_SKIP() << "needs a network of its own";

    auto settings = testSettings();
    settings.useMulticast = false;
    settings.broadcastAddress = "127.255.255.255";

    Node a (describe ("a", 1), settings), b (describe ("b", 2), settings);
    EXPECT_TRUE (a.log.waitFor ("added b"));
    EXPECT_TRUE (b.log.waitFor ("added a"));
}

TEST (NetworkServiceManager, ExpiresASilentLeaderAndTakesItsPlace)
{
    Node node (describe ("node", 1));
    Peer pinger (describe ("pinger", 2)), silent (memberOf (drums, describe ("silent", 3), Ticks (1)));
    pinger->startThread();
    EXPECT_TRUE (pinger.log.waitFor ("welcome node"));

    const auto lastHeard = std::chrono::steady_clock::now();
    silent->sendPing();
    ASSERT_TRUE (node.log.waitFor ("added silent"));
    node->joinGroup (drums);

    ASSERT_TRUE (node.log.waitFor ("removed silent"));
    EXPECT_GE (std::chrono::steady_clock::now() - lastHeard, 3s);
    EXPECT_TRUE (node.log.waitFor ("node leads drums"));
    EXPECT_THAT (names (node->getKnownEntities()), ElementsAre ("pinger"));
}

TEST (NetworkServiceManager, ExpiresALeaderThatFallsSilentAsTheClockIsSetBackAfterTheUsualSilence)
{
    for (const Ticks setBack : { Ticks (5min), Ticks (2h) })
    {
        ClockSetOff clock (Ticks (0));
        Node node (describe ("node", 1));
        Peer silent (memberOf (drums, describe ("silent", 3), Ticks (1)));
        silent->sendPing();
        ASSERT_TRUE (node.log.waitFor ("added silent"));
        node->joinGroup (drums);
        ASSERT_TRUE (waitUntil ([&] { return node.leaderOf (drums) == "silent"; }));

        // Its last ping was heard by the clock before the time service set it back.
        const auto lastHeard = std::chrono::steady_clock::now();
        clock.moveBy (-setBack);

        EXPECT_TRUE (node.log.waitFor ("removed silent")) << setBack.count();
        EXPECT_LT (std::chrono::steady_clock::now() - lastHeard, 15s) << setBack.count();
        EXPECT_TRUE (node.log.waitFor ("node leads drums")) << setBack.count();
    }
}

TEST (NetworkServiceManager, KeepsAPeerHeardJustBeforeTheClockIsSetForward)
{
    for (const Ticks setForward : { Ticks (61s), Ticks (2h) })
    {
        ClockSetOff clock (Ticks (0));
        Node node (describe ("node", 1));
        Peer heard (describe ("heard", 2)), other (describe ("other", 3));
        heard->sendPing();
        ASSERT_TRUE (node.log.waitFor ("added heard"));

        clock.moveBy (setForward);

        // The second mark is taken in a later batch than the first, which has looked for silent peers by then.
        ASSERT_TRUE (pingAndWaitUntilHeard (other, { &node }));
        ASSERT_TRUE (pingAndWaitUntilHeard (other, { &node }));
        EXPECT_THAT (names (node->getKnownEntities()), ElementsAre ("heard", "other")) << setForward.count();
    }
}

TEST (NetworkServiceManager, KeepsAPeerThatPingsWhileABatchTakesLongerThanTheUsualSilence)
{
    // Holds up the shared thread in the middle of a batch, as a slow listener would, or a machine giving it no core.
    struct SlowListener : ServiceDiscovery::Listener
    {
        void entityAdded (const EntityDescription& peer) override
        {
            if (peer.uuid != "slow")
                return;

            isHolding = true;
            std::this_thread::sleep_for (4s);
        }

        std::atomic<bool> isHolding { false };
    };

    SlowListener slow;
    Node node (describe ("node", 1));
    node->addListener (&slow);
    Peer pinger (describe ("pinger", 2)), trigger (describe ("slow", 3));
    ASSERT_TRUE (pingAndWaitUntilHeard (pinger, { &node }));

    trigger->sendPing();
    ASSERT_TRUE (waitUntil ([&] { return slow.isHolding.load(); }));

    // What it sends from now on waits for the next batch.
    pinger->startThread();
    ASSERT_TRUE (node.log.waitFor ("added slow"));
    ASSERT_TRUE (pingAndWaitUntilHeard (pinger, { &node }));

    EXPECT_EQ (node.log.count ("removed pinger"), 0);
}

TEST (NetworkServiceManager, ForgetsAGroupWithItsLastMember)
{
    Node node (describe ("node", 1));
    node->addOrRefreshEntity (memberOf (drums, describe ("silent", 3), Ticks (1)));

    ASSERT_TRUE (node.log.waitFor ("removed silent"));
    EXPECT_THAT (node->getKnownGroups(), IsEmpty());
    EXPECT_EQ (node->getGroupLeader (drums).kind, EntityKind::undefined);
}

TEST (NetworkServiceManager, PublishesProperties)
{
    Node a (describe ("a", 1)), b (describe ("b", 2));
    ASSERT_TRUE (b.log.waitFor ("added a"));

    a->setProperty ("track", "Kick", true);
    EXPECT_EQ (a.log.count ("a track = Kick"), 1);
    ASSERT_TRUE (b.log.waitFor ("a track = Kick"));

    a->setProperty ("track", "Bass", false);
    EXPECT_EQ (a.log.count ("a track = Bass"), 0);
    ASSERT_TRUE (b.log.waitFor ("a track = Bass"));

    a->removeProperty ("track", true);
    EXPECT_TRUE (b.log.waitFor ("a lost track"));
}

TEST (NetworkServiceManager, CallsTheLastListenerFirstAndLetsItRemoveOthers)
{
    struct Remover : ServiceDiscovery::Listener
    {
        void entityAdded (const EntityDescription&) override { action(); }
        std::function<void()> action;
    } second, third;

    Node node (describe ("node", 1), testSettings(), false);
    second.action = [&] { node.log.add ("second"); };
    third.action = [&]
    {
        node.log.add ("third");
        node->removeListener (&third);
        node->removeListener (&second);
    };

    for (auto* listener : { &second, &third, &third, (Remover*) nullptr })
        node->addListener (listener);

    node->addOrRefreshEntity (describe ("peer", 2));
    EXPECT_THAT (node.log.get(), ElementsAre ("third", "added peer"));
}

TEST (NetworkServiceManager, ReportsSocketErrorsAndStaysIdle)
{
    auto settings = testSettings();
    juce::DatagramSocket squatter;
    ASSERT_TRUE (squatter.setEnablePortReuse (false) && squatter.bindToPort (settings.port));

    Node deaf (describe ("deaf", 1));
    EXPECT_TRUE (deaf.log.waitFor ("Error binding to port " + std::to_string (settings.port)));

    const auto cpuTime = std::clock();
    std::this_thread::sleep_for (400ms);
    EXPECT_LT (std::clock() - cpuTime, CLOCKS_PER_SEC / 10);

    deaf->joinGroup (drums);
    EXPECT_TRUE (deaf.log.waitFor ("deaf leads drums"));

    settings.port = 0;
    Node mute (describe ("mute", 2), settings);
    mute->announceChange();
    EXPECT_THAT (mute.log.get().at (0), testing::MatchesRegex ("Error sending [0-9]+ bytes to 226.0.0.1 on port 0"));
}

TEST (NetworkServiceManager, ComesAndGoesOnAnyThreadAndLeavesNothingBehind)
{
    const auto count = [] (const char* folder)
    { return std::ranges::distance (std::filesystem::directory_iterator (folder)); };

    // The thread sanitizer starts a thread of its own with our first.
    std::thread ([] {}).join();
    const auto numThreads = count ("/proc/self/task"), numFiles = count ("/proc/self/fd");

    {
        std::vector<std::jthread> hosts;

        for (std::uint64_t hash = 1; hash <= 4; ++hash)
            hosts.emplace_back (
                [hash]
                {
                    for (int round = 0; round < 20; ++round)
                    {
                        Node node (describe ("node", hash));
                        node->joinGroup (drums);
                        std::this_thread::sleep_for (round % 5 * 40ms);
                        node->setGroupProperty (drums, "round", round, true);
                        node->startBeaconAndDiscovery();
                        node->getState();
                    }
                });
    }

    EXPECT_EQ (count ("/proc/self/fd"), numFiles);
    EXPECT_TRUE (waitUntil ([&] { return count ("/proc/self/task") <= numThreads; }));
    EXPECT_FALSE (isLocalIdentity (describe ("node", 1)));
}

TEST (NetworkServiceManager, TurnsNewcomersAwayWhileItsTableIsFullAndKeepsHearingTheKnown)
{
    constexpr std::uint64_t mostPeers = 256;
    Node node (describe ("node", 1), testSettings(), false);

    for (std::uint64_t hash = 2; hash < 2 + mostPeers; ++hash)
        node->addOrRefreshEntity (describe ("peer", hash));

    auto known = describe ("peer", 2);
    known.setProperty ("track", std::string ("Kick"));
    node->addOrRefreshEntity (known);
    node->addOrRefreshEntity (describe ("newcomer", 1 << 20));

    EXPECT_EQ (node->getKnownEntities().size(), mostPeers);
    EXPECT_FALSE (node->findEntity (describe ("newcomer", 1 << 20)).has_value());
    EXPECT_EQ (node.log.count ("added newcomer"), 0);
    EXPECT_EQ (node.log.count ("peer track = Kick"), 1);
}

TEST (NetworkServiceManager, TakesInANewcomerAtTheCostOfItsOwnEntriesHoweverManyAreKnown)
{
    constexpr int mostPeers = 256;
    Node node (describe ("node", 1), testSettings(), false);
    std::array<std::chrono::nanoseconds, 2> halves {};

    for (int number = 0; number < mostPeers; ++number)
    {
        const HashedString uuid ("peer " + std::to_string (number));
        const auto peer = memberOf (makeGroup (uuid.text), describe (uuid.text, uuid.hash));
        halves[(size_t) (number >= mostPeers / 2)] += coreTimeTakenBy ([&] { node->addOrRefreshEntity (peer); });
    }

    ASSERT_EQ (node->getKnownEntities().size(), (size_t) mostPeers);

    // Were each newcomer to cost as much as all that are known, the second half would take three times the first.
    EXPECT_LT (halves[1], halves[0] * 2);
}

TEST (NetworkServiceManager, HearsAKnownPeerWithUnchangedGroupsAtTheCostOfItsOwnGroupsHoweverManyAreKnown)
{
    constexpr int mostPeers = 256, groupsEach = 8, rounds = 20, beaconsPerRound = 1024;

    struct Table
    {
        explicit Table (int numGroupsEach)
        {
            for (int number = 0; number < mostPeers; ++number)
                manager.addOrRefreshEntity (peers.emplace_back (peerWithGroups (number, numGroupsEach)));
        }

        // Pings from each peer in turn, each with a description of its own equal to the one known, as discovery hands
        // on what it has read.
        void hear (int numBeacons)
        {
            std::vector<EntityDescription> heard;

            for (int beacon = 0; beacon < numBeacons; ++beacon)
                heard.push_back (peers[(size_t) beacon % peers.size()]);

            const test::AllocationCounter allocations;

            const auto coreTime = coreTimeTakenBy (
                [&]
                {
                    for (const auto& peer : heard)
                        manager.addOrRefreshEntity (peer);
                });

            leastCoreTimePerBeacon = std::min (leastCoreTimePerBeacon, coreTime / numBeacons);
            mostAllocationsPerBeacon = std::max (mostAllocationsPerBeacon, allocations.count() / (size_t) numBeacons);
        }

        EntityDescription description = describe ("node", 1);
        NetworkServiceManager manager { description, testSettings(), EntityFilter::forProcessor (description, "VST3") };
        std::vector<EntityDescription> peers;
        std::chrono::nanoseconds leastCoreTimePerBeacon = std::chrono::nanoseconds::max();
        std::size_t mostAllocationsPerBeacon = 0;
    } withoutGroups (0), withGroups (groupsEach);

    ASSERT_EQ (withGroups.manager.getKnownGroups().size(), (size_t) (mostPeers * groupsEach));

    // In turns, so that a busy machine slows both alike, and the least of each is what the work itself costs.
    for (int round = 0; round < rounds; ++round)
        for (auto* table : { &withoutGroups, &withGroups })
            table->hear (beaconsPerRound);

    // A peer with eight groups costs what ten to fifteen without any would, and up to twenty on a machine whose caches
    // the other tests share; it may cost what nine would, four times over. Asking each of the two thousand known groups
    // whether it needs an election costs a thousand times as much, and a rebuild of the index allocates each entry.
    EXPECT_LE (withGroups.mostAllocationsPerBeacon, withoutGroups.mostAllocationsPerBeacon);
    EXPECT_LT (withGroups.leastCoreTimePerBeacon, withoutGroups.leastCoreTimePerBeacon * 4 * (1 + groupsEach))
        << withGroups.leastCoreTimePerBeacon.count() << " ns a beacon with groups, "
        << withoutGroups.leastCoreTimePerBeacon.count() << " ns without";
}

TEST (NetworkServiceManager,
      HearsPingsFromKnownPeersWithUnchangedGroupsAsCheaplyAsFromPeersWithoutAnyHoweverManyAreKnown)
{
    constexpr int groupsEach = 8, rounds = 5;
    // The sanitizers make each ping cost several times as much, so they get fewer at a lower rate.
    constexpr int pingsPerRound = isSanitized ? 1'024 : 4'096, pingsPerSecond = isSanitized ? 2'500 : 10'000;

    for (const int numPeers : { 16, 256 })
    {
        PingedNode withoutGroups (numPeers, 0, testSettings().port + 1),
            withGroups (numPeers, groupsEach, testSettings().port + 2);
        auto leastWithout = std::chrono::nanoseconds::max(), leastWith = leastWithout;

        // In turns, so that a busy machine slows both alike, and the least of each is what the work itself costs.
        for (int round = 0; round < rounds; ++round)
        {
            leastWithout = std::min (leastWithout, withoutGroups.hear (pingsPerRound, pingsPerSecond));
            leastWith = std::min (leastWith, withGroups.hear (pingsPerRound, pingsPerSecond));
        }

        // A sender heard before is known by the bytes of its description, which is neither parsed nor copied again,
        // so what is left of the groups is the larger datagram and a comparison. A rebuild of the index for each ping
        // would cost eight times as much at 256 peers, and reading the groups anew about one and a half times.
        EXPECT_LT (leastWith, leastWithout * 2) << numPeers << " peers: " << leastWith.count()
                                                << " ns a ping with groups, " << leastWithout.count() << " ns without";
    }
}

TEST (NetworkServiceManager, ForgetsAFullTableOfSilentPeersForLittleMoreThanItCostsToRestoreThem)
{
    constexpr int mostPeers = 256, groupsEach = 8;

    proto::state::ServiceDiscoveryV2 state;

    for (int number = 0; number < mostPeers; ++number)
        addWhole (state, peerWithGroups (number, groupsEach));

    // Without listeners, as in the plug-in, so that only the manager's own work counts.
    auto description = describe ("restored", 1);
    NetworkServiceManager manager (description, testSettings(), EntityFilter::forProcessor (description, "VST3"));
    auto restoring = std::chrono::nanoseconds::max();

    for (int round = 0; round < 3; ++round)
        restoring = std::min (restoring, coreTimeTakenBy ([&] { manager.restoreState (state); }));

    ASSERT_EQ (manager.getKnownEntities().size(), (size_t) mostPeers);

    juce::SharedResourcePointer<NetworkServiceManagerSharedTimer> timer;
    std::optional<TickCost> tickCost;
    timer->addListener (tickCost.emplace());
    manager.startBeaconAndDiscovery();

    ASSERT_TRUE (waitUntil ([&] { return manager.getKnownEntities().empty(); }));
    timer->removeListener (*tickCost);
    // Both are a pass or two over the table: the restored index is rebuilt once, with the first removal, and each
    // removal then costs its own entries. Expiry takes one to three times as long as the restore, and were each
    // removal to rebuild the index, some fifty times.
    EXPECT_LT (tickCost->longest.load(), restoring * 10);
}

TEST (NetworkServiceManager, StaysQuickAndSmallUnderAFloodOfForgedPeersAndFindsANewcomerAfterIt)
{
    using namespace std::chrono;
    // The sanitizers make a save several times as costly, and beside the other tests it loses its core now and then.
    const auto longestWait = isSanitized ? 60ms : 20ms;
    constexpr std::ptrdiff_t mostHeapGrowth = 20'000'000;

    Node first (describe ("first", 1)), newcomer (describe ("newcomer", 2), testSettings(), false);

    // As in the plug-in, where nobody listens.
    for (auto* node : { &first, &newcomer })
        node->manager.removeListener (node);

    const auto unknown = describe ("unknown", 3);
    nanoseconds longestRead {}, longestSave {};
    std::ptrdiff_t heapGrowth = 0;
    std::uint64_t numForged = 0;

    {
        // As a host would ask, each from a thread of its own.
        std::jthread reads (
            [&] (std::stop_token stop)
            {
                for (; ! stop.stop_requested(); std::this_thread::sleep_for (2ms))
                    for (auto* node : { &first, &newcomer })
                        longestRead = std::max (longestRead, timeTakenBy ([&] { (*node)->findEntity (unknown); }));
            });

        // Less often than the reads: a save holds the lock for a while, and on a busy machine it can lose its core
        // meanwhile, which the reads would then count against the manager.
        std::jthread saves (
            [&] (std::stop_token stop)
            {
                for (; ! stop.stop_requested(); std::this_thread::sleep_for (50ms))
                {
                    for (auto* node : { &first, &newcomer })
                    {
                        // The host's save ends when the state is written, not when it is freed.
                        std::optional<proto::state::ServiceDiscoveryV2> state;
                        longestSave = std::max (longestSave, timeTakenBy ([&] { state = (*node)->getState(); }));
                    }
                }
            });

        const auto heapBefore = test::liveHeapBytes();

        const auto watchHeapFor = [&] (milliseconds duration)
        {
            for (const auto end = steady_clock::now() + duration; steady_clock::now() < end;
                 std::this_thread::sleep_for (5ms))
                heapGrowth = std::max (heapGrowth, (std::ptrdiff_t) (test::liveHeapBytes() - heapBefore));
        };

        // The sanitizers make each beacon cost several times as much, so they get fewer, which still fill the table
        // many times over.
        HelloFlood flood (first.description, isSanitized ? 2'500 : 10'000);
        watchHeapFor (1s);
        newcomer->startBeaconAndDiscovery();
        watchHeapFor (9s);
        numForged = flood.numSent;
    }

    EXPECT_TRUE (waitUntil (
        [&] { return newcomer->findEntity (first.description) && first->findEntity (newcomer.description); }, 5s));
    EXPECT_LT (longestRead, longestWait) << "with " << numForged << " forged hellos";
    EXPECT_LT (longestSave, longestWait);
    EXPECT_LT (heapGrowth, mostHeapGrowth);
}

TEST (NetworkServiceManager, HoldsLittleForForgedPeersWhoseDescriptionsCostMoreThanAnyOfOursAndFindsANewcomerMeanwhile)
{
    constexpr int numForged = 256;
    constexpr std::ptrdiff_t mostHeapGrowth = 16 * 1024 * 1024;

    // Even as many peers as are known, with descriptions just within the bound, would leave less.
    static_assert (NetworkServiceManager::maxBytesHeldForPeers < mostHeapGrowth);

    const std::pair<std::string, std::size_t> cases[] = {
        // In 1037 datagrams, as many as the reassembly table has room for, and some 60 MB once read.
        { "a megabyte", 1024 * 1024 },
        // In as many datagrams as a beacon may take, and some 4 MB once read.
        { "60 KB", 60 * 1024 },
    };

    for (const auto& [name, descriptionSize] : cases)
    {
        Node node (describe ("node", 1)), newcomer (describe ("newcomer", 2), testSettings(), false);
        const auto port = testSettings().port;
        const auto queuesBefore = readReceiveQueues (port);
        const auto heapBefore = test::liveHeapBytes();
        const auto heapGrowth = [&] { return (std::ptrdiff_t) (test::liveHeapBytes() - heapBefore); };
        std::atomic<std::ptrdiff_t> mostGrowthMeanwhile { 0 };
        std::size_t numSent = 0;

        {
            const std::jthread watch (
                [&] (std::stop_token stop)
                {
                    for (; ! stop.stop_requested(); std::this_thread::sleep_for (2ms))
                        mostGrowthMeanwhile = std::max (mostGrowthMeanwhile.load(), heapGrowth());
                });

            RawSender forger;

            for (std::uint16_t number = 0; number < numForged; ++number)
            {
                if (number == numForged / 2)
                    newcomer->startBeaconAndDiscovery();

                const HashedString uuid ("forged " + std::to_string (number));
                const auto datagrams =
                    cut (pingWithEmptyEndpoints (describe (uuid.text, uuid.hash), descriptionSize), number);
                sendAsFastAsRead (forger, datagrams, 8);
                numSent += datagrams.size();
            }
        }

        // Nearly every datagram was read, so nearly every forged beacon was put together. A loaded machine may still
        // read too slowly now and then.
        EXPECT_LE (readReceiveQueues (port).numDropped, queuesBefore.numDropped + numSent / 100) << name;
        EXPECT_LT (mostGrowthMeanwhile.load(), mostHeapGrowth) << name;

        const auto holdsLittleAndKnowsOnlyTheOther = [&]
        {
            return heapGrowth() < mostHeapGrowth
                   && names (node->getKnownEntities()) == std::vector<std::string> { "newcomer" }
                   && names (newcomer->getKnownEntities()) == std::vector<std::string> { "node" };
        };

        // Once all that was sent has been read, and then while both keep pinging.
        EXPECT_TRUE (waitUntil (
            [&] { return readReceiveQueues (port).numBytesWaiting == 0 && holdsLittleAndKnowsOnlyTheOther(); }, 10s))
            << name << ": " << heapGrowth() << " bytes more";
        test::runMessageLoopFor (500ms);
        EXPECT_TRUE (holdsLittleAndKnowsOnlyTheOther()) << name << ": " << heapGrowth() << " bytes more";

        // A forged peer that got in would have gone by now, three seconds after its ping.
        EXPECT_THAT (node.log.get(), ElementsAre ("added newcomer")) << name;
        EXPECT_THAT (newcomer.log.get(), ElementsAre ("added node")) << name;
    }
}

TEST (NetworkServiceManager, HoldsLittleForTheBeaconsThatWaitForABatchAndHearsAPeerOfOursMeanwhile)
{
    using namespace std::chrono;
    constexpr auto floodDuration = 4s;
    constexpr auto longestSilenceOfThePeer = 1s;

    // The most empty endpoints that a description of ours may bring within the bound on what it holds.
    const auto mostEmptyEndpoints = []
    {
        auto message = describe ("forged 99999", 1).toProto();

        while (readWithinBound (message).has_value())
            message.add_endpoints();

        return (std::size_t) message.endpoints_size() - 1;
    }();

    // Forged peers of ours, each with a description of its own as costly as that, in a datagram of some 700 bytes.
    std::vector<Bytes> datagrams;

    for (int number = 0; number < 20'000; ++number)
    {
        const HashedString uuid ("forged " + std::to_string (number));
        const auto forged = describe (uuid.text, uuid.hash);
        const auto descriptionSize = forged.toProto().ByteSizeLong() + 3 * mostEmptyEndpoints;
        datagrams.push_back (cut (pingWithEmptyEndpoints (forged, descriptionSize), (std::uint16_t) number).at (0));
    }

    Node node (describe ("node", 1));
    node->removeListener (&node);

    // It pings ten times a second, and hears the flood too, without telling.
    Peer peer (describe ("peer", 2));
    peer->onPing = nullptr;
    peer->startThread();
    ASSERT_TRUE (waitUntil ([&] { return node->findEntity (peer.description).has_value(); }));

    const auto port = testSettings().port;
    const auto queuesBefore = readReceiveQueues (port);
    const auto heapBefore = test::liveHeapBytes();
    std::atomic<std::ptrdiff_t> mostHeapGrowth { 0 };
    std::atomic<nanoseconds> longestSilence {};
    std::size_t numSent = 0;

    {
        const std::jthread watch (
            [&] (std::stop_token stop)
            {
                for (; ! stop.stop_requested(); std::this_thread::sleep_for (2ms))
                {
                    mostHeapGrowth =
                        std::max (mostHeapGrowth.load(), (std::ptrdiff_t) (test::liveHeapBytes() - heapBefore));

                    const auto heard = node->findEntity (peer.description);
                    const auto silence = heard.has_value() ? getCurrentTimestamp() - heard->timestamp : hours (1);
                    longestSilence = std::max (longestSilence.load(), duration_cast<nanoseconds> (silence));
                }
            });

        RawSender forger;

        for (const auto end = steady_clock::now() + floodDuration; steady_clock::now() < end;)
        {
            sendAsFastAsRead (forger, datagrams, 8);
            numSent += datagrams.size();
        }

        EXPECT_TRUE (waitUntil ([&] { return readReceiveQueues (port).numBytesWaiting == 0; }));
        test::runMessageLoopFor (200ms);
    }

    // Nearly every datagram was read, as a loaded machine allows, and what the node and the peer keep of them is
    // bounded.
    EXPECT_LE (readReceiveQueues (port).numDropped, queuesBefore.numDropped + numSent / 100);
    EXPECT_LT (mostHeapGrowth.load(), (std::ptrdiff_t) (NetworkServiceManager::maxBytesHeldForPeers
                                                        + DiscoveryEventQueue::maxBytes + KnownSenders::maxBytes));
    EXPECT_LT (longestSilence.load(), longestSilenceOfThePeer);
}

TEST (NetworkServiceManager, HoldsNoMoreThanItsBoundForAFullTableOfPeersInAsManyGroupsAsTheyMayBring)
{
    Node node (describe ("node", 1), testSettings(), false);
    node->removeListener (&node);
    std::vector<EntityDescription> peers;

    for (int number = 0; number < (int) NetworkServiceManager::maxKnownPeers; ++number)
        peers.push_back (peerInAsManyGroupsAsItMayBring (number));

    const auto heapBefore = test::liveHeapBytes();

    for (const auto& peer : peers)
        node->addOrRefreshEntity (peer);

    ASSERT_EQ (node->getKnownEntities().size(), peers.size());
    EXPECT_LT ((double) test::liveHeapBytes() - (double) heapBefore,
               (double) NetworkServiceManager::maxBytesHeldForPeers);
}

TEST (NetworkServiceManager, HoldsForAPeerWhatItsLatestDescriptionHoldsWhateverItSentBefore)
{
    const auto drumsWithOneLongName = [] (int numProperties, int longOne)
    {
        auto group = drums;

        for (int property = 0; property < numProperties; ++property)
            group.properties.push_back (
                { std::to_string (property) + (property == longOne ? std::string (16 * 1024, 'n') : ""), {} });

        return group;
    };

    // Texts that a peer can change and keep its hashes, which are all that it is known and filtered by.
    const std::function<std::string&(EntityDescription&)> texts[] {
        [] (EntityDescription& d) -> std::string& { return d.uuid; },
        [] (EntityDescription& d) -> std::string& { return d.bundleId.text; },
        [] (EntityDescription& d) -> std::string& { return d.productVersion.text; },
        [] (EntityDescription& d) -> std::string& { return d.wrapperType.text; },
        [] (EntityDescription& d) -> std::string& { return d.executablePath.text; },
    };

    std::vector<EntityDescription> textsInTurn, plainTexts;

    for (int number = 0; number < 64; ++number)
    {
        const HashedString uuid ("peer " + std::to_string (number));
        const auto plain = describe (uuid.text, uuid.hash);

        for (const auto& text : texts)
        {
            auto withLongText = plain;
            text (withLongText) = std::string (30 * 1024, 't');
            textsInTurn.push_back (withLongText);
        }

        textsInTurn.push_back (plain);
        plainTexts.push_back (plain);
    }

    // The node is in the group, whose properties a member changes, or whose members speak for it in turn.
    constexpr int numProperties = 32;
    std::vector<EntityDescription> oneChangingItsGroup, itsLatest, membersInTurn, membersOnce;
    const auto member = describe ("member", 2);

    for (int longOne = 0; longOne < numProperties; ++longOne)
    {
        oneChangingItsGroup.push_back (memberOf (drumsWithOneLongName (numProperties, longOne), member));

        const HashedString uuid ("member " + std::to_string (longOne));
        membersOnce.push_back (
            memberOf (drumsWithOneLongName (numProperties, longOne), describe (uuid.text, uuid.hash)));
    }

    oneChangingItsGroup.push_back (memberOf (drumsWithOneLongName (numProperties, -1), member));
    itsLatest.push_back (oneChangingItsGroup.back());

    for (int round = 0; round < 3; ++round)
        membersInTurn.insert (membersInTurn.end(), membersOnce.begin(), membersOnce.end());

    const auto heapHeldAfterHearing = [] (const std::vector<EntityDescription>& heard)
    {
        auto description = describe ("node", 1);
        NetworkServiceManager node (description, testSettings(), EntityFilter::forProcessor (description, "VST3"));

        proto::state::ServiceDiscoveryV2 state;
        *state.add_known_groups() = drums.toProto();
        (*state.mutable_group_memberships())[drums.uuidHash].add_hashes (description.uuidHash);
        node.restoreState (state);

        // What reading first sets up for good does not count.
        std::ignore = readWithinBound (heard.front().toProto());
        const auto heapBefore = test::liveHeapBytes();

        // As discovery reads them, within the bound of what each may hold.
        for (const auto& peer : heard)
        {
            auto read = readWithinBound (peer.toProto());
            EXPECT_TRUE (read.has_value());
            node.addOrRefreshEntity (read.value_or (peer));
        }

        return (double) test::liveHeapBytes() - (double) heapBefore;
    };

    const std::tuple<std::string, const std::vector<EntityDescription>&, const std::vector<EntityDescription>&>
        cases[] {
            { "long texts in turn", textsInTurn, plainTexts },
            { "one long property of a group in turn", oneChangingItsGroup, itsLatest },
            { "members that speak for a group in turn", membersInTurn, membersOnce },
        };

    for (const auto& [name, heardInAll, heardLast] : cases)
        EXPECT_LT (heapHeldAfterHearing (heardInAll), heapHeldAfterHearing (heardLast) * 1.25 + 64 * 1024) << name;
}

//==============================================================================
/** A ping or a Bye from the sender, in its datagrams. */
std::vector<Bytes> beaconFrom (const EntityDescription& sender, bool isBye, std::uint16_t sequence = 0)
{
    proto::ipc::Beacon beacon;
    stampBeaconHeader (*beacon.mutable_header());
    *beacon.mutable_header()->mutable_src() = sender.toProto();

    if (isBye)
        beacon.mutable_bye();
    else
        beacon.mutable_ping();

    const auto text = beacon.SerializeAsString();
    return cut (Bytes (text.begin(), text.end()), sequence);
}

TEST (NetworkServiceManager, KnowsItsPeerAndSavesQuicklyWhileAForgedPeerComesAndGoesBesideAFullTableOfCostlyOnes)
{
    using namespace std::chrono;
    // As many as leave room for the two instances and the one that comes and goes.
    constexpr auto numForged = NetworkServiceManager::maxKnownPeers - 2;
    // The sanitizers make each beacon cost several times as much, so the churner goes slower there, as a busy machine
    // would otherwise drop the pings of the table from the queue and let its peers fall silent.
    constexpr int pairsPerSecond = isSanitized ? 250 : 2'000;
    constexpr auto churnDuration = 5s;
    // The sanitizers make each allocation cost several times as much, and a save makes thousands.
    constexpr auto longestSaveAllowed = isSanitized ? 250ms : 50ms;

    // A batch of a flood of a tenth of a second, applied at the cost of each beacon's own entries. Were each Bye to
    // cost the whole table, a batch would take seconds.
    constexpr auto costliestTickAllowed = 250ms;

    // What an instance forgets, which a check now and then could miss between a batch and the next.
    struct Forgetting : ServiceDiscovery::Listener
    {
        void entityRemoved (const EntityDescription& peer) override
        {
            if (peer.uuid == "first" || peer.uuid == "second")
                ++numTimesTheOther;
            else if (peer.uuid != "churner")
                ++numForged;
        }

        std::atomic<int> numTimesTheOther { 0 }, numForged { 0 };
    } firstForgets, secondForgets;

    // Pinging once a second, as in the plug-in.
    const DiscoverySettings settings { .port = testSettings().port };
    Node first (describe ("first", 1), settings), second (describe ("second", 2), settings);

    // As in the plug-in, where nobody listens but to this.
    for (auto* node : { &first, &second })
        node->manager.removeListener (node);

    const auto knowEachOther = [&] {
        return first->findEntity (second.description).has_value() && second->findEntity (first.description).has_value();
    };

    ASSERT_TRUE (waitUntil (knowEachOther));

    // Each in as many groups of its own as it may bring, pinging once a second.
    std::vector<Bytes> forgedPings;
    std::vector<EntityDescription> forged;

    for (int number = 0; number < (int) numForged; ++number)
    {
        forged.push_back (peerInAsManyGroupsAsItMayBring (number));
        const auto text = [&]
        {
            proto::ipc::Beacon beacon;
            stampBeaconHeader (*beacon.mutable_header());
            *beacon.mutable_header()->mutable_src() = forged.back().toProto();
            beacon.mutable_ping();
            return beacon.SerializeAsString();
        }();
        forgedPings.emplace_back (text.begin(), text.end());
    }

    const auto knowTheTable = [&]
    {
        return std::ranges::all_of (
            forged, [&] (const auto& peer)
            { return first->findEntity (peer).has_value() && second->findEntity (peer).has_value(); });
    };

    const std::jthread table (
        [&] (std::stop_token stop)
        {
            RawSender sender;
            const auto interval = nanoseconds (1s) / numForged;
            const auto start = steady_clock::now();

            for (std::size_t number = 0; ! stop.stop_requested(); ++number)
            {
                for (const auto& datagram : cut (forgedPings[number % numForged], (std::uint16_t) number))
                    sender.send (datagram);

                std::this_thread::sleep_until (start + (number + 1) * interval);
            }
        });

    ASSERT_TRUE (waitUntil (knowTheTable));
    first->addListener (&firstForgets);
    second->addListener (&secondForgets);

    // Leading groups of its own, which go with it: each Bye that started elections for them would make each instance
    // send as many beacons, which every instance then hears, and the queues would drop the pings of the table.
    auto churner = describe ("churner", 3);

    for (int number = 0; number < 10; ++number)
        churner = memberOf (makeGroup ("churned " + std::to_string (number)), churner, Ticks (1));

    ASSERT_EQ (beaconFrom (churner, true).size(), 1u);
    nanoseconds longestSave {};
    int numTimesApart = 0;

    // As a host saves, while the instances are watched.
    const auto watchFor = [&] (nanoseconds duration)
    {
        auto nextSave = steady_clock::now();

        for (const auto end = steady_clock::now() + duration; steady_clock::now() < end;
             std::this_thread::sleep_for (2ms))
        {
            numTimesApart += knowEachOther() ? 0 : 1;

            if (steady_clock::now() < nextSave)
                continue;

            for (auto* node : { &first, &second })
            {
                // The host's save ends when the state is written, not when it is freed.
                std::optional<proto::state::ServiceDiscoveryV2> state;
                longestSave = std::max (longestSave, timeTakenBy ([&] { state = (*node)->getState(); }));
            }

            nextSave = steady_clock::now() + 50ms;
        }
    };

    juce::SharedResourcePointer<NetworkServiceManagerSharedTimer> timer;
    std::optional<TickCost> tickCost;
    timer->addListener (tickCost.emplace());

    {
        const std::jthread churn (
            [&, ping = beaconFrom (churner, false).at (0),
             bye = beaconFrom (churner, true).at (0)] (std::stop_token stop)
            {
                RawSender sender;
                const auto interval = nanoseconds (1s) / pairsPerSecond;
                const auto start = steady_clock::now();

                for (int number = 1; ! stop.stop_requested(); ++number)
                {
                    sender.send (ping);
                    sender.send (bye);
                    std::this_thread::sleep_until (start + number * interval);
                }
            });

        watchFor (churnDuration);
    }

    // Until what was sent has been heard, and then for longer than a peer may be silent.
    EXPECT_TRUE (waitUntil ([&] { return ! first->findEntity (churner) && ! second->findEntity (churner); }));
    watchFor (4s);
    timer->removeListener (*tickCost);

    // Neither forgot the other, nor any of the table, which stayed full throughout.
    EXPECT_EQ (numTimesApart, 0);

    for (const auto* forgets : { &firstForgets, &secondForgets })
        EXPECT_EQ (forgets->numTimesTheOther + forgets->numForged, 0)
            << forgets->numTimesTheOther << " times the other, and " << forgets->numForged << " forged peers";

    EXPECT_TRUE (knowTheTable());
    EXPECT_LT (tickCost->longest.load(), costliestTickAllowed)
        << duration_cast<microseconds> (tickCost->longest.load()).count() << " us";
    EXPECT_LT (longestSave, longestSaveAllowed) << duration_cast<microseconds> (longestSave).count() << " us";
}

//==============================================================================
TEST (Groups, ElectOneLeaderAndAnotherWhenItLeavesOrSaysBye)
{
    Node a (describe ("a", 1)), b (describe ("b", 2)), c (describe ("c", 3));
    std::vector members { &a, &b, &c };

    for (auto* member : members)
        member->manager.joinGroup (drums);

    ASSERT_TRUE (waitUntil ([&] { return a->getGroupMembers (drums).size() == 3; }));
    EXPECT_THAT (names (a->getGroupMembers (drums)), ElementsAre ("b", "c", "a"));
    EXPECT_THAT (a->getGroupsOfEntity (c.description), ElementsAre (drums));
    EXPECT_EQ (a->findGroupByHash (HashedString ("drums")), drums);

    auto* leader = waitForLeader (members, drums);
    ASSERT_NE (leader, nullptr);
    leader->manager.leaveGroup (drums);
    std::erase (members, leader);

    leader = waitForLeader (members, drums);
    ASSERT_NE (leader, nullptr);
    leader->manager.stopBeaconAndDiscovery();
    std::erase (members, leader);

    EXPECT_NE (waitForLeader (members, drums), nullptr);
}

TEST (Groups, ListThePeersInAscendingOrderAndTheOwnEntityLastWhateverTheOrderOfArrival)
{
    Node node (describe ("node", 4));
    node->joinGroup (drums);

    for (const std::uint64_t hash : { 5, 2, 3 })
        node->addOrRefreshEntity (memberOf (drums, describe (std::to_string (hash), hash)));

    EXPECT_THAT (names (node->getGroupMembers (drums)), ElementsAre ("2", "3", "5", "node"));
}

TEST (Groups, FollowAKnownPeerThatChangesThemAsTheyWouldOneHeardForTheFirstTime)
{
    const auto bass = makeGroup ("bass"), keys = makeGroup ("keys");
    Node node (describe ("node", 4));
    node->joinGroup (drums);
    ASSERT_TRUE (node.log.waitFor ("node leads drums"));

    auto three = memberOf (bass, memberOf (drums, describe ("3", 3)));

    for (const auto& peer : { memberOf (drums, describe ("5", 5)), three, memberOf (drums, describe ("2", 2)) })
        node->addOrRefreshEntity (peer);

    auto numSeen = node.log.get().size();

    const auto linesSinceLastLook = [&]
    {
        const auto lines = node.log.get();
        return std::vector (lines.begin() + (std::ptrdiff_t) std::exchange (numSeen, lines.size()), lines.end());
    };

    const auto hear = [&] (const EntityDescription& peer)
    {
        node->addOrRefreshEntity (peer);
        return linesSinceLastLook();
    };

    // Out of drums, into keys, and its last member gone from bass, in one beacon with a property.
    three.groups = { { keys.uuidHash, keys } };
    three.setProperty ("track", std::string ("Kick"));
    EXPECT_THAT (hear (three), ElementsAre ("group keys", "3 track = Kick"));
    EXPECT_THAT (names (node->getKnownGroups()), testing::UnorderedElementsAre ("drums", "keys"));
    EXPECT_THAT (names (node->getGroupMembers (drums)), ElementsAre ("2", "5", "node"));

    three = memberOf (drums, three);
    EXPECT_THAT (hear (three), IsEmpty());
    EXPECT_THAT (names (node->getGroupMembers (drums)), ElementsAre ("2", "3", "5", "node"));
    EXPECT_THAT (names (node->getGroupsOfEntity (three)), testing::UnorderedElementsAre ("drums", "keys"));

    const auto isKeptAsHeard = [&]
    {
        auto stored = node->findEntity (three).value();
        stored.timestamp = three.timestamp;
        return stored.toProto().SerializeAsString() == three.toProto().SerializeAsString();
    };

    // The same groups, and a leadership claimed.
    three = memberOf (keys, three, Ticks (1));
    EXPECT_THAT (hear (three), IsEmpty());
    EXPECT_EQ (node.leaderOf (keys), "3");
    EXPECT_TRUE (isKeptAsHeard());

    // The same groups and leadership, from another process at another address.
    three.processId += 1;
    three.ipAddress[3] = 9;
    EXPECT_THAT (hear (three), IsEmpty());
    EXPECT_TRUE (isKeptAsHeard());

    // The leader's copy of a group holds over ours, though it says nothing new.
    node->joinGroup (keys);
    node->setGroupProperty (keys, "colour", 1, false);
    EXPECT_THAT (linesSinceLastLook(), ElementsAre ("node joined keys"));
    EXPECT_THAT (hear (three), IsEmpty());
    EXPECT_THAT (node->findGroupByHash (HashedString ("keys")).value().properties, IsEmpty());
    EXPECT_THAT (node->getOwnDescription().groups.at (keys.uuidHash).properties, IsEmpty());
    EXPECT_THAT (names (node->getGroupMembers (keys)), ElementsAre ("3", "node"));
}

TEST (Groups, TheGreatestCandidateWins)
{
    // Slots that are taken lengthen the election to two seconds, so that the answers count on a busy machine too.
    const auto placeholders = takeSlotsUntilElectionsLastTwoSeconds();

    Node elector (describe ("elector", 3));
    elector->joinGroup (drums);

    for (const std::uint64_t hash : { 5, 9, 2 })
        Peer (memberOf (drums, describe (std::to_string (hash), hash)))
            ->sendCanDo (elector->getOwnDescription(), drums);

    EXPECT_TRUE (elector.log.waitFor ("9 leads drums"));

    for (const auto& placeholder : placeholders)
        IdentityRegistry::getInstance().releaseLocalIdentity (placeholder);
}

TEST (Groups, OnlyAGreaterMemberOffersToLeadAndLeavesWhenDeleted)
{
    std::optional<Node> member (describe ("member", 5));
    Peer lesser (describe ("lesser", 4)), greater (describe ("greater", ~std::uint64_t {}));
    lesser->startThread();
    greater->startThread();
    member->manager.joinGroup (drums);

    auto altered = drums;
    altered.setProperty ("colour", 1);

    greater->sendElect (drums);
    lesser->sendElect (makeGroup ("unknown"));
    lesser->sendElect (altered);
    lesser->sendElect (drums);
    ASSERT_TRUE (lesser.log.waitFor ("canDo member drums"));
    ASSERT_TRUE (member->log.waitFor ("member leads drums"));

    member.reset();
    ASSERT_TRUE (lesser.log.waitFor ("bye member") && greater.log.waitFor ("bye member"));
    EXPECT_EQ (lesser.log.count ("leave member drums 1"), 1);
    EXPECT_EQ (lesser.log.count ("canDo member drums"), 1);
    EXPECT_EQ (lesser.log.count ("canDo member unknown") + greater.log.count ("canDo member drums"), 0);
}

TEST (Groups, TheLatestElectionHoldsWhateverTheOrderOfArrival)
{
    Node node (describe ("node", 1));
    Peer peer (describe ("peer", 2));
    node->addOrRefreshEntity (memberOf (drums, peer.description));

    for (const auto& [name, ticks] : { std::pair { "first", 20 }, { "older", 19 }, { "equal", 20 } })
        peer->sendLeader (drums, describe (name, 3), Timestamp (Ticks (ticks)));

    ASSERT_TRUE (node.log.waitFor ("equal leads drums"));
    EXPECT_THAT (node.log.get(), ElementsAre ("group drums", "added peer", "first leads drums", "equal leads drums"));

    // A claim in a description has to be strictly later.
    node->addOrRefreshEntity (memberOf (drums, peer.description, Ticks (20)));
    EXPECT_EQ (node.leaderOf (drums), "nobody");
    node->addOrRefreshEntity (memberOf (drums, peer.description, Ticks (21)));
    EXPECT_EQ (node.leaderOf (drums), "peer");
}

TEST (Groups, LeadNoGroupThatTheyAreNotInWhatAnyBeaconSaysAndStayKnownToTheirPeers)
{
    Node node (describe ("node", 1)), peer (describe ("peer", 2));
    ASSERT_TRUE (waitUntil ([&] { return peer->findEntity (node.description).has_value(); }));

    const auto numLeaderships = [] (const Node& heard) {
        return std::ranges::count_if (heard.log.get(),
                                      [] (const auto& line) { return line.starts_with ("node leads"); });
    };

    // As any program could send them, naming the node leader of groups with long names that a member is in: with two
    // of them, its own description would hold more than its peers take in. One beacon at a time, which the sockets
    // have room for.
    Peer member (describe ("member", 3)), forger (describe ("forger", 4));

    for (const auto letter : { 'a', 'b', 'c' })
    {
        const auto group = makeGroup (std::string (20 * 1024, letter));

        {
            const juce::ScopedWriteLock lock (member.lock);
            member.description = memberOf (group, describe ("member", 3));
        }

        member->sendPing();
        ASSERT_TRUE (waitUntil (
            [&] {
                return node->findGroupByHash (HashedString (group.uuid))
                       && peer->findGroupByHash (HashedString (group.uuid));
            }));

        forger->sendLeader (group, node->getOwnDescription(), getCurrentTimestamp());
        ASSERT_TRUE (pingAndWaitUntilHeard (forger, { &node, &peer }));
    }

    EXPECT_EQ (numLeaderships (node) + numLeaderships (peer), 0);

    // Past the silence after which a peer is forgotten.
    test::runMessageLoopFor (3500ms);
    EXPECT_EQ (node->getOwnDescription().leaderships.size(), 0u);
    EXPECT_TRUE (peer->findEntity (node.description).has_value());
    EXPECT_EQ (peer.log.count ("removed node"), 0);
}

TEST (Groups, RecordWhatPeersClaimToLeadOnlyForTheGroupsThatTheyAreInAndAsLongAsTheseAreKnown)
{
    constexpr int claimsEach = 50;
    std::uint64_t nextGroup = 1'000;

    const auto claiming = [&] (const EntityDescription& peer, bool isMember)
    {
        auto claimant = peer;

        for (int claim = 0; claim < claimsEach; ++claim)
        {
            Group group (Identity (HashedString ("", nextGroup++)));
            claimant.leaderships[group.uuidHash] = { Timestamp (Ticks (1)), group };

            if (isMember)
                claimant.groups[group.uuidHash] = group;
        }

        return claimant;
    };

    // As discovery reads them, within the bound of what each may hold.
    const auto hear = [] (Node& node, const EntityDescription& peer)
    {
        auto read = readWithinBound (peer.toProto());
        ASSERT_TRUE (read.has_value());
        node->addOrRefreshEntity (*read);
    };

    const auto claimant = describe ("claimant", 2);

    for (const auto isMember : { false, true })
    {
        Node node (describe ("node", 1), testSettings(), false);
        node->removeListener (&node);
        hear (node, claiming (claimant, isMember));
        const auto heapBefore = test::liveHeapBytes();

        // New claims with each ping, of the groups that it is in at the time, if any.
        for (int ping = 0; ping < 1'000; ++ping)
            hear (node, claiming (claimant, isMember));

        EXPECT_LT ((double) test::liveHeapBytes() - (double) heapBefore, 64 * 1024) << isMember;
    }

    // Peers that are forgotten, with the groups that they were the last members of.
    Node node (describe ("node", 1));
    node->removeListener (&node);
    const auto heapBefore = test::liveHeapBytes();

    for (int number = 0; number < 256; ++number)
    {
        const HashedString uuid ("claimant " + std::to_string (number));
        hear (node, claiming (describe (uuid.text, uuid.hash), true));
    }

    ASSERT_TRUE (waitUntil ([&] { return node->getKnownEntities().empty() && node->getKnownGroups().empty(); }, 5s));
    EXPECT_LT ((double) test::liveHeapBytes() - (double) heapBefore, 64 * 1024);
}

TEST (Groups, TakeTheirPropertiesFromTheLeaderAlone)
{
    Node leader (describe ("leader", 1)), member (describe ("member", 2));

    member->setGroupProperty (drums, "ignored", 1, true);
    EXPECT_THAT (member->getKnownGroups(), IsEmpty());

    leader->joinGroup (drums);
    ASSERT_TRUE (member.log.waitFor ("leader leads drums"));
    member->joinGroup (drums);
    ASSERT_TRUE (leader.log.waitFor ("member joined drums"));

    leader->setGroupProperty (drums, Group::nameProperty, "Kit", true);
    ASSERT_TRUE (member.log.waitFor ("drums VIPC_Group_name = Kit"));
    EXPECT_TRUE (member->findGroupByName ("Kit").has_value());
    EXPECT_EQ (member->getOwnDescription().groups.at (drums.uuidHash).getName(), "Kit");

    leader->removeGroupProperty (drums, Group::nameProperty, true);
    ASSERT_TRUE (member.log.waitFor ("drums lost VIPC_Group_name"));

    auto renamed = drums;
    renamed.setProperty (Group::nameProperty, std::string ("Mine"));
    leader->addOrRefreshEntity (memberOf (renamed, describe ("member", 2)));
    EXPECT_FALSE (leader->findGroupByName ("Mine").has_value());
}

TEST (Groups, AreFoundByNamePastOneWhoseNameIsNoText)
{
    Group odd (Identity ({ "odd", 1 }));
    odd.setProperty (Group::nameProperty, 42);

    Node node (describe ("node", 1), testSettings(), false);
    node->addOrRefreshEntity (memberOf (odd, memberOf (drums, describe ("peer", 2))));
    EXPECT_EQ (node->findGroupByName ("drums"), drums);
}

//==============================================================================
juce::var textOf (std::size_t length, char letter)
{
    return juce::String (std::string (length, letter));
}

TEST (Groups, KeepNoElectionResultsForGroupsThatNobodyTheyKnowIsIn)
{
    Node node (describe ("node", 1));
    node->removeListener (&node);

    // A member of drums that announces results for ever new groups, as any program could.
    Peer forger (memberOf (drums, describe ("forger", 2)));
    forger.discovery.onPing = nullptr;
    forger->startThread();
    ASSERT_TRUE (waitUntil ([&] { return node->findGroupByHash (HashedString ("drums")).has_value(); }));

    std::uint64_t numGroups = 0;

    // Results are applied in the order of arrival, so once the node has the last one, for drums, it has had them all.
    const auto announceNewGroups = [&] (int numResults, const EntityDescription& lastLeader)
    {
        const auto start = std::chrono::steady_clock::now();

        for (int result = 0; result < numResults; ++result)
        {
            // No faster than the sockets read, nor than a batch takes in every tenth of a second.
            std::this_thread::sleep_until (start + result * 50us);

            for (const auto giveUp = std::chrono::steady_clock::now() + 10s;
                 result % 16 == 0 && readReceiveQueues (testSettings().port).numBytesWaiting > 48 * 1024
                 && std::chrono::steady_clock::now() < giveUp;)
                std::this_thread::sleep_for (20us);

            forger->sendLeader (makeGroup ("new " + std::to_string (numGroups++)), forger.description,
                                getCurrentTimestamp());
        }

        // Said again now and then, since a busy machine may drop it as any other.
        const auto electionTime = getCurrentTimestamp();
        std::chrono::steady_clock::time_point lastSent {};

        return waitUntil (
            [&]
            {
                if (const auto now = std::chrono::steady_clock::now(); now - lastSent > 250ms)
                {
                    forger->sendLeader (drums, lastLeader, electionTime);
                    lastSent = now;
                }

                return node.leaderOf (drums) == lastLeader.uuid;
            },
            60s);
    };

    // A member that they know, whose election they can tell by its name.
    Peer member (memberOf (drums, describe ("member", 3)));
    member.discovery.onPing = nullptr;
    member.discovery.onLeader = nullptr;
    member->startThread();
    ASSERT_TRUE (waitUntil ([&] { return node->findEntity (member.description).has_value(); }));

    ASSERT_TRUE (announceNewGroups (1'000, member.description));
    const auto heapBefore = test::liveHeapBytes();
    ASSERT_TRUE (announceNewGroups (100'000, forger.description));
    EXPECT_LT ((double) test::liveHeapBytes() - (double) heapBefore, 64 * 1024);
}

TEST (Groups, RefuseChangesOfTheirOwnThatPeersWouldNotTakeInAndStayKnownToEachOtherWithOneLeader)
{
    LedPair pair (1, 2, drums);
    auto& [a, b, members, leader] = pair;
    ASSERT_NE (leader, nullptr);
    auto& member = pair.theOneThatFollows();

    const auto ownDrums = [] (Node& node) { return node->getOwnDescription().groups.at (drums.uuidHash); };

    // Close to what peers take in of each description, which the member takes over from its leader.
    leader->manager.setGroupProperty (drums, "kit", textOf (23'000, 'k'), true);
    ASSERT_TRUE (waitUntil ([&] { return ownDrums (member) == ownDrums (*leader); }));

    auto notes = makeGroup ("notes");
    notes.setProperty ("text", std::string (3'000, 'n'));

    const std::pair<Node*, std::function<void()>> changes[] {
        { leader, [&] { leader->manager.setGroupProperty (drums, "kit", textOf (26'000, 'k'), true); } },
        { &member, [&] { member->setGroupProperty (drums, "stand", textOf (3'000, 's'), true); } },
        { leader, [&] { leader->manager.setProperty ("notes", textOf (3'000, 'n'), true); } },
        { &member, [&] { member->joinGroup (notes); } },
    };

    const auto numErrors = [] (const Node& node)
    { return std::ranges::count_if (node.log.get(), [] (const auto& line) { return line.starts_with ("Error "); }); };

    for (int index = 0; const auto& [node, change] : changes)
    {
        const auto before = node->manager.getOwnDescription().toProto().SerializeAsString();
        const auto numErrorsBefore = numErrors (*node);
        change();
        EXPECT_EQ (numErrors (*node), numErrorsBefore + 1) << index;
        EXPECT_TRUE (node->manager.getOwnDescription().toProto().SerializeAsString() == before) << index++;
    }

    // A group whose name fits, but not once the newcomer holds it again as its leader, which it would come to be.
    Node newcomer (describe ("newcomer", 3));
    const auto longNamed = makeGroup (std::string (17'000, 'l'));
    newcomer->joinGroup (longNamed);
    EXPECT_FALSE (newcomer->isMemberOfGroup (longNamed));
    EXPECT_EQ (numErrors (newcomer), 1);

    // Past the silence after which a peer is forgotten.
    test::runMessageLoopFor (3500ms);
    EXPECT_EQ (a.log.count ("removed b") + b.log.count ("removed a"), 0);
    EXPECT_EQ (waitForLeader (members, drums), leader);
    EXPECT_THAT (a.log.get(), testing::Contains ("Error setting property kit of group drums: peers take in no "
                                                 "description that holds more than 49152 bytes")
                                  .Times (leader == &a ? 1 : 0));
}

TEST (Groups, StayKnownToEachOtherWhateverForgedLeadersPutInTheirGroup)
{
    Node victim (describe ("victim", 1)), friendly (describe ("friend", 2));
    const std::vector members { &victim, &friendly };

    // Instances of ours describe more than a forger needs to.
    victim->setProperty ("track", textOf (1'000, 't'), false);

    ASSERT_NE (joinAndWaitForLeader (members, drums), nullptr);

    // Members that claim to have been elected since, each with a copy of the group as large as it can hold.
    const auto forged = [] (const std::string& name, std::uint64_t hash, Ticks electedAt)
    {
        auto forger = describe (name, hash);
        forger.executablePath.text.clear();
        auto fitting = memberOf (drums, forger, electedAt);

        for (std::size_t size = 1'024;; size += 64)
        {
            auto group = drums;
            group.setProperty (name, std::string (size, 'x'));

            if (const auto member = memberOf (group, forger, electedAt); readWithinBound (member.toProto()))
                fitting = member;
            else
                return fitting;
        }
    };

    const auto now = getCurrentTimestamp().time_since_epoch();
    std::list<Peer> forgers;
    forgers.emplace_back (forged ("forger 1", 3, now + Ticks (1)));
    forgers.emplace_back (forged ("forger 2", 4, now + Ticks (2)));

    for (auto& forger : forgers)
        forger->startThread();

    // Past the time at which their peers would have forgotten them, had they taken the group over.
    test::runMessageLoopFor (6s);
    EXPECT_EQ (victim.log.count ("removed friend") + friendly.log.count ("removed victim"), 0);
    EXPECT_LE (bytesCountedByPeers (victim->getOwnDescription()), maxDescriptionBytes);
    EXPECT_TRUE (victim.leaderOf (drums) == "forger 2" && friendly.leaderOf (drums) == "forger 2");

    // Once the forgers have gone, the group has one leader of its own.
    forgers.clear();
    EXPECT_NE (waitForLeader (members, drums), nullptr);
    EXPECT_EQ (victim.log.count ("removed friend") + friendly.log.count ("removed victim"), 0);
}

TEST (Groups, LeaveAMemberItsOwnCopyWhereTheLeadersWouldMakeItUnknownToItsPeersAlsoOnceRestored)
{
    auto kit = drums;
    kit.setProperty ("kit", std::string (22'500, 'k'));
    const auto leader = memberOf (drums, describe ("leader", 2), Ticks (1));
    const auto withKit = readWithinBound (memberOf (kit, leader, Ticks (1)).toProto());
    ASSERT_TRUE (withKit.has_value());

    // A member whose description holds more than its leader's does, which joins once it has heard the leader.
    Node node (describe ("node", 1));
    node->removeListener (&node);
    node->setProperty ("track", textOf (4'000, 't'), false);
    node->addOrRefreshEntity (leader);
    node->joinGroup (drums);
    const auto held = node->getOwnDescription().groups.at (drums.uuidHash);

    // The leader's copy with the kit, which the leader can describe and the member cannot: heard first as a change
    // of the leader's description, then unchanged, as its later pings bring it.
    for (int ping = 0; ping < 2; ++ping)
        node->addOrRefreshEntity (*withKit);

    ASSERT_EQ (node.leaderOf (drums), "leader");
    EXPECT_EQ (node->findGroupByHash (HashedString ("drums")), kit);
    EXPECT_EQ (node->getOwnDescription().groups.at (drums.uuidHash), held);

    node->stopBeaconAndDiscovery();
    node->restoreState (node->getState());

    const auto restored = node->getOwnDescription();
    EXPECT_TRUE (readWithinBound (restored.toProto()).has_value()) << bytesCountedByPeers (restored);
    EXPECT_EQ (restored.groups.at (drums.uuidHash), held);
    EXPECT_EQ (node->findGroupByHash (HashedString ("drums")), kit);
}

TEST (Groups, ListNoMemberAsLeaderOnceItHasGivenWay)
{
    for (const auto isAnnounced : { true, false })
    {
        Node a (describe ("a", 1)), b (describe ("b", 2));
        a->joinGroup (drums);
        ASSERT_TRUE (waitUntil ([&] { return b.leaderOf (drums) == "a"; }));
        b->joinGroup (drums);

        // A member elected since, whose result they hear announced, or only claimed in its pings.
        const auto electedAt = getCurrentTimestamp();
        Peer later (memberOf (drums, describe ("later", 3),
                              isAnnounced ? std::nullopt : std::optional (electedAt.time_since_epoch())));
        later->startThread();

        // Once they know it as a member: a result that names an entity they do not know holds for no group that has a
        // leader they know.
        if (isAnnounced)
        {
            ASSERT_TRUE (waitUntil (
                [&] { return a->getGroupMembers (drums).size() == 3 && b->getGroupMembers (drums).size() == 3; }));
            later->sendLeader (drums, later.description, electedAt);
        }

        ASSERT_TRUE (waitUntil ([&] { return a.leaderOf (drums) == "later" && b.leaderOf (drums) == "later"; }))
            << isAnnounced;
        EXPECT_EQ (a->getOwnDescription().leaderships.size(), 0u) << isAnnounced;
        EXPECT_TRUE (waitUntil (
            [&]
            {
                const auto heard = b->findEntity (a.description);
                return heard.has_value() && heard->leaderships.empty();
            }))
            << isAnnounced;

        // A newcomer that has heard all members before it joins names the same leader as they do.
        Node c (describe ("c", 4));
        ASSERT_TRUE (waitUntil ([&] { return c->getGroupMembers (drums).size() == 3; }));
        c->joinGroup (drums);
        EXPECT_TRUE (waitUntil (
            [&]
            {
                const auto leader = a.leaderOf (drums);
                return leader != "nobody" && b.leaderOf (drums) == leader && c.leaderOf (drums) == leader;
            }))
            << isAnnounced;
    }
}

TEST (Groups, NameNoCandidateThatHasLeftSinceItAnswered)
{
    // Slots that are taken lengthen the election to two seconds, so that the candidate's leaving is heard before its
    // end.
    const auto placeholders = takeSlotsUntilElectionsLastTwoSeconds();

    Node elector (describe ("elector", 3));
    Peer candidate (memberOf (drums, describe ("candidate", 9)));
    candidate->sendPing();
    ASSERT_TRUE (waitUntil ([&] { return elector->getGroupMembers (drums).size() == 1; }));

    elector->joinGroup (drums);
    candidate->sendCanDo (elector->getOwnDescription(), drums);

    {
        const juce::ScopedWriteLock lock (candidate.lock);
        candidate.description.groups.clear();
    }

    // It goes on pinging, out of the group.
    candidate->startThread();
    ASSERT_TRUE (elector.log.waitFor ("elector leads drums"));
    test::runMessageLoopFor (500ms);
    EXPECT_EQ (elector.leaderOf (drums), "elector");
    EXPECT_EQ (elector.log.count ("candidate leads drums"), 0);
}

TEST (Groups, KnowTheCopyThatTheyPublishOnceTheyLeadAndHearOnceOfEachCopyTheyRefused)
{
    LedPair pair (1, 2, drums);
    auto& [a, b, members, leader] = pair;
    ASSERT_NE (leader, nullptr);
    auto& member = pair.theOneThatFollows();

    // The member holds too much of its own to take the leader's copy in, once it leads the group itself.
    member->setProperty ("track", textOf (20'000, 't'), false);
    leader->manager.setGroupProperty (drums, "kit", textOf (16'000, 'k'), true);

    const auto knownKit = [] (Node& node)
    { return findProperty (node->findGroupByHash (HashedString ("drums")).value().properties, "kit") != nullptr; };

    ASSERT_TRUE (waitUntil ([&] { return knownKit (member); }));
    const auto refused = "Error taking over the leader's copy of group drums: peers take in no description that "
                         "holds more than 49152 bytes";
    test::runMessageLoopFor (1s);
    EXPECT_EQ (member.log.count (refused), 1);

    leader->manager.leaveGroup (drums);
    ASSERT_TRUE (waitUntil ([&] { return member.leaderOf (drums) == member.description.uuid; }));

    // A newcomer that has heard who leads before it joins.
    Node newcomer (describe ("newcomer", 3));
    ASSERT_TRUE (waitUntil ([&] { return newcomer.leaderOf (drums) == member.description.uuid; }));
    newcomer->joinGroup (drums);

    const auto published = member->getOwnDescription().groups.at (drums.uuidHash);
    EXPECT_TRUE (waitUntil ([&] { return newcomer->findGroupByHash (HashedString ("drums")) == published; }));
    EXPECT_EQ (member->findGroupByHash (HashedString ("drums")), published);
    EXPECT_THAT (member->getKnownGroups(), ElementsAre (published));
    EXPECT_EQ (member.log.count (refused), 1);
}

TEST (Groups, ElectALeaderForAGroupThatABeaconNamedThemLeaderOfBeforeTheyJoined)
{
    Node node (describe ("node", 5));
    Peer member (memberOf (drums, describe ("member", 1)));
    member->startThread();
    ASSERT_TRUE (waitUntil ([&] { return node->getGroupMembers (drums).size() == 1; }));

    member->sendLeader (drums, node->getOwnDescription(), getCurrentTimestamp());
    test::runMessageLoopFor (300ms);
    node->joinGroup (drums);

    // What the table says we lead, our description claims, and so our pings.
    EXPECT_TRUE (waitUntil ([&] { return node->getOwnDescription().leaderships.contains (drums.uuidHash); }));
    EXPECT_EQ (node.leaderOf (drums), "node");
}

TEST (Groups, ClaimTheElectionThatTheyRecordOfThemselvesSoThatANewcomerNamesTheSameLeader)
{
    LedPair pair (2, 3, drums);
    auto& [a, b, members, leader] = pair;
    ASSERT_NE (leader, nullptr);
    auto& other = pair.theOneThatFollows();

    // The leader elected again, later: both record the later election, and its pings should claim it.
    Peer forger (describe ("forger", 4));
    forger->sendLeader (drums, leader->manager.getOwnDescription(), getCurrentTimestamp() + 50s);
    ASSERT_TRUE (pingAndWaitUntilHeard (forger, members));
    EXPECT_TRUE (waitUntil (
        [&]
        {
            const auto heard = other->findEntity (leader->description);
            return heard.has_value() && heard->leaderships.contains (drums.uuidHash)
                   && heard->leaderships.at (drums.uuidHash).electionTime > getCurrentTimestamp() + 40s;
        },
        5s));

    // A newcomer that has heard who leads before it joins, then a result between the two elections, which all of
    // them should judge alike.
    Node newcomer (describe ("newcomer", 1));
    ASSERT_TRUE (waitUntil ([&] { return newcomer.leaderOf (drums) == leader->description.uuid; }));
    newcomer->joinGroup (drums);
    test::runMessageLoopFor (300ms);
    forger->sendLeader (drums, other->getOwnDescription(), getCurrentTimestamp());
    const std::vector all { &a, &b, &newcomer };
    ASSERT_TRUE (pingAndWaitUntilHeard (forger, all));
    test::runMessageLoopFor (1s);

    EXPECT_EQ (waitForLeader (all, drums), leader)
        << a.leaderOf (drums) << " " << b.leaderOf (drums) << " " << newcomer.leaderOf (drums);
}

/** Instances of ours that join, leave, edit, save, restore and restart at random, and then settle. */
class GroupsModel
{
public:
    explicit GroupsModel (unsigned seed) : random (seed)
    {
        for (std::uint64_t hash = 1; hash <= numInstances; ++hash)
            nodes.push_back (std::make_unique<Node> (describe ("instance " + std::to_string (hash), hash)));
    }

    void run (int numOperations)
    {
        for (int operation = 0; operation < numOperations; ++operation)
        {
            auto& node = *nodes[random() % nodes.size()];
            const auto& group = groups[random() % groups.size()];

            switch (random() % 6)
            {
                case 0: node->joinGroup (group); break;
                case 1: node->leaveGroup (group); break;
                case 2: node->setGroupProperty (group, "take", (int) (random() % 4), true); break;
                case 3: saves.insert_or_assign (&node, std::pair (node->getOwnDescription(), node->getState())); break;
                case 4: restore (node); break;
                default:
                    node->stopBeaconAndDiscovery();
                    node->startBeaconAndDiscovery();
                    break;
            }

            test::runMessageLoopFor (std::chrono::milliseconds (random() % 150));
        }
    }

    /** Whether every group with members has one leader that each of them names, and that is one of them. */
    bool hasOneLeaderInEachGroup() const
    {
        for (const auto& group : groups)
        {
            std::set<std::string> named;

            for (const auto& node : nodes)
                if (node->manager.isMemberOfGroup (group))
                    named.insert (node->leaderOf (group));

            if (named.size() > 1)
                return false;

            if (named.size() == 1)
            {
                const auto leader =
                    std::ranges::find (nodes, *named.begin(), [] (const auto& n) { return n->description.uuid; });

                if (leader == nodes.end() || ! (*leader)->manager.isMemberOfGroup (group)
                    || ! (*leader)->manager.getOwnDescription().leaderships.contains (group.uuidHash))
                    return false;
            }
        }

        return true;
    }

    std::string describeLeaders() const
    {
        std::ostringstream text;

        for (const auto& group : groups)
            for (const auto& node : nodes)
                text << node->description.uuid << (node->manager.isMemberOfGroup (group) ? " in " : " out of ")
                     << group.uuid << " names " << node->leaderOf (group) << " and leads "
                     << node->manager.getOwnDescription().leaderships.contains (group.uuidHash) << "\n";

        return text.str();
    }

private:
    static constexpr std::uint64_t numInstances = 3;

    // As the plug-in restores a project: the saved description, then the tables.
    void restore (Node& node)
    {
        const auto saved = saves.find (&node);

        if (saved == saves.end())
            return;

        node->stopBeaconAndDiscovery();
        node.description = saved->second.first;
        node->restoreState (saved->second.second);
        node->startBeaconAndDiscovery();
    }

    std::mt19937 random;
    std::vector<std::unique_ptr<Node>> nodes;
    const std::vector<Group> groups { drums, makeGroup ("bass") };
    std::map<Node*, std::pair<EntityDescription, proto::state::ServiceDiscoveryV2>> saves;
};

TEST (Groups, EndWithOneLeaderEachAmongTheirMembersWhateverTheyJoinLeaveSaveAndRestore)
{
    const auto numRuns = juce::SystemStats::getEnvironmentVariable ("GROUPS_MODEL_RUNS", "4").getIntValue();

    for (int run = 0; run < numRuns; ++run)
    {
        GroupsModel model ((unsigned) run);
        model.run (60);
        EXPECT_TRUE (waitUntil ([&] { return model.hasOneLeaderInEachGroup(); }, 15s)) << "seed " << run << "\n"
                                                                                       << model.describeLeaders();
    }
}

/** Empty groups, told apart by their hashes alone. */
std::vector<Group> emptyGroups (std::uint64_t firstHash, int numGroups)
{
    std::vector<Group> groups;

    for (int number = 0; number < numGroups; ++number)
        groups.emplace_back (Identity (HashedString ("", firstHash + (std::uint64_t) number)));

    return groups;
}

TEST (Groups, LeadNoGroupThatTheyAreNotInThroughASaveAndRestoreWhateverLeaderBeaconsSayAndStayKnownToTheirPeers)
{
    constexpr int numForgers = 8, numGroupsEach = 108, numSamples = 40;
    Node victim (describe ("victim", 1)), peer (describe ("peer", 2));
    const std::vector nodes { &victim, &peer };

    // Peers in empty groups of their own, as many as a description may bring, which the victim is in none of.
    std::list<Peer> forgers;
    std::vector<Group> groups;

    for (int number = 0; number < numForgers; ++number)
    {
        const HashedString uuid ("forger " + std::to_string (number));
        auto forger = describe (uuid.text, uuid.hash);

        for (const auto& group : emptyGroups (1'000 * (std::uint64_t) (number + 1), numGroupsEach))
        {
            forger = memberOf (group, forger);
            groups.push_back (group);
        }

        ASSERT_TRUE (readWithinBound (forger.toProto()).has_value());
        forgers.emplace_back (forger)->startThread();
    }

    ASSERT_TRUE (waitUntil (
        [&]
        {
            return std::ranges::all_of (nodes, [&] (Node* node)
                                        { return node->manager.getKnownGroups().size() == groups.size(); });
        }));

    // A result for each of them that names the victim, no faster than the sockets read, its own among them.
    Peer announcer (describe ("announcer", 3));
    announcer->startThread();

    for (std::size_t index = 0; index < groups.size(); ++index)
    {
        for (const auto giveUp = std::chrono::steady_clock::now() + 10s;
             index % 16 == 0 && readReceiveQueues (testSettings().port).numBytesWaiting > 48 * 1024
             && std::chrono::steady_clock::now() < giveUp;)
            std::this_thread::sleep_for (20us);

        announcer->sendLeader (groups[index], victim->getOwnDescription(), getCurrentTimestamp());
    }

    ASSERT_TRUE (pingAndWaitUntilHeard (announcer, nodes));

    const auto numNamingTheVictim = [&] (const Node& node)
    { return std::ranges::count_if (groups, [&] (const auto& group) { return node.leaderOf (group) == "victim"; }); };

    EXPECT_EQ (numNamingTheVictim (victim) + numNamingTheVictim (peer), 0);

    victim->stopBeaconAndDiscovery();
    victim->restoreState (victim->getState());
    victim->startBeaconAndDiscovery();

    const auto restored = victim->getOwnDescription();
    EXPECT_LE (bytesCountedByPeers (restored), maxDescriptionBytes);
    EXPECT_EQ (restored.groups.size(), 0u);
    EXPECT_EQ (restored.leaderships.size(), 0u);
    EXPECT_EQ (numNamingTheVictim (victim), 0);

    // Past the silence after which a peer is forgotten, and again.
    int numKnown = 0;

    for (int sample = 0; sample < numSamples; ++sample)
    {
        test::runMessageLoopFor (200ms);
        numKnown += peer->findEntity (victim.description).has_value() ? 1 : 0;
    }

    EXPECT_EQ (numKnown, numSamples);
}

TEST (Groups, KeepOneLeaderOfTheirOwnWhateverForgedResultsAndClaimsSay)
{
    using Send = std::function<void (Peer & forger, const EntityDescription& notLeading)>;
    const auto stranger = describe ("stranger", 99);
    const auto yearAhead = [] { return getCurrentTimestamp() + std::chrono::days (365); };

    const struct
    {
        std::string forgery;
        bool isBeforeJoining;
        Send send;
    } cases[] {
        { "a stranger elected a year ahead", false,
          [&] (Peer& forger, const auto&) { forger->sendLeader (drums, stranger, yearAhead()); } },
        { "a stranger elected now", false,
          [&] (Peer& forger, const auto&) { forger->sendLeader (drums, stranger, getCurrentTimestamp()); } },
        { "the member that does not lead, elected a year ahead", false,
          [&] (Peer& forger, const auto& notLeading) { forger->sendLeader (drums, notLeading, yearAhead()); } },
        { "a member that claims to lead since a year ahead", false,
          [&] (Peer& forger, const auto&)
          {
              {
                  const juce::ScopedWriteLock lock (forger.lock);
                  forger.description = memberOf (drums, forger.description, yearAhead().time_since_epoch());
              }

              // And goes on claiming it, so that it is never forgotten.
              forger->startThread();
          } },
        { "a stranger elected now, heard before the members join", true,
          [&] (Peer& forger, const auto&) { forger->sendLeader (drums, stranger, getCurrentTimestamp()); } },
    };

    for (const auto& [forgery, isBeforeJoining, send] : cases)
    {
        Node a (describe ("a", 1)), b (describe ("b", 2));
        const std::vector members { &a, &b };
        Peer forger (describe ("forger", 3)), keeper (memberOf (drums, describe ("keeper", 4)));
        Node* leader = nullptr;

        const auto joinAndElect = [&]
        {
            for (auto* member : members)
                member->manager.joinGroup (drums);

            return leader = waitForLeader (members, drums);
        };

        if (isBeforeJoining)
        {
            // A member of no use as leader, which only keeps the group known.
            ASSERT_TRUE (pingAndWaitUntilHeard (keeper, members)) << forgery;
            send (forger, stranger);
            ASSERT_TRUE (pingAndWaitUntilHeard (forger, members)) << forgery;
            ASSERT_NE (joinAndElect(), nullptr) << forgery;
        }
        else
        {
            const auto* elected = joinAndElect();
            ASSERT_NE (elected, nullptr) << forgery;
            send (forger, (elected == &a ? b : a)->getOwnDescription());
            ASSERT_TRUE (pingAndWaitUntilHeard (forger, members)) << forgery;
            EXPECT_EQ (waitForLeader (members, drums), elected) << forgery;
        }

        auto* const other = leader == &a ? &b : &a;
        leader->manager.leaveGroup (drums);
        EXPECT_TRUE (waitUntil (
            [&]
            { return a.leaderOf (drums) == other->description.uuid && b.leaderOf (drums) == other->description.uuid; }))
            << forgery;

        leader->manager.joinGroup (drums);
        EXPECT_NE (waitForLeader (members, drums), nullptr) << forgery;
    }
}

TEST (Groups, EndWithOneLeaderThatClaimsEachGroupWhateverResultsTimedAtTheEdgeOfTheTrustedLeadSay)
{
    constexpr int numGroups = 20;
    constexpr auto spread = 100ms;
    const auto numRuns = juce::SystemStats::getEnvironmentVariable ("EDGE_RESULT_RUNS", "10").getIntValue();
    const auto groups = emptyGroups (5'000, numGroups);

    for (const bool namesAForgedMember : { false, true })
        for (int run = 0; run < numRuns; ++run)
        {
            Node a (describe ("a", 1)), b (describe ("b", 2));
            const std::vector members { &a, &b };
            const auto isSettled = [&]
            {
                return std::ranges::all_of (groups, [&] (const auto& group)
                                            { return haveOneLeaderThatAloneClaims (members, group); });
            };
            const auto failedAt = [&] (const std::string& step)
            {
                auto text = std::string (namesAForgedMember ? "naming a forged member" : "naming a member") + ", run "
                            + std::to_string (run) + ": " + step + "\n";

                for (const auto& group : groups)
                    if (! haveOneLeaderThatAloneClaims (members, group))
                        text += std::to_string (group.uuidHash) + ": " + describeLeaders (members, group) + "\n";

                return text;
            };

            // Each leads half of the groups, so that whichever of them reads a beacon later leads some.
            const auto firstIn = [&] (int index) -> Node& { return index % 2 == 0 ? a : b; };

            for (int index = 0; index < numGroups; ++index)
                firstIn (index)->joinGroup (groups[(size_t) index]);

            ASSERT_TRUE (waitUntil (
                [&]
                {
                    for (int index = 0; index < numGroups; ++index)
                        if (! firstIn (index)->getOwnDescription().leaderships.contains (
                                groups[(size_t) index].uuidHash))
                            return false;

                    return true;
                }))
                << failedAt ("the first to join did not claim each group");

            for (int index = 0; index < numGroups; ++index)
                (index % 2 == 0 ? b : a)->joinGroup (groups[(size_t) index]);

            ASSERT_TRUE (settlesOn (isSettled, 10s)) << failedAt ("no one leader of each group after the joins");

            // A member that pings and claims nothing, or the member that does not lead.
            auto forgedMember = describe ("forged member", 4);

            for (const auto& group : groups)
                forgedMember = memberOf (group, forgedMember);

            Peer forger (describe ("forger", 3)), pinger (forgedMember);

            if (namesAForgedMember)
            {
                pinger->startThread();
                ASSERT_TRUE (waitUntil ([&] { return b->getGroupMembers (groups.back()).size() == 3; }))
                    << failedAt ("the forged member was not heard");
            }

            // All at once, timed over the span within which the two read them.
            const auto sent = DiscoveryClock::now();

            for (int index = 0; index < numGroups; ++index)
                forger->sendLeader (groups[(size_t) index],
                                    namesAForgedMember ? forgedMember : (index % 2 == 0 ? b : a)->getOwnDescription(),
                                    sent + NetworkServiceManager::mostTrustedLead + spread * index / numGroups);

            ASSERT_TRUE (pingAndWaitUntilHeard (forger, members)) << failedAt ("the forged results were not heard");
            EXPECT_TRUE (settlesOn (isSettled, 10s))
                << failedAt ("no one leader of each group after the forged results");
        }
}

TEST (Groups, ElectForNoGroupThatTheyAreNotInWhateverForgedByesAndLeavesSay)
{
    constexpr int numGroups = 82, cyclesPerSecond = 100;
    constexpr auto floodDuration = 10s;

    Node a (describe ("a", 1)), b (describe ("b", 2));
    const std::vector members { &a, &b };

    ASSERT_NE (joinAndWaitForLeader (members, drums), nullptr);

    // A leader of groups that a forged peer keeps known while the leader comes and goes, and groups that another
    // keeps known and a third leaves, asking for a new leader. No instance of ours is in any of them.
    auto leader = describe ("forged leader", 4), keeper = describe ("keeper", 5), other = describe ("other", 6);
    std::vector<Group> ledGroups, leftGroups;

    for (int index = 0; index < numGroups; ++index)
    {
        leader = memberOf (ledGroups.emplace_back (makeGroup ("led " + std::to_string (index))), leader, Ticks (1));
        keeper = memberOf (ledGroups.back(), keeper);
        other = memberOf (leftGroups.emplace_back (makeGroup ("left " + std::to_string (index))), other);
    }

    for (const auto& forged : { leader, keeper, other })
        ASSERT_TRUE (readWithinBound (forged.toProto()).has_value()) << forged.uuid;

    // The leader as a raw sender, since discovery sends nothing after its Bye.
    RawSender forgedLeader;
    std::uint16_t sequence = 0;

    const auto say = [&] (bool isBye)
    {
        for (const auto& datagram : beaconFrom (leader, isBye, sequence++))
            forgedLeader.send (datagram);
    };

    Peer forgedKeeper (keeper), forgedOther (other), leaver (describe ("leaver", 7)), listener (describe ("ear", 8));

    for (auto* peer : { &forgedKeeper, &forgedOther, &listener })
        (*peer)->startThread();

    say (false);

    ASSERT_TRUE (waitUntil (
        [&]
        {
            return std::ranges::all_of (members, [&] (Node* node)
                                        { return node->leaderOf (ledGroups.back()) == "forged leader"; });
        }));

    const auto start = std::chrono::steady_clock::now();
    int numCycles = 0;

    for (; std::chrono::steady_clock::now() - start < floodDuration; ++numCycles)
    {
        say (false);
        say (true);
        leaver->sendLeave (leftGroups[(size_t) numCycles % numGroups], true);
        std::this_thread::sleep_until (start + (numCycles + 1) * std::chrono::nanoseconds (1s) / cyclesPerSecond);
    }

    // What they sent while hearing the flood has reached the ear once a ping that they sent after it has.
    ASSERT_TRUE (pingAndWaitUntilHeard (leaver, members));

    for (const auto* name : { "ping a", "ping b" })
        ASSERT_TRUE (listener.log.waitFor (name, (int) listener.log.count (name) + 1));

    const auto numElects = [&] (const std::string& groupsNamed)
    {
        return std::ranges::count_if (
            listener.log.get(), [&] (const auto& line)
            { return line.starts_with ("elect a " + groupsNamed) || line.starts_with ("elect b " + groupsNamed); });
    };

    EXPECT_GT (a.log.count ("removed forged leader"), numCycles / 2);
    EXPECT_EQ (numElects ("led "), 0) << "for " << numCycles << " Byes";
    EXPECT_EQ (numElects ("left "), 0) << "for " << numCycles << " Leaves";
    EXPECT_NE (waitForLeader (members, drums), nullptr);
}

TEST (IdentityRegistry, StaggersElectionsAndReusesSlots)
{
    IdentityRegistry registry;
    const auto a = Identity::createRandom(), b = Identity::createRandom(), c = Identity::createRandom();

    EXPECT_EQ (registry.registerLocalIdentity (a), 100ms);
    EXPECT_EQ (registry.registerLocalIdentity (b), 110ms);

    registry.releaseLocalIdentity (a);
    registry.replaceIdentity (b, c);
    EXPECT_FALSE (registry.contains (a) || registry.contains (b) || registry.contains (Identity::nobody()));
    EXPECT_EQ (registry.registerLocalIdentity (c), 110ms);
    EXPECT_EQ (registry.registerLocalIdentity (b), 100ms);
}

//==============================================================================
TEST (DiscoveryState, BringsBackPeersGroupsAndLeadersUnderTheSavedIdentity)
{
    const auto bass = makeGroup ("bass");
    Node peer (describe ("peer", 2));
    proto::state::ServiceDiscoveryV2 state;
    std::optional<EntityDescription> savedDescription;

    {
        Node saved (describe ("saved", 1));
        saved->joinGroup (drums);
        peer->joinGroup (bass);
        ASSERT_TRUE (waitUntil ([&] { return saved.leaderOf (drums) == "saved" && saved.leaderOf (bass) == "peer"; }));
        ASSERT_TRUE (state.ParseFromString (saved->getState().SerializeAsString()));
        savedDescription = saved->getOwnDescription();
    }

    ASSERT_TRUE (peer.log.waitFor ("removed saved"));

    // As the plug-in takes over the saved description, with the time at which it was elected.
    Node restored (describe ("fresh", 7), testSettings(), false);
    const auto fresh = std::exchange (restored.description, *savedDescription);
    restored->replaceIdentity (fresh, restored.description);

    const auto restoreTime = getCurrentTimestamp();
    restored->restoreState (state);

    EXPECT_THAT (restored.log.get(), IsEmpty());
    EXPECT_TRUE (isLocalIdentity (restored.description) && ! isLocalIdentity (fresh));
    EXPECT_GE (restored->findEntity (peer.description).value().timestamp, restoreTime);
    EXPECT_THAT (names (restored->getGroupMembers (bass)), ElementsAre ("peer"));
    EXPECT_EQ (restored.leaderOf (bass), "peer");
    EXPECT_TRUE (restored->isMemberOfGroup (drums) && ! restored->isMemberOfGroup (bass));
    EXPECT_EQ (restored.description.leaderships.at (drums.uuidHash).electionTime,
               savedDescription->leaderships.at (drums.uuidHash).electionTime);

    restored->startBeaconAndDiscovery();
    EXPECT_TRUE (waitUntil ([&] { return peer.leaderOf (drums) == "saved"; }));
}

TEST (DiscoveryState, TranslatesTheHashesOfOldProjects)
{
    constexpr std::uint64_t oldOwnHash = 11, oldPeerHash = 12, oldGroupHash = 13;

    proto::state::ServiceDiscoveryV1 state;
    *state.add_known_peers()->mutable_identity() = Identity ({ "peer", oldPeerHash }).toProto();
    *state.add_known_groups() = Group (Identity ({ "drums", oldGroupHash })).toProto();
    (*state.mutable_group_memberships())[oldGroupHash].add_hashes (oldPeerHash);
    (*state.mutable_group_memberships())[oldGroupHash].add_hashes (oldOwnHash);
    (*state.mutable_group_leaderships())[oldGroupHash].add_hashes (oldPeerHash);

    Node node (describe ("node", 1), testSettings(), false);
    node->restoreState (state, oldOwnHash);

    EXPECT_EQ (node->findEntity (Identity (HashedString ("peer"))).value().wrapperType.text, "VST3");
    EXPECT_THAT (names (node->getGroupMembers (drums)), ElementsAre ("peer", "node"));
    EXPECT_EQ (node.leaderOf (drums), "peer");
    EXPECT_TRUE (node->isMemberOfGroup (drums));

    // On the network, the restored instance meets a live peer, and takes the lead once the saved leader stays silent.
    node->startBeaconAndDiscovery();
    Node live (describe ("live", 3));
    EXPECT_TRUE (
        waitUntil ([&] { return node->findEntity (live.description) && live->findEntity (node.description); }));
    EXPECT_TRUE (waitUntil ([&] { return node.leaderOf (drums) == "node"; }));
}

TEST (DiscoveryState, MakesTheBestOfAnInconsistentState)
{
    Node node (describe ("node", 1), testSettings(), false);
    proto::state::ServiceDiscoveryV2 state;

    for (const auto& peer : { describe ("first", 2), describe ("same hash", 2), node.description })
        *state.add_known_peers() = peer.toProto();

    *state.add_known_groups() = drums.toProto();
    (*state.mutable_group_leaderships())[drums.uuidHash].clear_hashes();

    for (const std::uint64_t member : { 99, 2, 1 })
        (*state.mutable_group_memberships())[drums.uuidHash].add_hashes (member);

    node->restoreState (state);
    EXPECT_THAT (names (node->getKnownEntities()), ElementsAre ("first"));
    EXPECT_THAT (names (node->getGroupMembers (drums)), ElementsAre ("first", "node"));
    EXPECT_EQ (node.leaderOf (drums), "nobody");

    node->restoreState ({});
    EXPECT_FALSE (node->isMemberOfGroup (drums));
    EXPECT_EQ (node->getState().ByteSizeLong(), 0u);
}

TEST (DiscoveryState, GivesWayToLeadersElectedSinceItWasSavedAndNamesTheOneThatSavedIt)
{
    // Saved while a peer led, which a later election has replaced.
    {
        const auto now = getCurrentTimestamp().time_since_epoch();
        const auto old = memberOf (drums, describe ("old", 2), now - 20s);
        proto::state::ServiceDiscoveryV2 state;
        addWhole (state, old);
        (*state.mutable_group_leaderships())[drums.uuidHash].add_hashes (old.uuidHash);

        Peer elected (memberOf (drums, describe ("elected", 3), now - 10s));
        elected->startThread();

        Node node (describe ("node", 1), testSettings(), false);
        node->restoreState (state);
        EXPECT_EQ (node.leaderOf (drums), "old");
        node->startBeaconAndDiscovery();
        EXPECT_TRUE (waitUntil ([&] { return node.leaderOf (drums) == "elected"; }));
    }

    // Saved by a leader that is still there, which its state does not describe.
    {
        Node saver (describe ("saver", 2));
        saver->joinGroup (drums);
        ASSERT_TRUE (saver.log.waitFor ("saver leads drums"));

        Node node (describe ("node", 1), testSettings(), false);
        node->restoreState (saver->getState());
        EXPECT_EQ (node.leaderOf (drums), "nobody");
        node->startBeaconAndDiscovery();
        EXPECT_TRUE (waitUntil ([&] { return node.leaderOf (drums) == "saver"; }));
    }
}

TEST (DiscoveryState, EndsWithOneLeaderAfterTheClockMovesWhetherSavedAheadOrSetBackWhileRunning)
{
    const struct
    {
        std::string change;
        Ticks aheadWhileLed;
        bool isSavedAndRestored;
    } cases[] { { "saved 2 h ahead, opened at the true time", 2h, true },
                { "set back 5 minutes while running", 5min, false },
                { "set forward 2 h while running", -2h, false } };

    // Greater than the three, less, and between.
    for (const auto& [change, aheadWhileLed, isSavedAndRestored] : cases)
        for (const std::uint64_t newcomerHash : { 9, 1, 5 })
        {
            const auto trial = change + ", newcomer " + std::to_string (newcomerHash);
            ClockSetOff clock (aheadWhileLed);
            Node a1 (describe ("a1", 4)), a2 (describe ("a2", 6)), a3 (describe ("a3", 2));
            std::vector nodes { &a1, &a2, &a3 };
            ASSERT_NE (joinAndWaitForLeader (nodes, drums), nullptr) << trial;
            ASSERT_TRUE (settlesOn ([&] { return haveOneLeaderThatAloneClaims (nodes, drums); }, 10s)) << trial;

            if (isSavedAndRestored)
            {
                std::vector<std::pair<EntityDescription, proto::state::ServiceDiscoveryV2>> saved;

                for (auto* node : nodes)
                    saved.emplace_back (node->manager.getOwnDescription(), node->manager.getState());

                for (auto* node : nodes)
                    node->manager.stopBeaconAndDiscovery();

                clock.moveBy (-aheadWhileLed);

                // As the plug-in opens a project: the saved description, then the tables.
                for (std::size_t index = 0; index < nodes.size(); ++index)
                {
                    nodes[index]->description = saved[index].first;
                    nodes[index]->manager.restoreState (saved[index].second);
                    nodes[index]->manager.startBeaconAndDiscovery();
                }
            }
            else
            {
                clock.moveBy (-aheadWhileLed);
            }

            Node newcomer (describe ("newcomer", newcomerHash));
            newcomer->joinGroup (drums);
            nodes.push_back (&newcomer);

            EXPECT_TRUE (settlesOn ([&] { return haveOneLeaderThatAloneClaims (nodes, drums); }, 15s))
                << trial << ": " << describeLeaders (nodes, drums);
        }
}

TEST (DiscoveryState, RestoresLeadershipsOnlyOfItsGroupsAndOnlyAsManyGroupsAsPeersTakeIn)
{
    constexpr int numNotOurs = 864, numLarge = 8;
    const auto bass = makeGroup ("bass"), keys = makeGroup ("keys");
    proto::state::ServiceDiscoveryV2 state;
    *state.add_known_peers() = memberOf (bass, memberOf (drums, describe ("member", 2))).toProto();

    const auto add = [&] (const Group& group, std::vector<std::uint64_t> members, std::uint64_t leader)
    {
        *state.add_known_groups() = group.toProto();
        (*state.mutable_group_leaderships())[group.uuidHash].add_hashes (leader);

        for (const auto member : members)
            (*state.mutable_group_memberships())[group.uuidHash].add_hashes (member);
    };

    // As a state saved before leaders had to be members may hold them: us of groups that we are not in, and a
    // member of one that it is not in.
    add (drums, { 2, 1 }, 1);
    add (bass, { 2 }, 2);
    add (keys, { 1 }, 2);

    for (const auto& group : emptyGroups (1'000, numNotOurs))
        add (group, { 2 }, 1);

    // Groups of ours that a description cannot hold together, as no save of ours would bring.
    std::vector<Group> large;

    for (int number = 0; number < numLarge; ++number)
    {
        large.push_back (makeGroup ("large " + std::to_string (number)));
        large.back().setProperty ("text", std::string (10'000, 'x'));
        add (large.back(), { 1 }, 1);
    }

    // Our saved description claims to lead them all, as one restored before leaders had to be members went on to.
    Node node (describe ("node", 1), testSettings(), false);

    for (const auto& message : state.known_groups())
    {
        const auto group = Group::fromProto (message);
        node.description.leaderships[group.uuidHash] = { Timestamp (Ticks (1)), group };
    }

    node->restoreState (state);
    const auto restored = node->getOwnDescription();

    EXPECT_LE (bytesCountedByPeers (restored), maxDescriptionBytes);
    EXPECT_TRUE (restored.isMemberOf (drums) && restored.isMemberOf (keys)
                 && restored.leaderships.contains (drums.uuidHash));

    EXPECT_EQ (std::ranges::count_if (restored.leaderships,
                                      [&] (const auto& entry) { return ! restored.groups.contains (entry.first); }),
               0);

    const auto numLargeRestored =
        std::ranges::count_if (large, [&] (const auto& group) { return restored.isMemberOf (group); });
    EXPECT_GT (numLargeRestored, 0);
    EXPECT_LT (numLargeRestored, numLarge);

    for (const auto& group : large)
        EXPECT_EQ (restored.isMemberOf (group), std::ranges::count (names (node->getGroupMembers (group)), "node") == 1)
            << group.uuid;

    EXPECT_EQ (node.leaderOf (bass), "member");
    EXPECT_EQ (node.leaderOf (keys), "nobody");
    EXPECT_EQ (std::ranges::count_if (emptyGroups (1'000, numNotOurs),
                                      [&] (const auto& group) { return node.leaderOf (group) != "nobody"; }),
               0);
}

TEST (DiscoveryState, HoldsUnderAMegabyteOfPeersWhateverTheyDescribeKeepingThoseHeardMostLately)
{
    constexpr std::size_t mostBytes = 1000 * 1000;
    constexpr auto numPeers = (int) NetworkServiceManager::maxKnownPeers;

    const auto ours = [] (int number)
    {
        const HashedString uuid ("peer " + std::to_string (number));
        auto peer = describe (uuid.text, uuid.hash);
        peer.setProperty ("track", std::string ("Kick"));
        return peer;
    };

    // As long a text as a description may hold.
    const auto withALongText = [] (int number)
    {
        const HashedString uuid ("peer " + std::to_string (number));
        auto peer = describe (uuid.text, uuid.hash);

        for (auto length = maxDescriptionBytes;; length -= 256)
        {
            peer.setProperty ("padding", std::string (length, 'p'));

            if (auto read = readWithinBound (peer.toProto()))
                return *read;
        }
    };

    // Groups that all of them share and claim to lead, each with a few short properties: a small message, and so many
    // small blocks on the heap, for each group that a peer brings.
    std::vector<Group> shared;

    for (auto claimingAll = describe ("claiming", 1); readWithinBound (claimingAll.toProto()).has_value();)
    {
        auto group = makeGroup ("shared " + std::to_string (shared.size()));

        for (const auto* name : { "a", "b", "c", "d" })
            group.setProperty (name, std::string ("v"));

        claimingAll = memberOf (group, claimingAll, Ticks (1));
        shared.push_back (group);
    }

    shared.pop_back();

    const auto leadingSharedGroups = [&] (int number)
    {
        const HashedString uuid ("peer " + std::to_string (number));
        auto peer = describe (uuid.text, uuid.hash);

        for (const auto& group : shared)
            peer = memberOf (group, peer, Ticks (number + 1));

        return *readWithinBound (peer.toProto());
    };

    const std::tuple<std::string, std::function<EntityDescription (int)>, bool> cases[] {
        { "ours", ours, true },
        { "in as many groups as they may bring", peerInAsManyGroupsAsItMayBring, false },
        { "with as long a text as they may bring", withALongText, false },
        { "leading as many groups with properties as they may share", leadingSharedGroups, false },
    };

    for (const auto& [name, makePeer, fitsWhole] : cases)
    {
        Node node (describe ("node", 1), testSettings(), false);
        node->removeListener (&node);

        // All of them, as a save held them before.
        proto::state::ServiceDiscoveryV2 whole;

        for (int number = 0; number < numPeers; ++number)
        {
            const auto peer = makePeer (number);
            node->addOrRefreshEntity (peer);
            addWhole (whole, peer);
        }

        // Written, and as the message holds it.
        const auto heapBefore = test::liveHeapBytes();
        const auto state = node->getState();
        EXPECT_LT (test::liveHeapBytes() - heapBefore, mostBytes) << name;
        EXPECT_LT (state.ByteSizeLong(), mostBytes) << name;

        std::set<std::uint64_t> saved;

        for (const auto& peer : state.known_peers())
            saved.insert (peer.identity().uuid_hash());

        auto earliestSaved = Timestamp::max(), latestLeftOut = Timestamp::min();

        for (const auto& peer : node->getKnownEntities())
        {
            if (saved.contains (peer.uuidHash))
                earliestSaved = std::min (earliestSaved, peer.timestamp);
            else
                latestLeftOut = std::max (latestLeftOut, peer.timestamp);
        }

        EXPECT_LE (latestLeftOut, earliestSaved) << name;
        EXPECT_EQ (saved.size() == (size_t) numPeers, fitsWhole) << name << ": " << saved.size() << " saved";

        // Restored, the peers saved come back in their groups.
        Node restored (describe ("restored", 5), testSettings(), false);
        restored->restoreState (state);
        const auto latest = makePeer (numPeers - 1);

        EXPECT_EQ (restored->getKnownEntities().size(), saved.size()) << name;
        EXPECT_EQ (restored->getGroupsOfEntity (latest).size(), latest.groups.size()) << name;

        // What was saved before restores whole, and is saved within the bound again.
        restored->restoreState (whole);
        EXPECT_EQ (restored->getKnownEntities().size(), (size_t) numPeers) << name;
        EXPECT_LT (restored->getState().ByteSizeLong(), mostBytes) << name;
    }
}

TEST (DiscoveryEventQueue, KeepsTheOldestEventsWhenFull)
{
    DiscoveryEventQueue queue;
    auto sender = describe ("sender", 0);

    for (sender.uuidHash = 0; sender.uuidHash < 5000; ++sender.uuidHash)
        queue.push ({ DiscoveryEventType::ping, std::make_shared<const EntityDescription> (sender) });

    ASSERT_EQ (queue.numReady(), 4095);

    for (std::uint64_t hash = 0; hash < 4095; ++hash)
        ASSERT_EQ (queue.pop().sender->uuidHash, hash);
}
} // namespace
} // namespace vexa::network
