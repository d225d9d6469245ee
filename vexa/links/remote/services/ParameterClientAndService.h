#pragma once

#include "vexa/core/threading/LastSeenMessageThread.h"
#include "vexa/core/threading/MessageThreadExecutionQueue.h"
#include "vexa/core/threading/MessageThreadTimer.h"
#include "vexa/links/memory/MemoryParameterLink.h"
#include "vexa/links/remote/rpc/CompletionQueueWithHandlerThread.h"
#include "vexa/links/remote/rpc/EndpointService.h"
#include "vexa/links/remote/rpc/OutgoingCalls.h"
#include "vexa/links/remote/rpc/TakenCalls.h"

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
    A begin that a peer sends inside a gesture of the peers, or an end outside one, is ignored. The parameters have to
    outlive this object.

    The processor's side has the final say, so that once the calls have settled every view holds its values:
    - It sends a new client all the values. Once it has applied a value from a peer, it sends what it then holds of that
      parameter, and of any that its listeners changed meanwhile, to every client, the sender too, so that a value that
      crossed one of its own, or that it clamped, is put right. Its line to each view keeps the order, so the last value
      of a parameter that a view is sent is the one that the processor holds, and a view that only applies what it is
      sent, in order, ends right.
    - A value from a view that gives its name with its calls is answered once the line to that view has carried all
      that was sent before the answer, or else shortly before the view would give up on the call and make it again.
    - A view passes on nothing that it receives, so no value goes back and forth. While calls of its own that set a
      parameter are unanswered, or answered since it last read what had reached it, it holds back what it receives of
      that parameter, the newest only, and applies that once they have all been answered and it has read on. By then it
      has received what the processor sent after its newest value, even if it was too busy to hear it for seconds and
      the answers came early, so a knob that is being dragged never goes back to an older value of its own; and what
      the processor sends last is never lost. An answer that the view reads only after the call's deadline, as it wakes
      from a stop, does not tell it so, since the processor has given up on what it sent meanwhile: the view then makes
      the call again. Nor does a poll that gave way before it read all that had arrived.
    - A call that a view makes again, after one went unanswered, carries what it holds back, unless that may answer an
      older call of its own, or came with all the values, which answer none; it then carries the view's own value,
      which the processor answers in turn.
    - The processor may have taken a call whose answer the view gave up on, and set other values since. So it applies a
      call that a view makes again only if it has taken neither that call nor a later one of the view's that set the
      same parameter, as the marks of the calls tell (see TakenCalls), and answers it in turn all the same. Calls
      without marks are all applied.

    A gesture of the peers lasts while any of them holds one open on the parameter, so the parameters hear the first
    begin and the last end. Peers are told apart by the name that they give with their calls, and those that give none
    count as one; a peer's begin inside its own gesture, or its end outside one, changes nothing. Given isLinked, a
    caller begins a gesture only while a linked peer could have made its call.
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

    /** Any thread but the audio thread. The result is good for removeClient().

        @param peerName  the name that the peer gives with its calls, if it is a view that has to be answered in turn
    */
    const Client* addClient (const std::shared_ptr<OutgoingCalls>& peer, std::string peerName = {});
    void removeClient (const Client* client);

    /** Message thread. Ends the gestures that the caller has begun and not ended, as far as no other caller holds them
        open, since a peer that has gone will never end them itself. An empty name stands for all the callers that give
        none. */
    void endGesturesOf (std::string_view caller);

    ParameterInstanceBase* getParameterInstance (std::string_view) const override { return nullptr; }

    void parameterGestureBegan (std::string_view id) override;
    void parameterGestureEnded (std::string_view id) override;
    void parameterValueChanged (std::string_view id, const ParameterValue& value) override;

    grpc::Service& getGrpcService() override;
    void enqueueFirstJob() override;
    void pollFinished() override;

    /** Whether this is the processor's side, which has the final say. Set it before the first client is added. */
    bool hasTheFinalSay = false;

    /** Whether the peer of that name is linked or, for an empty name, whether a linked peer may be one that gives none;
        for those that know their peers. Message thread; set it before serving. A begin that no linked peer could have
        made, be it from one that never linked or from one that has gone and whose call came late, is ignored, since
        nothing would end it. */
    std::function<bool (std::string_view name)> isLinked;

    /** Hears the name that a call gives, if it gives one, before the call is handled. Message thread; set it before
        serving. */
    std::function<void (std::string_view name)> heardFrom;

private:
    using Change = detail::OutgoingParameterChange;
    struct Service;
    class ScopedRemoteChange;

    void forward (Change change);
    void processItem (Change change) override;
    void sendToClients (const wire::Parameter& message,
                        std::optional<ParameterGestureHint> gesture,
                        const std::function<wire::Parameter()>& makeAnew = {});
    void receive (const wire::Parameter& message, std::string_view caller, std::string_view mark);
    void applyGesture (const std::string& id, ParameterGestureHint hint, std::string_view caller);
    void receive (const proto::auto_generated::AllParameterValues& values);

    void sendValue (std::string_view id);
    void sendAllValues (Client& client);
    void receiveValue (const std::string& id, const ParameterValue& value, std::string_view mark);
    void passOn (std::string_view caller);

    // The view's side.
    OutgoingCalls::CallsWithKey ownCallsSetting (std::string_view id);
    void applyOrHoldBack (std::string_view id, const ParameterValue& value, bool mayBeOlderThanOwnCalls = false);
    void applyWhatWasHeldBack();
    ParameterValue valueToSendAgain (std::string_view id);

    struct HeldBack
    {
        ParameterValue value;
        bool mayAnswerAnOlderCall;
    };

    const SharedClientQueue clientQueue;
    auto_generated::Parameters& linkedSet;
    const std::string nameForPeers;
    const std::unique_ptr<Service> service;

    // What clients read again, so it outlives them.
    std::mutex heldBackMutex;
    std::map<std::string_view, HeldBack> heldBack;

    std::mutex clientsMutex;
    std::vector<std::unique_ptr<Client>> clients;
    std::map<std::string, Client*, std::less<>> clientsByPeer;
    std::atomic<bool> hasClients { false };
    std::atomic<std::uint32_t> numGestures { 0 };

    /** Message thread. For each parameter inside a gesture of the peers, the callers that have begun one and not yet
        ended it. */
    std::map<std::string, std::set<std::string, std::less<>>> gesturesOfPeers;

    /** The thread that is doing so, if any. What another one changes meanwhile is no echo. */
    std::atomic<std::thread::id> applyingRemoteChange;
    LastSeenMessageThread messageThread;

    /** Message thread. What the processor's side changed while it applied what a peer sent. */
    std::vector<std::string_view> changedByPeers;

    /** Message thread. The processor's side, of the values that peers sent. */
    TakenCalls takenCalls;

    MessageThreadTimer heldBackTimer { [this] { applyWhatWasHeldBack(); } };
};
} // namespace vexa::network
