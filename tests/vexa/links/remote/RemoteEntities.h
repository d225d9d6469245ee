#pragma once

#include "tests/support/links/ParameterRecorder.h"
#include "tests/support/links/TestProcessor.h"
#include "vexa/links/remote/ProcessorEndpoint.h"
#include "vexa/links/remote/ViewEndpoint.h"

#include <memory>
#include <string>

namespace test
{
/** Sockets are files in /tmp, where parallel tests would meet. */
inline std::string uniqueId()
{
    return vexa::Identity::createRandom().uuid;
}

inline std::string socketPathOf (const std::string& address)
{
    return address.substr (std::string_view ("unix://").size());
}

inline vexa::EntityDescription describeView (std::string_view bundleId = "com.example.links")
{
    return { vexa::Identity::createRandom(), bundleId, "1.0.0", vexa::EntityKind::pluginView };
}

/** Writes down what happens to any parameter, for as long as it lives. */
class ParameterLog
{
public:
    explicit ParameterLog (vexa::ParameterLink& parameters) : link (parameters)
    {
        vexa::auto_generated::forEachParameterSpec ([this] (const auto& spec) { ids.push_back (spec.id); });
        link.addListener (ids, &recorder);
    }

    ~ParameterLog() { link.removeListener (ids, &recorder); }

    ParameterRecorder recorder;

private:
    vexa::ParameterLink& link;
    std::vector<std::string_view> ids;
};

inline void drag (vexa::ParameterLink& parameters, std::string_view id, std::initializer_list<float> values)
{
    parameters.notifyGesture (id, vexa::ParameterGestureHint::startOfGesture);

    for (const auto value : values)
        parameters.setValue (id, value);

    parameters.notifyGesture (id, vexa::ParameterGestureHint::endOfGesture);
}

/** Gives a processor its remote endpoint, at the address of that endpoint id. */
inline std::shared_ptr<vexa::network::ProcessorEndpoint>
serve (TestProcessor& processor,
       vexa::network::ChannelMonitoringClient::Callback onChannelStateChanged = nullptr,
       const std::string& endpointId = uniqueId())
{
    return processor.entity.addEndpoint<vexa::network::ProcessorEndpoint> (
        endpointId, processor.views, processor.resources, processor.parameters, std::move (onChannelStateChanged));
}

struct RemoteView
{
    RemoteView() = default;

    /** At the address of an earlier view with that id, which has to have gone. */
    explicit RemoteView (std::string_view endpointId)
        : endpoint (entity.addEndpoint<vexa::network::ViewEndpoint> (endpointId))
    {}

    /** Drops the previous link first. */
    void linkTo (const std::string& address)
    {
        link.reset();
        auto newLink = endpoint->connectTo ({ vexa::EndpointType::remote, "processor", address, {} });
        link.reset (static_cast<vexa::ViewToProcessorEndpointLink*> (newLink.release()));
    }

    vexa::Entity entity { describeView() };
    const std::shared_ptr<vexa::Endpoint> endpoint = entity.addEndpoint<vexa::network::ViewEndpoint> (uniqueId());
    std::unique_ptr<vexa::ViewToProcessorEndpointLink> link;
};
} // namespace test
