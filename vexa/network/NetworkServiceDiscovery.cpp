/*
 * Sends and receives one entity's beacons as datagrams, with a thread that listens and pings in
 * turn. A datagram goes through the reassembly table, the parser, the cache of known senders and
 * the filter before handleBeacon() picks its callback. On the way out, a builder fills in the
 * body, then sendBeacon() adds the header and has the result cut into datagrams. The reassembly
 * table and the cache belong to the thread alone, while the sending socket and the sequence number
 * are shared by all senders under sendLock.
 */
#include "vexa/network/NetworkServiceDiscovery.h"

#include "vexa/core/platform/Platform.h"
#include "vexa/network/DescriptionCost.h"
#include "vexa/network/wire/BeaconHeader.h"
#include "vexa/proto/vexa_ipc_ServiceDiscovery.pb.h"

namespace vexa::network
{
namespace
{
using proto::ipc::Beacon;

std::unique_ptr<juce::DatagramSocket> openSocket (int port, const juce::String& localAddress, bool canBroadcast)
{
    auto socket = std::make_unique<juce::DatagramSocket> (canBroadcast);
    // Has to come before the bind, as several entities on one machine listen on the same port.
    socket->setEnablePortReuse (true);
    // A socket that cannot be bound is destroyed here, so callers get a bound one or null.
    return socket->bindToPort (port, localAddress) ? std::move (socket) : nullptr;
}

std::unique_ptr<juce::DatagramSocket> openReceiveSocket (const DiscoverySettings& settings)
{
    if (! settings.useMulticast)
        return openSocket (settings.port, {}, false);

    const auto group = settings.multicastGroup.toStdString();
    auto socket = openSocket (settings.port, platform::getMulticastBindAddress (group), false);

    // JUCE's joinMulticast() would pick the interface from the bound address.
    if (socket != nullptr)
        platform::joinGroupOnLoopback (socket->getRawSocketHandle(), group);

    return socket;
}

std::unique_ptr<juce::DatagramSocket> openSendSocket (const DiscoverySettings& settings)
{
    constexpr int anyPort = 0;

    // Only this socket asks for permission to broadcast, without which the system refuses a
    // broadcast address.
    if (! settings.useMulticast)
        return openSocket (anyPort, {}, true);

    auto socket = openSocket (anyPort, platform::loopbackInterface, false);

    // Better no beacons at all than beacons that leave by the default route.
    if (socket == nullptr || ! platform::sendMulticastOnLoopback (socket->getRawSocketHandle()))
        return nullptr;

    return socket;
}

template <typename Callback, typename... Arguments>
void callIfSet (const Callback& callback, Arguments&&... arguments)
{
    if (callback != nullptr)
        callback (std::forward<Arguments> (arguments)...);
}

/** The group of a body that has one. */
const proto::ipc::Group* findGroup (const Beacon& beacon)
{
    switch (beacon.body_case())
    {
        case Beacon::kJoin: return &beacon.join().group();
        case Beacon::kElect: return &beacon.elect().group();
        case Beacon::kCanDo: return &beacon.cando().group();
        case Beacon::kLeave: return &beacon.leave().group();
        case Beacon::kLeader: return &beacon.leader().group();
        // Null tells handleBeacon() that there is no group to check, which is not an error.
        default: return nullptr;
    }
}
} // namespace

// The initialisers read the member settings, not the parameter, which has been moved from by then.
// That works because settings is declared before the members that are made from it. The wait is
// half the ping interval, 500 ms for 1000, and at least 1 ms, so that a very short interval does
// not turn it into zero.
NetworkServiceDiscovery::NetworkServiceDiscovery (const EntityDescription& descriptionOfOwner,
                                                  const juce::ReadWriteLock& lockOfDescription,
                                                  DiscoverySettings settingsToUse,
                                                  EntityFilter filterToUse)
    : Thread ("com.korvala.vexa.NetworkServiceDiscovery-" + juce::String (descriptionOfOwner.uuid)),
      ownDescription (descriptionOfOwner),
      descriptionLock (lockOfDescription),
      settings (std::move (settingsToUse)),
      filter (std::move (filterToUse)),
      targetAddress (settings.useMulticast ? settings.multicastGroup : settings.broadcastAddress),
      receiveWaitMs (juce::jmax (1, settings.pingIntervalMs / 2)),
      receiveSocket (openReceiveSocket (settings)),
      sendSocket (openSendSocket (settings)),
      openedBothSockets (receiveSocket != nullptr && sendSocket != nullptr)
{
    // Without this, exitSignalSent() would not be called, and the thread would stop without a Bye.
    addListener (this);
}

NetworkServiceDiscovery::~NetworkServiceDiscovery()
{
    shutdown();
}

// May be called again, as the destructor does after an explicit call: by then the thread has ended
// and there is nothing left to release.
void NetworkServiceDiscovery::shutdown()
{
    // With a time limit, JUCE would kill a thread that is merely short of CPU, and take the host with it.
    stopThread (-1);
    // Only after the stop, which sends the Bye through this listener. The callbacks below are also
    // cleared only now, when the thread can no longer be inside one.
    removeListener (this);

    onHello = onWelcome = onPing = onBye = nullptr;
    onJoin = onElect = onCanDo = nullptr;
    onLeave = nullptr;
    onLeader = nullptr;

    // Another thread may still be in sendBeacon(), so the sending socket goes only once that has
    // let go of the lock.
    const juce::ScopedLock lock (sendLock);
    receiveSocket.reset();
    sendSocket.reset();
}

void NetworkServiceDiscovery::exitSignalSent()
{
    // The Bye comes back to our own socket, which ends the thread's wait even where stopReceiving() does not.
    sendBye();

    if (receiveSocket != nullptr)
        platform::stopReceiving (receiveSocket->getRawSocketHandle());
}

//==============================================================================
void NetworkServiceDiscovery::run()
{
    // The thread carries on without its sockets: sendBeacon() returns early if there is none to
    // send with, and receiveBeacon() waits if there is none to read from.
    if (! openedBothSockets)
        callIfSet (onBindError, settings.port);

    auto nextPing = std::chrono::steady_clock::now();
    sendHello();

    while (! threadShouldExit())
    {
        // Waits for up to receiveWaitMs, which paces the loop and limits how late an idle thread
        // notices that a ping is due.
        receiveBeacon();

        const auto now = std::chrono::steady_clock::now();
        // Done on each pass, even without a datagram, so that incomplete beacons expire when the
        // network is quiet too.
        reassemblyTable.removeExpired (now);

        if (now >= nextPing)
        {
            sendPing();
            // Counted from the time that was due, not from now, so lateness does not add up: a
            // ping due at 2000 ms and sent at 2300 is still followed by one due at 3000. After a
            // long stall, the missed pings go out one per pass.
            nextPing += std::chrono::milliseconds (settings.pingIntervalMs);
        }
    }
}

// Takes one datagram at most, so that no flood can keep the thread from pinging or from stopping.
void NetworkServiceDiscovery::receiveBeacon()
{
    const auto readiness = receiveSocket != nullptr ? receiveSocket->waitUntilReady (true, receiveWaitMs) : -1;

    // A missing or failing socket returns at once, and without this wait the loop would spin.
    if (readiness < 0)
        wait (receiveWaitMs);

    if (readiness <= 0)
        return;

    std::array<std::uint8_t, FragmentHeader::maxDatagramSize> datagram;
    juce::String senderAddress;
    int senderPort = 0;
    const auto length = receiveSocket->read (datagram.data(), (int) datagram.size(), false, senderAddress, senderPort);

    // With multicast, peers send from a socket bound to the loopback address, so a datagram from
    // any other address is not theirs.
    if (length <= 0 || (settings.useMulticast && senderAddress != platform::loopbackInterface))
        return;

    try
    {
        const auto buffer =
            reassemblyTable.reassembleDatagram ({ datagram.data(), (size_t) length }, senderAddress, senderPort);
        const auto bytes = buffer.getBytes();

        // A beacon is a dozen small messages, which this keeps off the heap.
        alignas (std::max_align_t) std::array<char, 4096> storage;
        // The arena owns the beacon, which therefore must not be deleted and is gone when this
        // block ends.
        google::protobuf::Arena arena (storage.data(), storage.size());
        auto& beacon = *google::protobuf::Arena::CreateMessage<Beacon> (&arena);

        // This datagram did not yield a whole beacon.
        if (buffer.isEmpty())
            return;

        const auto senderBytes = parseAllButSender (bytes, beacon);

        // If the sender could not be set apart, the whole beacon is parsed instead, and
        // readSender() takes the sender from the header. Both ways lead through the header check.
        if ((senderBytes.has_value() || beacon.ParseFromArray (bytes.data(), (int) bytes.size()))
            && isValidBeaconHeader (beacon.header()))
            handleBeacon (beacon, senderBytes);
    }
    catch (const std::exception&)
    {
        // One beacon is lost, as any datagram may be.
    }
}

void NetworkServiceDiscovery::handleBeacon (const Beacon& beacon,
                                            std::optional<std::span<const std::uint8_t>> senderBytes)
{
    const auto hasAddressee = beacon.has_welcome() || beacon.has_cando();

    // Everyone hears a Welcome or a CanDo, so those meant for others are dropped here, before the
    // work of reading their sender.
    if (hasAddressee && beacon.header().dst().identity().uuid_hash() != ownDescription.uuidHash)
        return;

    const auto heard = readSender (beacon, senderBytes);

    // The order matters: a sender that the filter turned away may have a null description, so the
    // verdict is checked before the hash is read. The last test drops our own beacons, which come
    // back to us.
    if (! heard.has_value() || ! heard->isAccepted || heard->description->uuidHash == ownDescription.uuidHash)
        return;

    const auto& sender = heard->description;
    const auto* groupMessage = findGroup (beacon);
    auto group = groupMessage != nullptr ? readWithinBound (*groupMessage) : std::nullopt;

    // A group that is there but cannot be read costs the whole beacon. The cases below rely on
    // this when they dereference the group, so a new body with a group has to be added to
    // findGroup() as well.
    if (groupMessage != nullptr && ! group.has_value())
        return;

    switch (beacon.body_case())
    {
        case Beacon::kHello: return callIfSet (onHello, sender);
        case Beacon::kWelcome: return callIfSet (onWelcome, sender);
        case Beacon::kPing: return callIfSet (onPing, sender);
        case Beacon::kBye: return callIfSet (onBye, sender);
        case Beacon::kJoin: return callIfSet (onJoin, sender, std::move (*group));
        case Beacon::kElect: return callIfSet (onElect, sender, std::move (*group));
        case Beacon::kCanDo: return callIfSet (onCanDo, sender, std::move (*group));
        case Beacon::kLeave: return callIfSet (onLeave, sender, std::move (*group), beacon.leave().new_leader_needed());

        case Beacon::kLeader:
            // The leader is a second description, with a bound of its own to pass. If it fails,
            // the beacon is dropped.
            if (auto leader = readWithinBound (beacon.leader().group_leader()))
                callIfSet (onLeader, sender, std::move (*group), std::move (*leader),
                           fromMessageTime ((std::uint64_t) beacon.leader().election_result_time()));

            return;

        case Beacon::kWhisper:
        case Beacon::kShout:
        case Beacon::BODY_NOT_SET: return;
    }
}

// Every peer pings every second, nearly always with the description it sent the last time.
std::optional<KnownSenders::Sender>
NetworkServiceDiscovery::readSender (const Beacon& beacon, std::optional<std::span<const std::uint8_t>> senderBytes)
{
    // Without the bytes there is no key for the cache, so the description is made anew.
    if (! senderBytes.has_value())
        return describe (beacon.header().src());

    // The copy shares ownership of the description, which thus outlives its entry in the cache.
    // The verdict cannot go stale, as the filter is const.
    if (const auto* known = knownSenders.find (*senderBytes))
        return *known;

    proto::ipc::EntityDescriptionV2 message;

    // Failures are not kept, so a malformed sender is read again with each beacon.
    if (! parseSender (*senderBytes, message))
        return {};

    auto sender = describe (message);

    if (! sender.has_value())
        return {};

    // What comes back is usable even if the cache had no room for it, but a rejected sender has
    // lost its description.
    return knownSenders.remember (*senderBytes, std::move (*sender));
}

std::optional<KnownSenders::Sender>
NetworkServiceDiscovery::describe (const proto::ipc::EntityDescriptionV2& sender) const
{
    auto read = readWithinBound (sender);

    if (! read.has_value())
        return {};

    auto description = std::make_shared<const EntityDescription> (std::move (*read));
    const auto isAccepted = filter.matches (*description);
    return KnownSenders::Sender { std::move (description), isAccepted };
}

//==============================================================================
void NetworkServiceDiscovery::sendBeacon (Beacon& beacon)
{
    size_t beaconSize = 0;
    int numFailures = 0;

    {
        const juce::ScopedLock lock (sendLock);

        // There is no socket if the set-up failed, after a Bye or after shutdown(), and then
        // sending quietly does nothing.
        if (sendSocket == nullptr)
            return;

        auto& header = *beacon.mutable_header();
        stampBeaconHeader (header);
        // The same number goes to cutIntoDatagrams() in writeDatagrams(), which then moves it on,
        // all under one hold of sendLock. After 7 comes 8, and after 65535 comes 0.
        header.set_sequence (sequence);

        {
            // Taken inside sendLock, so a caller that already held this lock for writing could
            // block itself or deadlock with another sender.
            const juce::ScopedReadLock readLock (descriptionLock);
            *header.mutable_src() = ownDescription.toProto();
        }

        // Measured once the header is complete, since the sender's description is part of the
        // size.
        beaconSize = beacon.ByteSizeLong();
        numFailures = writeDatagrams (beacon, beaconSize);

        // A ping that slipped out behind the Bye would bring us back to life for our peers.
        if (beacon.has_bye())
            sendSocket.reset();
    }

    // Whoever hears of this may take locks that come before ours.
    for (int i = 0; i < numFailures; ++i)
        callIfSet (onSendError, targetAddress, settings.port, (int) beaconSize);
}

int NetworkServiceDiscovery::writeDatagrams (const Beacon& beacon, size_t beaconSize)
{
    // Counts as one failure, though nothing is written and the sequence number is not used up.
    if (beaconSize > maxBeaconSize)
        return 1;

    // Leaves room for one fragment header in front of the beacon, as cutIntoDatagrams() is handed
    // the whole buffer.
    std::vector<std::uint8_t> buffer (FragmentHeader::size + beaconSize);
    int numFailures = 0;

    // A failed datagram does not hold back those after it: if one of three fails, the other two
    // are still written and the result is 1.
    if (beacon.SerializeToArray (buffer.data() + FragmentHeader::size, (int) beaconSize))
        cutIntoDatagrams (buffer, sequence++, [&] (auto datagram) { numFailures += writeFails (datagram) ? 1 : 0; });

    return numFailures;
}

bool NetworkServiceDiscovery::writeFails (std::span<const std::uint8_t> datagram)
{
    const auto length = (int) datagram.size();

    for (int attempt = 0; attempt < settings.sendAttempts; ++attempt)
    {
        // A short write counts as a failure too, since a datagram is of use only as a whole.
        if (sendSocket->write (targetAddress, settings.port, datagram.data(), length) >= length)
            return false;

        // Asked right after the write, before another socket call can replace the error. Only an
        // interruption is worth another try.
        if (! platform::lastSocketCallWasInterrupted())
            return true;
    }

    // Interruptions are no fault of the network's, so they are not reported.
    return false;
}

//==============================================================================
void NetworkServiceDiscovery::sendHello()
{
    Beacon beacon;
    // Merely asking for the mutable body selects it. Without this the beacon would have no body,
    // and receivers would ignore it.
    beacon.mutable_hello();
    sendBeacon (beacon);
}

void NetworkServiceDiscovery::sendWelcome (const EntityDescription& to)
{
    Beacon beacon;
    // The beacon still goes to the common address. The destination in its header is what makes all
    // but one receiver drop it.
    beacon.mutable_welcome();
    *beacon.mutable_header()->mutable_dst() = to.toProto();
    sendBeacon (beacon);
}

// The header carries our whole current description, so a ping is also how peers learn of a changed
// property.
void NetworkServiceDiscovery::sendPing()
{
    Beacon beacon;
    beacon.mutable_ping();
    sendBeacon (beacon);
}

void NetworkServiceDiscovery::sendBye()
{
    // Ends all sending from this object, as sendBeacon() drops the socket behind a Bye.
    Beacon beacon;
    beacon.mutable_bye();
    sendBeacon (beacon);
}

void NetworkServiceDiscovery::sendJoin (const Group& group)
{
    Beacon beacon;
    *beacon.mutable_join()->mutable_group() = group.toProto();
    sendBeacon (beacon);
}

void NetworkServiceDiscovery::sendLeave (const Group& group, bool newLeaderNeeded)
{
    Beacon beacon;
    *beacon.mutable_leave()->mutable_group() = group.toProto();
    // Adds to the body that already holds the group, as a second call of mutable_leave() returns
    // the same one.
    beacon.mutable_leave()->set_new_leader_needed (newLeaderNeeded);
    sendBeacon (beacon);
}

void NetworkServiceDiscovery::sendElect (const Group& group)
{
    Beacon beacon;
    *beacon.mutable_elect()->mutable_group() = group.toProto();
    sendBeacon (beacon);
}

void NetworkServiceDiscovery::sendCanDo (const EntityDescription& elector, const Group& group)
{
    // Needs both a group and a destination: handleBeacon() ignores a CanDo that is not addressed
    // to the receiver.
    Beacon beacon;
    *beacon.mutable_cando()->mutable_group() = group.toProto();
    *beacon.mutable_header()->mutable_dst() = elector.toProto();
    sendBeacon (beacon);
}

void NetworkServiceDiscovery::sendLeader (const Group& group, const EntityDescription& leader, Timestamp electionTime)
{
    Beacon beacon;
    // Names the leader in the body, apart from the sender in the header, so one entity can
    // announce another as leader.
    auto& body = *beacon.mutable_leader();
    *body.mutable_group() = group.toProto();
    *body.mutable_group_leader() = leader.toProto();
    // The field is signed, and handleBeacon() casts it back to unsigned before converting the
    // time.
    body.set_election_result_time ((std::int64_t) toMessageTime (electionTime));
    sendBeacon (beacon);
}
} // namespace vexa::network
