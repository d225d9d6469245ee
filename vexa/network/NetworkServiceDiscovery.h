#pragma once

#include "vexa/network/DiscoverySettings.h"
#include "vexa/network/EntityFilter.h"
#include "vexa/network/KnownSenders.h"
#include "vexa/network/wire/ReassemblyTable.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <span>

namespace vexa::network
{
/** The sockets and the thread of one entity's discovery.

    Set the callbacks, then call startThread(). The thread says Hello, pings at a steady rate, and hands each beacon
    from an accepted peer to its callback. Stopping it says Bye, and nothing is sent after that: to start again, make
    a new object.
*/
class NetworkServiceDiscovery final : public juce::Thread, private juce::Thread::Listener
{
public:
    /** Opens the sockets. The description and its lock must outlive this object. */
    NetworkServiceDiscovery (const EntityDescription& descriptionOfOwner,
                             const juce::ReadWriteLock& lockOfDescription,
                             DiscoverySettings settingsToUse,
                             EntityFilter filterToUse);

    ~NetworkServiceDiscovery() override;

    /** Says Bye, waits for the thread to end, clears the beacon callbacks and closes the sockets. */
    void shutdown();

    //==============================================================================
    /** Fills in the header of a beacon that has its body, and sends it.
        This and the builders below may be called from any thread that does not hold the description's lock.
    */
    void sendBeacon (proto::ipc::Beacon& beacon);

    void sendHello();
    void sendWelcome (const EntityDescription& to);
    void sendPing();
    void sendBye();
    void sendJoin (const Group& group);
    void sendLeave (const Group& group, bool newLeaderNeeded);
    void sendElect (const Group& group);
    void sendCanDo (const EntityDescription& elector, const Group& group);
    void sendLeader (const Group& group, const EntityDescription& leader, Timestamp electionTime);

    //==============================================================================
    /** Called on the thread, as it starts, if either socket could not be set up. */
    std::function<void (int port)> onBindError;

    /** Called on the sending thread, once for each datagram that failed, with the size of the whole beacon. */
    std::function<void (const juce::String& host, int port, int bytes)> onSendError;

    /** A sender's description, which serves every beacon that it sends until it changes. */
    using SenderDescription = std::shared_ptr<const EntityDescription>;

    /** These are called on the thread, and are given what was read to keep. Welcome and CanDo count only if they are
        addressed to this entity. A beacon that brings a description or a group of more than maxDescriptionBytes is
        ignored, as a malformed one is.
    */
    std::function<void (SenderDescription sender)> onHello, onWelcome, onPing, onBye;
    std::function<void (SenderDescription sender, Group)> onJoin, onElect, onCanDo;
    std::function<void (SenderDescription sender, Group, bool newLeaderNeeded)> onLeave;
    std::function<void (SenderDescription sender, Group, EntityDescription leader, Timestamp)> onLeader;

private:
    void run() override;
    void exitSignalSent() override;

    void receiveBeacon();
    void handleBeacon (const proto::ipc::Beacon& beacon, std::optional<std::span<const std::uint8_t>> senderBytes);
    std::optional<KnownSenders::Sender> readSender (const proto::ipc::Beacon& beacon,
                                                    std::optional<std::span<const std::uint8_t>> senderBytes);
    std::optional<KnownSenders::Sender> describe (const proto::ipc::EntityDescriptionV2& sender) const;

    /** Returns the number of datagrams that failed. */
    int writeDatagrams (const proto::ipc::Beacon& beacon, size_t beaconSize);
    bool writeFails (std::span<const std::uint8_t> datagram);

    const EntityDescription& ownDescription;
    const juce::ReadWriteLock& descriptionLock;
    const DiscoverySettings settings;
    const EntityFilter filter;
    const juce::String targetAddress;
    const int receiveWaitMs;

    // A socket is either completely set up or absent. The one for sending also goes with the Bye.
    std::unique_ptr<juce::DatagramSocket> receiveSocket, sendSocket;
    const bool openedBothSockets;

    /** Guards sendSocket and sequence, and keeps the datagrams of two beacons from interleaving. */
    juce::CriticalSection sendLock;
    std::uint16_t sequence = 0;

    ReassemblyTable reassemblyTable;
    KnownSenders knownSenders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NetworkServiceDiscovery)
};
} // namespace vexa::network
