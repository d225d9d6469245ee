#pragma once

#include "vexa/core/threading/MessageThreadTimer.h"
#include "vexa/links/Endpoint.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"

#include <grpc/impl/codegen/connectivity_state.h> // one C enum, and nothing else

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vexa::network
{
/** A channel that connects with its first call. Null unless the address is that of a unix-domain socket. */
std::shared_ptr<grpc::Channel> createLocalChannel (const std::string& address);

/** Watches the channels from one endpoint to its peers. One thread at a time. */
class ChannelMonitoringClient
{
public:
    /** Called on the client queue's thread. */
    using Callback = std::function<void (
        grpc::Channel&, grpc_connectivity_state, const EndpointDescription& local, const EndpointDescription& remote)>;

    /** The callback may be empty. */
    ChannelMonitoringClient (const Endpoint& owner, Callback callback);

    /** Ends every watch. */
    ~ChannelMonitoringClient();

    /** Reports each change of the channel's state, without making it connect. */
    void connectToRemoteListener (const std::shared_ptr<grpc::Channel>& channel,
                                  std::shared_ptr<EndpointDescription> remote);

    /** Once this returns, the callback is not running for the channel and won't be called for it again. */
    void disconnectFromRemoteListener (const grpc::Channel& channel);

private:
    struct Watch;
    class AsyncChannelStateChangeMonitor;

    void watchChannelState (const std::shared_ptr<grpc::Channel>& channel,
                            std::function<void (grpc_connectivity_state)> callback);

    const SharedClientQueue clientQueue;
    const Endpoint& localEndpoint;
    const Callback onChannelStateChanged;
    std::map<const grpc::Channel*, std::shared_ptr<Watch>> watches;
};

/** Gives up on a peer whose channel does not connect, or stays down once it has dropped. Message thread, or any thread
    once shutDown() has returned.
*/
class UnreachablePeerCheck
{
public:
    /** How long a peer may take to connect, or to come back after its connection has dropped. */
    static constexpr std::chrono::seconds patience { 5 };

    /** @param onGivingUp  hears of a peer that stayed out of reach for longer, and is forgotten */
    explicit UnreachablePeerCheck (std::function<void (const std::string& peerId)> onGivingUp);

    /** Gives the peer its full patience, on this channel in place of any that it had. */
    void watch (const std::string& peerId, std::shared_ptr<grpc::Channel> channel);
    void forget (const std::string& peerId);

    /** Any thread. Ends the checks for good, and waits for one that is under way. */
    void shutDown() { timer.shutDown(); }

private:
    using Clock = std::chrono::steady_clock;

    struct Peer
    {
        std::shared_ptr<grpc::Channel> channel;
        Clock::time_point lastReached;
    };

    void check();

    const std::function<void (const std::string&)> giveUp;
    std::map<std::string, Peer> peers;
    MessageThreadTimer timer { [this] { check(); } };
};
} // namespace vexa::network
