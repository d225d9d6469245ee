#include "vexa/links/remote/rpc/Channels.h"

#include "vexa/links/remote/rpc/AsyncGRPCEvent.h"

#include <grpcpp/channel.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/security/credentials.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace vexa::network
{
namespace
{
// A wait cannot be cancelled, so this is also how long an ended watch may hold on to its channel.
constexpr std::chrono::milliseconds longestWait { 500 };

// Often enough that a peer is given up on well within a second of its patience running out.
constexpr int peerCheckIntervalMs = 250;

grpc_connectivity_state getStateWithoutConnecting (grpc::Channel& channel)
{
    return channel.GetState (false);
}
} // namespace

std::shared_ptr<grpc::Channel> createLocalChannel (const std::string& address)
{
    // Addresses come from peers, who must not be able to send us to another machine.
    if (! address.starts_with ("unix:"))
        return nullptr;

    // Channels to one address would otherwise share a connection, and a new peer inherit the back-off from a dead one.
    grpc::ChannelArguments arguments;
    arguments.SetInt (GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);

    return grpc::CreateCustomChannel (address, grpc::InsecureChannelCredentials(), arguments);
}

//==============================================================================
/** What the successive monitors of one channel share with their client. */
struct ChannelMonitoringClient::Watch
{
    void end()
    {
        const std::scoped_lock lock (mutex);
        callback = nullptr;
    }

    const std::shared_ptr<grpc::Channel> channel;
    grpc::CompletionQueue& queue;
    std::function<void (grpc_connectivity_state)> callback;
    std::mutex mutex {};
};

/** One wait for a channel to leave a state. */
class ChannelMonitoringClient::AsyncChannelStateChangeMonitor final : public AsyncGRPCEvent
{
public:
    static void arm (const std::shared_ptr<Watch>& watch, grpc_connectivity_state state)
    {
        auto* monitor = new AsyncChannelStateChangeMonitor (watch, state);
        watch->channel->NotifyOnStateChange (state, std::chrono::system_clock::now() + longestWait, &watch->queue,
                                             monitor->asTag());
    }

    void handleEvent (bool cancelled) override
    {
        if (! cancelled)
            reportAndRearm();

        delete this;
    }

private:
    AsyncChannelStateChangeMonitor (std::shared_ptr<Watch> sharedWatch, grpc_connectivity_state state)
        : watch (std::move (sharedWatch)),
          lastState (state)
    {}

    void reportAndRearm()
    {
        // Until the watch has ended, its client keeps the queue from being shut down.
        const std::scoped_lock lock (watch->mutex);

        if (watch->callback == nullptr)
            return;

        const auto state = getStateWithoutConnecting (*watch->channel);

        if (state != lastState)
            watch->callback (state);

        if (state != GRPC_CHANNEL_SHUTDOWN)
            arm (watch, state);
    }

    const std::shared_ptr<Watch> watch;
    const grpc_connectivity_state lastState;
};

//==============================================================================
ChannelMonitoringClient::ChannelMonitoringClient (const Endpoint& owner, Callback callback)
    : localEndpoint (owner),
      onChannelStateChanged (std::move (callback))
{}

ChannelMonitoringClient::~ChannelMonitoringClient()
{
    for (const auto& [channel, watch] : watches)
        watch->end();
}

void ChannelMonitoringClient::connectToRemoteListener (const std::shared_ptr<grpc::Channel>& channel,
                                                       std::shared_ptr<EndpointDescription> remote)
{
    watchChannelState (channel,
                       [this, &watched = *channel, remote = std::move (remote)] (grpc_connectivity_state state)
                       {
                           if (onChannelStateChanged != nullptr)
                               onChannelStateChanged (watched, state, localEndpoint.copyDescription(), *remote);
                       });
}

void ChannelMonitoringClient::disconnectFromRemoteListener (const grpc::Channel& channel)
{
    if (const auto entry = watches.extract (&channel))
        entry.mapped()->end();
}

void ChannelMonitoringClient::watchChannelState (const std::shared_ptr<grpc::Channel>& channel,
                                                 std::function<void (grpc_connectivity_state)> callback)
{
    disconnectFromRemoteListener (*channel);

    const auto watch = std::make_shared<Watch> (channel, clientQueue->getQueue(), std::move (callback));
    watches.emplace (channel.get(), watch);
    AsyncChannelStateChangeMonitor::arm (watch, getStateWithoutConnecting (*channel));
}

//==============================================================================
UnreachablePeerCheck::UnreachablePeerCheck (std::function<void (const std::string&)> onGivingUp)
    : giveUp (std::move (onGivingUp))
{}

void UnreachablePeerCheck::watch (const std::string& peerId, std::shared_ptr<grpc::Channel> channel)
{
    // Starting the timer again would put off the next check, which peers that keep saying hello would then never see.
    if (peers.empty())
        timer.start (peerCheckIntervalMs);

    peers.insert_or_assign (peerId, Peer { std::move (channel), Clock::now() });
}

void UnreachablePeerCheck::forget (const std::string& peerId)
{
    peers.erase (peerId);

    if (peers.empty())
        timer.stop();
}

void UnreachablePeerCheck::check()
{
    const auto now = Clock::now();
    std::vector<std::string> unreachable;

    for (auto& [id, peer] : peers)
    {
        // Only a connection tells that a peer is still there, and an idle channel makes none until it is asked to.
        if (peer.channel->GetState (true) == GRPC_CHANNEL_READY)
            peer.lastReached = now;
        else if (now - peer.lastReached > patience)
            unreachable.push_back (id);
    }

    for (const auto& id : unreachable)
    {
        forget (id);
        giveUp (id);
    }
}
} // namespace vexa::network
