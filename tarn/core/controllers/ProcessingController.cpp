/*
 * Links controllers into a tree and walks it. A child takes over its parent's endpoint references
 * and joins the parent's list, so one call at the root reaches the whole tree. Attaching and
 * saving follow the order in which children were constructed, whereas restoring follows the saved
 * tree and finds each child by name.
 */
#include "tarn/core/controllers/ProcessingController.h"

#include <algorithm>

namespace tarn
{
ProcessingController::ProcessingController (ProcessingController& parent,
                                            std::string_view name,
                                            ParameterSpecList parameters)
    : ProcessingController (parent.root,
                            parent.viewLinkManager,
                            parent.resources,
                            parent.parameterLink,
                            parent.actionsReceiver,
                            parent.entity,
                            name,
                            std::move (parameters))
{
    // The parent's base part is already complete here, because a child is a member of the class
    // derived from it. Nothing takes the pointer out again, so a child has to live as long as its
    // parent is used.
    parent.children.push_back (this);
}

ProcessingController::ProcessingController (ProcessingController& rootController,
                                            vexa::AllViewsLink& views,
                                            vexa::Resources::Manager& resourcesManager,
                                            vexa::ParameterLink& parametersOfProcessor,
                                            vexa::ActionsReceiver& actions,
                                            vexa::Entity& processorEntity,
                                            std::string_view name,
                                            ParameterSpecList parameters)
    : ProcessorEndpointResourceHolder (views, actions, resourcesManager, parametersOfProcessor),
      ControllerBase (std::string (name)),
      entity (processorEntity),
      root (rootController),
      parameterSpecs (std::move (parameters))
{
    // Reads the member and not the constructor argument, which has been moved from and may be
    // empty.
    for (const auto& anySpec : parameterSpecs)
        std::visit ([this] (const auto& spec) { registerTrackedParameterListeners (this, spec); }, anySpec);
}

ProcessingController::~ProcessingController()
{
    detachFromEndpoint();
}

void ProcessingController::attachRecursively()
{
    attach (*this);

    // A parent's own registrations are connected before those of its children.
    for (auto* child : children)
        child->attachRecursively();
}

void ProcessingController::writeStateTree (vexa::StateTreeAccessor& node)
{
    node.setProperties (getState());

    for (auto* child : children)
    {
        // The name is the only key, so two siblings that shared one would write into the same
        // node.
        auto childNode = node.getOrCreateChild (child->getControllerName());
        child->writeStateTree (childNode);
    }
}

void ProcessingController::readStateTree (const vexa::StateTreeAccessor& node)
{
    // The parent has its state back before any child receives its own.
    setState (node.getProperties());

    node.forEachChild (
        [this] (const std::string& name, const vexa::StateTreeAccessor& childNode)
        {
            const auto child =
                std::find_if (children.begin(), children.end(), [&] (const auto* c) { return c->getName() == name; });

            if (child != children.end())
                (*child)->readStateTree (childNode);
        });
}

NotificationSender* ProcessingController::getNotificationSender()
{
    // The root answers null here unless it overrides this method; without the comparison it would
    // call itself without end.
    return &root != this ? root.getNotificationSender() : nullptr;
}
} // namespace tarn
