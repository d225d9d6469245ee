/*
 * Keeps references to the processor's endpoint objects and answers the endpoint interface with
 * them, so that registrations made through the base reach the processor itself. The references are
 * bound once, in the constructor, and cannot be pointed elsewhere later.
 */
#pragma once

#include "vexa/core/controllers/AttachmentHolder.h"
#include "vexa/core/links/AllViewsLink.h"

namespace tarn
{
/** The processor's own endpoint objects, as its controllers see them. They belong to the processor wrapper, which
    outlives every controller.
*/
class ProcessorEndpointResourceHolder : public vexa::EndpointResourceHolder
{
public:
    ProcessorEndpointResourceHolder (vexa::AllViewsLink& views,
                                     vexa::ActionsReceiver& actions,
                                     vexa::Resources::Manager& resourcesManager,
                                     vexa::ParameterLink& parameters) noexcept
        : viewLinkManager (views),
          actionsReceiver (actions),
          resources (resourcesManager),
          parameterLink (parameters)
    {}

    vexa::ParameterLink& getParameters() override { return parameterLink; }
    // The manager itself acts as the listener, seen through its base interface.
    vexa::Resources::Listener& getResourcesListener() override { return resources; }
    vexa::ActionsReceiver& getActionsReceiver() override { return actionsReceiver; }

protected:
    // No getter returns this one; derived controllers use it directly and pass it on to their
    // children.
    vexa::AllViewsLink& viewLinkManager;
    vexa::ActionsReceiver& actionsReceiver;
    vexa::Resources::Manager& resources;
    vexa::ParameterLink& parameterLink;
};
} // namespace tarn
