#include "vexa/core/controllers/ControllerBase.h"

#include <utility>

namespace vexa
{
ControllerBase::ControllerBase (std::string name) : AttachmentHolder (std::move (name)) {}

ControllerBase::ControllerBase (ControllerBase& parent, std::string name) : AttachmentHolder (std::move (name))
{
    if (&parent != this)
    {
        parentController = &parent;
        parent.childControllers.push_back (this);
    }
}

ControllerBase::~ControllerBase()
{
    detachFromEndpoint();
    releaseChildControllers();

    if (parentController != nullptr)
        std::erase (parentController->childControllers, this);
}

void ControllerBase::attach (EndpointResourceHolder& endpoint)
{
    attachedEndpoint = &endpoint;
    attachEntries (endpoint);

    // By index, since a callback may add a child.
    for (std::size_t i = 0; i < childControllers.size(); ++i)
        childControllers[i]->attach (endpoint);
}

void ControllerBase::detach (EndpointResourceHolder& endpoint, bool clear)
{
    detachEntries (&endpoint, clear);
    attachedEndpoint = nullptr;

    for (std::size_t i = 0; i < childControllers.size(); ++i)
        childControllers[i]->detach (endpoint, clear);
}

void ControllerBase::detachAll()
{
    if (parentController != nullptr)
        parentController->detachAll();
    else
        detachFromEndpoint();
}

void ControllerBase::detachFromEndpoint()
{
    detachEntries (std::exchange (attachedEndpoint, nullptr), true);

    for (auto* child : childControllers)
        child->detachFromEndpoint();
}

void ControllerBase::forgetEndpoint()
{
    attachedEndpoint = nullptr;
    detachEntries (nullptr, false);

    for (auto* child : childControllers)
        child->forgetEndpoint();
}

void ControllerBase::releaseChildControllers()
{
    for (auto* child : childControllers)
        child->parentController = nullptr;

    childControllers.clear();
}
} // namespace vexa
