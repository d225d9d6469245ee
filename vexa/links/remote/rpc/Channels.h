#pragma once

#include "vexa/links/Endpoint.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"

#include <grpc/impl/codegen/connectivity_state.h> // one C enum, and nothing else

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
} // namespace vexa::network
