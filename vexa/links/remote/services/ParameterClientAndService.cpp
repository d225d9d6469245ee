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
}

const ParameterClientAndService::Client*
ParameterClientAndService::addClient (const std::shared_ptr<OutgoingCalls>& peer)
{
    const std::scoped_lock lock (clientsMutex);
    auto& client = *clients.emplace_back (std::make_unique<Client> (peer, nameForPeers));

    // Before the values are read, so that no change falls between the two.
    hasClients = true;

    if (sendsAllValuesToNewClients)
    {
        const auto allValues = [this] { return *linkedSet.getAllParameterValues(); };
        client.call (&wire::ParameterListener::Stub::Asyncupdate_all_parameters, allValues(), "update_all_parameters",
                     allValues);
    }

    return &client;
}

void ParameterClientAndService::removeClient (const Client* client)
{
    const std::scoped_lock lock (clientsMutex);
    std::erase_if (clients, [client] (const auto& kept) { return kept.get() == client; });
    hasClients = ! clients.empty();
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
    if (! hasClients || applyingRemoteChange.load() == std::this_thread::get_id())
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

    const auto currentValue = [this, id = change.id] { return valueMessage (id, getValue (id)); };
    sendToClients (currentValue(), {}, currentValue);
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
            client->call (method, message, "parameter_value_changed " + message.id(), makeAnew);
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
        [this] (const wire::Parameter& request, std::string_view caller) { receive (request, caller); });

    AsyncServerSideRPCRequestEvent<Service, AllValues, &Service::Requestupdate_all_parameters>::arm (
        *this, *service, [this] (const AllValues& request) { receive (request); });
}

void ParameterClientAndService::receive (const wire::Parameter& message, std::string_view caller)
{
    const auto& id = message.id();

    if (linkedSet.find (id) == nullptr)
        throw std::out_of_range ("There is no such parameter");

    const ScopedRemoteChange remoteChange (*this);

    switch (message.value_case())
    {
        case wire::Parameter::kAsParameterGestureHint: applyGesture (id, readGesture (message), caller); break;
        case wire::Parameter::kAsFloat: setValue (id, message.as_float()); break;
        case wire::Parameter::kAsInt32: setValue (id, message.as_int32()); break;
        case wire::Parameter::kAsBool: setValue (id, message.as_bool()); break;
        case wire::Parameter::VALUE_NOT_SET: break;
    }
}

// A peer sends an end again when it cannot tell whether we heard it, and one of another make may send anything.
void ParameterClientAndService::applyGesture (const std::string& id, ParameterGestureHint hint, std::string_view caller)
{
    if (hint == ParameterGestureHint::startOfGesture && ! caller.empty() && isLinked != nullptr && ! isLinked (caller))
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
    // Those that give no name cannot be told apart, and each may still be there.
    if (caller.empty())
        return;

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
    linkedSet.setAllParameterValues (values);
}
} // namespace vexa::network
