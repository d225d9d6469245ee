/*
 * Gives network tests three ways onto the network and a log to wait on. A Node runs a whole
 * manager and logs what its listeners are told, a Peer drives discovery by hand and logs the
 * beacons it hears, and a RawSender writes bytes as they are, such as those that makeDatagram()
 * and cut() build. They meet because their port comes from testSettings() by default. Callbacks
 * may arrive on other threads, so a test acts and then waits for a line in the Log.
 */
#pragma once

#include "tests/support/MessageLoop.h"
#include "vexa/core/platform/Platform.h"
#include "vexa/network/NetworkServiceDiscovery.h"
#include "vexa/network/NetworkServiceManager.h"

#include <gmock/gmock.h>

#include <unistd.h>

#include <mutex>

namespace vexa::network
{
using Bytes = std::vector<std::uint8_t>;
using test::waitUntil;

/** Pings often, on a port that other tests are unlikely to use where they have to share a network. */
inline DiscoverySettings testSettings()
{
    // Between 20000 and 29999: process 12345 gets 22345. Each call within a process gives the same
    // port, so nodes and senders built separately still meet.
    return { .port = 20000 + getpid() % 10000, .pingIntervalMs = 100 };
}

/** A processor whose name is its UUID. */
inline EntityDescription describe (const std::string& name, std::uint64_t hash)
{
    // The hash is taken as given, not computed from the name, so a test can choose how entities
    // compare, or give two of them the same one.
    return EntityDescription (Identity ({ name, hash }), "bundle", "1.0.0", EntityKind::pluginProcessorMainController)
        .withWrapperType ("VST3");
}

inline Group makeGroup (const std::string& name)
{
    return Group (Identity (HashedString (name)));
}

inline Bytes makeDatagram (size_t number, int firstAndLast, std::uint16_t sequence, Bytes payload)
{
    // The number sits above two bits for first and last: number 3 with firstAndLast 1 gives 3 << 2
    // | 1 = 13. A firstAndLast outside 0 to 3 would alter the number. The length counts the header
    // too, and is taken before the payload grows by it.
    FragmentHeader header { .flags = (std::uint16_t) (number << 2 | (size_t) firstAndLast),
                            .sequence = sequence,
                            .length = (std::uint16_t) (payload.size() + FragmentHeader::size) };
    header.seal();
    payload.insert (payload.begin(), FragmentHeader::size, 0);
    header.write (std::span (payload).first<FragmentHeader::size>());
    return payload;
}

inline std::vector<Bytes> cut (Bytes beacon, std::uint16_t sequence = 0)
{
    std::vector<Bytes> datagrams;
    // The beacon comes without a header, so room for one is made in front before it is cut.
    beacon.insert (beacon.begin(), FragmentHeader::size, 0);
    cutIntoDatagrams (beacon, sequence,
                      [&] (auto datagram) { datagrams.emplace_back (datagram.begin(), datagram.end()); });
    return datagrams;
}

/** What other threads have reported, in order. */
class Log
{
public:
    // Joins the words with spaces: "leave", "a", "drums" and true become "leave a drums 1". Needs
    // at least one word, since substr (1) drops the leading space and throws on an empty text.
    template <typename... Words>
    void add (const Words&... words)
    {
        std::ostringstream line;
        ((line << ' ' << words), ...);

        const std::scoped_lock lock (mutex);
        lines.push_back (line.str().substr (1));
    }

    // Returns a copy, so that callers can walk through it while other threads go on adding.
    std::vector<std::string> get() const
    {
        const std::scoped_lock lock (mutex);
        return lines;
    }

    auto count (std::string_view line) const { return std::ranges::count (get(), line); }

    // Lines are never removed, so earlier ones count as well. To wait for a new one, pass the
    // present count plus one.
    testing::AssertionResult waitFor (std::string_view line, int times = 1) const
    {
        if (waitUntil ([&] { return count (line) >= times; }))
            return testing::AssertionSuccess();

        return testing::AssertionFailure() << "the log holds " << testing::PrintToString (get());
    }

private:
    mutable std::mutex mutex;
    std::vector<std::string> lines;
};

/** Sends what it is told to, and nothing else. With its thread started it also pings, and logs what it hears. */
struct Peer
{
    explicit Peer (EntityDescription self, const DiscoverySettings& settings = testSettings())
        : description (std::move (self)),
          discovery (description, lock, settings, EntityFilter::forProcessor (description, "VST3"))
    {
        discovery.onHello = [this] (const auto& from) { log.add ("hello", from->uuid); };
        discovery.onWelcome = [this] (const auto& from) { log.add ("welcome", from->uuid); };
        discovery.onPing = [this] (const auto& from) { log.add ("ping", from->uuid); };
        discovery.onBye = [this] (const auto& from) { log.add ("bye", from->uuid); };
        discovery.onJoin = [this] (const auto& from, const auto& group) { log.add ("join", from->uuid, group.uuid); };
        discovery.onElect = [this] (const auto& from, const auto& group) { log.add ("elect", from->uuid, group.uuid); };
        discovery.onCanDo = [this] (const auto& from, const auto& group) { log.add ("canDo", from->uuid, group.uuid); };
        discovery.onLeave = [this] (const auto& from, const auto& group, bool needed)
        { log.add ("leave", from->uuid, group.uuid, needed); };
        discovery.onLeader = [this] (const auto& from, const auto& group, const auto& leader, Timestamp time)
        { log.add ("leader", from->uuid, group.uuid, leader.uuid, time.time_since_epoch().count()); };
    }

    NetworkServiceDiscovery* operator->() { return &discovery; }

    // Declared before discovery, which is built from them and destroyed first, while its handlers
    // can still reach the log. Once the thread runs, change the description only under the write
    // lock.
    EntityDescription description;
    juce::ReadWriteLock lock;
    Log log;
    NetworkServiceDiscovery discovery;
};

/** An entity with a manager, and a log of what that tells its listeners. */
struct Node : ServiceDiscovery::Listener
{
    // Without start the node stays off the network, and a test can feed it through
    // addOrRefreshEntity() alone.
    explicit Node (EntityDescription self, const DiscoverySettings& settings = testSettings(), bool start = true)
        : description (std::move (self)),
          manager (description, settings, EntityFilter::forProcessor (description, "VST3"))
    {
        // Before the start, so that the log misses no early event.
        manager.addListener (this);

        if (start)
            manager.startBeaconAndDiscovery();
    }

    NetworkServiceManager* operator->() { return &manager; }

    std::string leaderOf (const Group& group) const { return manager.getGroupLeader (group).uuid; }

    using Entity = const EntityDescription&;
    using Name = std::string_view;

    void entityAdded (Entity e) override { log.add ("added", e.uuid); }
    void entityRemoved (Entity e) override { log.add ("removed", e.uuid); }
    void entityJoinedGroup (Entity e, const Group& g) override { log.add (e.uuid, "joined", g.uuid); }
    void entityLeftGroup (Entity e, const Group& g) override { log.add (e.uuid, "left", g.uuid); }
    void entityPropertyChanged (Entity e, Name n, const juce::var& v) override
    {
        log.add (e.uuid, n, "=", v.toString());
    }
    void entityPropertyRemoved (Entity e, Name n) override { log.add (e.uuid, "lost", n); }
    void groupAdded (const Group& g) override { log.add ("group", g.uuid); }
    void groupLeaderChanged (const Group& g, Entity e) override { log.add (e.uuid, "leads", g.uuid); }
    void groupPropertyChanged (const Group& g, Name n, const juce::var& v) override
    {
        log.add (g.uuid, n, "=", v.toString());
    }
    void groupPropertyRemoved (const Group& g, Name n) override { log.add (g.uuid, "lost", n); }
    void errorOccurred (std::string_view message) override { log.add (message); }

    // The manager's own while discovery runs, which its timer changes: read it then through getOwnDescription().
    EntityDescription description;
    // Outlives the manager, which is declared after it and may still report while it is destroyed.
    Log log;
    NetworkServiceManager manager;
};

/** Sends any bytes at all. */
struct RawSender
{
    explicit RawSender (const juce::String& localAddress = "127.0.0.1")
    {
        // Port 0 lets the system pick a free one, so the sender does not take the port that the
        // nodes listen on.
        EXPECT_TRUE (socket.bindToPort (0, localAddress)
                     && platform::sendMulticastOnLoopback (socket.getRawSocketHandle()));
    }

    void send (const Bytes& datagram, const juce::String& address = testSettings().multicastGroup)
    {
        EXPECT_EQ (socket.write (address, testSettings().port, datagram.data(), (int) datagram.size()),
                   (int) datagram.size());
    }

    juce::DatagramSocket socket;
};
} // namespace vexa::network
