#include "vexa/links/remote/services/ParameterClientAndService.h"

#include "vexa/links/remote/rpc/AsyncServerSideRPCRequestEvent.h"
#include "vexa/links/remote/rpc/ServiceClient.h"

namespace vexa::network
{
namespace
{
wire::Parameter valueMessage (std::string_view id, const ParameterValue& value)
{
    wire::Parameter message;
    message.set_id (std::string (id));

    if (const auto* number = std::get_if<float> (&value))
        message.set_as_float (*number);
    else if (const auto* index = std::get_if<int> (&value))
        message.set_as_int32 (*index);
    else
        message.set_as_bool (std::get<bool> (value));

    return message;
}

wire::Parameter gestureMessage (std::string_view id, ParameterGestureHint hint)
{
    wire::Parameter message;
    message.set_id (std::string (id));
    message.set_as_parameter_gesture_hint (hint == ParameterGestureHint::startOfGesture ? wire::start_of_gesture
                                                                                        : wire::end_of_gesture);
    return message;
}

ParameterGestureHint readGesture (const wire::Parameter& message)
{
    return message.as_parameter_gesture_hint() == wire::start_of_gesture ? ParameterGestureHint::startOfGesture
                                                                         : ParameterGestureHint::endOfGesture;
}

std::string valueKey (std::string_view id)
{
    return "parameter_value_changed " + std::string (id);
}

// Often enough that a view settles soon after its calls are answered.
constexpr int heldBackCheckIntervalMs = 10;
} // namespace

struct ParameterClientAndService::Service final : wire::ParameterListener::AsyncService
{};

class ParameterClientAndService::ScopedRemoteChange
{
public:
    explicit ScopedRemoteChange (ParameterClientAndService& owner) noexcept
        : thread (owner.applyingRemoteChange),
          previous (thread.exchange (std::this_thread::get_id()))
    {}

    ~ScopedRemoteChange() { thread = previous; }

private:
    std::atomic<std::thread::id>& thread;
    const std::thread::id previous;
};

//==============================================================================
ParameterClientAndService::ParameterClientAndService (auto_generated::Parameters& parameterSet, std::string callerName)
    : MemoryParameterLink (parameterSet, NotYetListening()),
      linkedSet (parameterSet),
      nameForPeers (std::move (callerName)),
      service (std::make_unique<Service>())
{
    startListening();
}

ParameterClientAndService::~ParameterClientAndService()
{
    stopListening();
    shutDownQueue();
    heldBackTimer.shutDown();
}

const ParameterClientAndService::Client*
ParameterClientAndService::addClient (const std::shared_ptr<OutgoingCalls>& peer, std::string peerName)
{
    const std::scoped_lock lock (clientsMutex);
    auto& client = *clients.emplace_back (std::make_unique<Client> (peer, nameForPeers));

    // Before the values are read, so that no change falls between the two.
    hasClients = true;

    if (hasTheFinalSay)
        sendAllValues (client);

    if (! peerName.empty())
        clientsByPeer.insert_or_assign (std::move (peerName), &client);

    return &client;
}

void ParameterClientAndService::removeClient (const Client* client)
{
    {
        const std::scoped_lock lock (clientsMutex);
        std::erase_if (clientsByPeer, [client] (const auto& entry) { return entry.second == client; });
        std::erase_if (clients, [client] (const auto& kept) { return kept.get() == client; });
        hasClients = ! clients.empty();
    }

    // Its calls hold nothing back any more.
    if (! hasTheFinalSay)
        heldBackTimer.start (heldBackCheckIntervalMs);
}

//==============================================================================
// The peers are told first, since a local listener may answer one change with another.
void ParameterClientAndService::parameterGestureBegan (std::string_view id)
{
    forward ({ id, ParameterGestureHint::startOfGesture, ++numGestures });
    MemoryParameterLink::parameterGestureBegan (id);
}

void ParameterClientAndService::parameterGestureEnded (std::string_view id)
{
    forward ({ id, ParameterGestureHint::endOfGesture, ++numGestures });
    MemoryParameterLink::parameterGestureEnded (id);
}

void ParameterClientAndService::parameterValueChanged (std::string_view id, const ParameterValue& value)
{
    forward ({ id, std::nullopt });
    MemoryParameterLink::parameterValueChanged (id, value);
}

void ParameterClientAndService::forward (Change change)
{
    if (applyingRemoteChange.load() == std::this_thread::get_id())
    {
        if (hasTheFinalSay && ! change.gesture.has_value())
            changedByPeers.push_back (change.id);

        return;
    }

    if (! hasClients)
        return;

    if (messageThread.isCurrent())
        processItem (change);
    else
        enqueue (change);
}

void ParameterClientAndService::processItem (Change change)
{
    messageThread.setToCurrent();

    if (change.gesture.has_value())
        return sendToClients (gestureMessage (change.id, *change.gesture), change.gesture);

    // What the processor sent before this value is answered by what it sends after it.
    if (! hasTheFinalSay)
    {
        const std::scoped_lock lock (heldBackMutex);
        heldBack.erase (change.id);
    }

    sendValue (change.id);
}

void ParameterClientAndService::sendValue (std::string_view id)
{
    const auto currentValue = [this, id] { return valueMessage (id, getValue (id)); };

    if (hasTheFinalSay)
        sendToClients (currentValue(), {}, currentValue);
    else
        sendToClients (currentValue(), {}, [this, id] { return valueMessage (id, valueToSendAgain (id)); });
}

void ParameterClientAndService::sendAllValues (Client& client)
{
    const auto allValues = [this] { return *linkedSet.getAllParameterValues(); };
    client.callAlone (&wire::ParameterListener::Stub::Asyncupdate_all_parameters, allValues(), "update_all_parameters",
                      allValues);
}

void ParameterClientAndService::sendToClients (const wire::Parameter& message,
                                               std::optional<ParameterGestureHint> gesture,
                                               const std::function<wire::Parameter()>& makeAnew)
{
    constexpr auto method = &wire::ParameterListener::Stub::Asyncparameter_value_changed;
    const std::scoped_lock lock (clientsMutex);

    // A value replaces the one that waits.
    for (const auto& client : clients)
    {
        if (gesture.has_value())
            client->callForGesture (method, message, message.id(), *gesture);
        else
            client->call (method, message, valueKey (message.id()), makeAnew);
    }
}

//==============================================================================
grpc::Service& ParameterClientAndService::getGrpcService()
{
    return *service;
}

void ParameterClientAndService::enqueueFirstJob()
{
    using AllValues = proto::auto_generated::AllParameterValues;

    AsyncServerSideRPCRequestEvent<Service, wire::Parameter, &Service::Requestparameter_value_changed>::arm (
        *this, *service,
        [this] (const wire::Parameter& request, const CallMetadata& metadata)
        { receive (request, metadata.caller, metadata.mark); });

    AsyncServerSideRPCRequestEvent<Service, AllValues, &Service::Requestupdate_all_parameters>::arm (
        *this, *service, [this] (const AllValues& request) { receive (request); });
}

// An answer that the processor gave early, as this side was too busy to read, comes before the values sent ahead of it
// have been read. So the view's answers count as such only once a poll after them has read what had reached it.
void ParameterClientAndService::pollFinished()
{
    if (hasTheFinalSay)
        return;

    const std::scoped_lock lock (clientsMutex);

    for (const auto& client : clients)
        client->answersRead();
}

void ParameterClientAndService::receive (const wire::Parameter& message, std::string_view caller, std::string_view mark)
{
    const auto& id = message.id();

    if (linkedSet.find (id) == nullptr)
        throw std::out_of_range ("There is no such parameter");

    if (! caller.empty() && heardFrom != nullptr)
        heardFrom (caller);

    const ScopedRemoteChange remoteChange (*this);

    switch (message.value_case())
    {
        case wire::Parameter::kAsParameterGestureHint: applyGesture (id, readGesture (message), caller); break;
        case wire::Parameter::kAsFloat: receiveValue (id, message.as_float(), mark); break;
        case wire::Parameter::kAsInt32: receiveValue (id, message.as_int32(), mark); break;
        case wire::Parameter::kAsBool: receiveValue (id, message.as_bool(), mark); break;
        case wire::Parameter::VALUE_NOT_SET: break;
    }

    if (hasTheFinalSay)
        passOn (caller);
}

// A peer sends an end again when it cannot tell whether we heard it, and one of another make may send anything.
void ParameterClientAndService::applyGesture (const std::string& id, ParameterGestureHint hint, std::string_view caller)
{
    if (hint == ParameterGestureHint::startOfGesture && isLinked != nullptr && ! isLinked (caller))
        return;

    auto& holders = gesturesOfPeers[id];
    const auto wasInside = ! holders.empty();

    if (const auto holder = holders.find (caller); hint == ParameterGestureHint::startOfGesture)
    {
        if (holder == holders.end())
            holders.emplace (caller);
    }
    else if (holder != holders.end())
    {
        holders.erase (holder);
    }

    const auto isInside = ! holders.empty();

    if (! isInside)
        gesturesOfPeers.erase (id);

    if (isInside != wasInside)
        notifyGesture (id, hint);
}

void ParameterClientAndService::endGesturesOf (std::string_view caller)
{
    std::vector<std::string> held;

    for (const auto& [id, holders] : gesturesOfPeers)
        if (holders.contains (caller))
            held.push_back (id);

    const ScopedRemoteChange remoteChange (*this);

    for (const auto& id : held)
        applyGesture (id, ParameterGestureHint::endOfGesture, caller);
}

void ParameterClientAndService::receive (const proto::auto_generated::AllParameterValues& values)
{
    const ScopedRemoteChange remoteChange (*this);

    if (hasTheFinalSay)
    {
        linkedSet.setAllParameterValues (values);
        changedByPeers.clear();

        const std::scoped_lock lock (clientsMutex);

        for (const auto& client : clients)
            sendAllValues (*client);

        return;
    }

    // Read as the set reads them, and then taken one by one.
    auto_generated::Parameters received;
    received.setAllParameterValues (values);

    // A snapshot carries every value as it was when it left, which answers none of the view's calls.
    for (const auto& [id, instance] : received.instancesById)
        applyOrHoldBack (id, instance->getValue(), true);
}

void ParameterClientAndService::receiveValue (const std::string& id, const ParameterValue& value, std::string_view mark)
{
    const auto parameterId = linkedSet.find (id)->getId();

    if (! hasTheFinalSay)
        return applyOrHoldBack (parameterId, value);

    // A view that gave up on the answer to a value that we took would otherwise undo what has been set since.
    if (takenCalls.take (mark, parameterId))
        setValue (parameterId, value);

    // Even if it has not changed: what the peer holds may have crossed one of ours, or been out of range.
    changedByPeers.push_back (parameterId);
}

// The peer that named itself then hears that its call is answered only once it has received the answer to its value.
void ParameterClientAndService::passOn (std::string_view caller)
{
    auto changed = std::exchange (changedByPeers, {});
    std::ranges::sort (changed);
    changed.erase (std::ranges::unique (changed).begin(), changed.end());

    for (const auto id : changed)
        sendValue (id);

    if (changed.empty())
        return;

    const std::scoped_lock lock (clientsMutex);

    if (const auto sender = clientsByPeer.find (caller); sender != clientsByPeer.end())
        sender->second->afterCallsMadeSoFar ([answer = laterAnswers->putOffTheAnswer()]() mutable { answer.reset(); });
}

//==============================================================================
OutgoingCalls::CallsWithKey ParameterClientAndService::ownCallsSetting (std::string_view id)
{
    const auto key = valueKey (id);
    OutgoingCalls::CallsWithKey own;
    const std::scoped_lock lock (clientsMutex);

    for (const auto& client : clients)
    {
        const auto calls = client->callsWithKey (key);
        own.number += calls.number;
        own.anyMadeAgain = own.anyMadeAgain || calls.anyMadeAgain;
        own.answeredNotYetRead += calls.answeredNotYetRead;
    }

    return own;
}

// Message thread, and never with a lock held, since the lines are asked first.
void ParameterClientAndService::applyOrHoldBack (std::string_view id,
                                                 const ParameterValue& value,
                                                 bool mayBeOlderThanOwnCalls)
{
    const auto own = ownCallsSetting (id);
    const auto holdsBack = own.number + own.answeredNotYetRead > 0;

    {
        const std::scoped_lock lock (heldBackMutex);

        if (holdsBack)
            heldBack.insert_or_assign (
                id, HeldBack { value, mayBeOlderThanOwnCalls || own.number > 1 || own.anyMadeAgain });
        else
            heldBack.erase (id);
    }

    if (! holdsBack)
        setValue (id, value);
    else
        heldBackTimer.start (heldBackCheckIntervalMs);
}

void ParameterClientAndService::applyWhatWasHeldBack()
{
    std::vector<std::string_view> ids;

    {
        const std::scoped_lock lock (heldBackMutex);

        for (const auto& [id, held] : heldBack)
            ids.push_back (id);
    }

    const ScopedRemoteChange remoteChange (*this);

    for (const auto id : ids)
    {
        if (const auto own = ownCallsSetting (id); own.number + own.answeredNotYetRead > 0)
            continue;

        std::optional<ParameterValue> value;

        {
            const std::scoped_lock lock (heldBackMutex);

            if (const auto entry = heldBack.extract (id))
                value = entry.mapped().value;
        }

        if (value.has_value())
            setValue (id, *value);
    }

    const auto isEmpty = [this]
    {
        const std::scoped_lock lock (heldBackMutex);
        return heldBack.empty();
    };

    // Only this thread holds anything back.
    if (isEmpty())
        heldBackTimer.stop();
}

// On the client queue's thread, as a call is made again. What the processor has sent since the view's value left
// answers it, unless it may answer an older one; the view's own value then goes again, and what it held back is
// answered by what the processor sends after that.
ParameterValue ParameterClientAndService::valueToSendAgain (std::string_view id)
{
    const std::scoped_lock lock (heldBackMutex);

    if (const auto held = heldBack.find (id); held != heldBack.end())
    {
        if (! held->second.mayAnswerAnOlderCall)
            return held->second.value;

        heldBack.erase (held);
    }

    return getValue (id);
}
} // namespace vexa::network
