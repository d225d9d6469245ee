#pragma once

#include "vexa/core/threading/LastSeenMessageThread.h"
#include "vexa/core/threading/MessageThreadExecutionQueue.h"
#include "vexa/links/memory/MemoryParameterLink.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"
#include "vexa/links/remote/rpc/EndpointService.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace vexa::network
{
namespace detail
{
/** Carries no value, so that the changes of one parameter collapse while they wait and the newest value is sent. */
struct OutgoingParameterChange
{
    bool operator== (const OutgoingParameterChange&) const = default;

    std::string_view id;

    /** Empty for a change of the value. */
    std::optional<ParameterGestureHint> gesture;

    /** Keeps gestures from collapsing too, which could lose an end and leave the peer in the middle of one. */
    std::uint32_t gestureNumber = 0;
};
} // namespace detail

/** Keeps a parameter set in step with those of its peers, and is the ParameterLink to it.

    Local changes go to every client; those from other threads, such as the audio thread, by way of the message thread.
    What a peer sends is applied and not passed on, but for a begin inside a gesture of the peers or an end outside one,
    which is ignored. The parameters have to outlive this object.

    A gesture of the peers lasts while any of them holds one open on the parameter, so the parameters hear the first
    begin and the last end. Peers are told apart by the name that they give with their calls, and those that give none
    count as one; a peer's begin inside its own gesture, or its end outside one, changes nothing. Given isLinked, a peer
    that gives a name begins a gesture only while it is linked.
*/
class ParameterClientAndService final : public MemoryParameterLink,
                                        public EndpointService,
                                        private MessageThreadExecutionQueue<detail::OutgoingParameterChange>
{
public:
    using Client = ServiceClient<wire::ParameterListener>;

    /** @param callerName  given with every call to the peers; a view gives its endpoint's id, by which its processor
                           knows it */
    explicit ParameterClientAndService (auto_generated::Parameters& parameterSet, std::string callerName = {});
    ~ParameterClientAndService() override;

    /** Any thread but the audio thread. The result is good for removeClient(). */
    const Client* addClient (const std::shared_ptr<OutgoingCalls>& peer);
    void removeClient (const Client* client);

    /** Message thread. Ends the gestures that the caller has begun and not ended, as far as no other caller holds them
        open, since a peer that has gone will never end them itself. Does nothing for callers that give no name. */
    void endGesturesOf (std::string_view caller);

    ParameterInstanceBase* getParameterInstance (std::string_view) const override { return nullptr; }

    void parameterGestureBegan (std::string_view id) override;
    void parameterGestureEnded (std::string_view id) override;
    void parameterValueChanged (std::string_view id, const ParameterValue& value) override;

    grpc::Service& getGrpcService() override;
    void enqueueFirstJob() override;

    /** Whether a client gets all the values before any change. Set it before the first is added. */
    bool sendsAllValuesToNewClients = false;

    /** Whether the peer of that name is linked, for those that know their peers. Message thread; set it before serving.
        A begin from one that is not, be it one that never linked or one that has gone and whose call came late, is
        ignored, since nothing would end it. */
    std::function<bool (std::string_view name)> isLinked;

private:
    using Change = detail::OutgoingParameterChange;
    struct Service;
    class ScopedRemoteChange;

    void forward (Change change);
    void processItem (Change change) override;
    void sendToClients (const wire::Parameter& message,
                        std::optional<ParameterGestureHint> gesture,
                        const std::function<wire::Parameter()>& makeAnew = {});
    void receive (const wire::Parameter& message, std::string_view caller);
    void applyGesture (const std::string& id, ParameterGestureHint hint, std::string_view caller);
    void receive (const proto::auto_generated::AllParameterValues& values);

    const SharedClientQueue clientQueue;
    auto_generated::Parameters& linkedSet;
    const std::string nameForPeers;
    const std::unique_ptr<Service> service;

    std::mutex clientsMutex;
    std::vector<std::unique_ptr<Client>> clients;
    std::atomic<bool> hasClients { false };
    std::atomic<std::uint32_t> numGestures { 0 };

    /** Message thread. For each parameter inside a gesture of the peers, the callers that have begun one and not yet
        ended it. */
    std::map<std::string, std::set<std::string, std::less<>>> gesturesOfPeers;

    /** The thread that is doing so, if any. What another one changes meanwhile is no echo. */
    std::atomic<std::thread::id> applyingRemoteChange;
    LastSeenMessageThread messageThread;
};
} // namespace vexa::network
