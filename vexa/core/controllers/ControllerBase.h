#pragma once

#include "vexa/core/controllers/AttachmentHolder.h"

namespace vexa
{
/** A node in a tree of attachment holders, which is attached to an endpoint and detached from it as a whole.

    Parents do not own their children, and either may be destroyed first. A controller that is destroyed while it is
    attached removes its registrations. By then the derived class has gone, so one that is called back on other threads
    calls detachFromEndpoint() in its own destructor.
*/
class ControllerBase : public AttachmentHolder, public AttachmentHolder::Listener
{
public:
    /** Makes the root of a tree. */
    explicit ControllerBase (std::string name);

    /** Makes the last child of a parent, or a root if the parent is the new object itself. */
    ControllerBase (ControllerBase& parent, std::string name);

    ~ControllerBase() override;

    /** Installs this controller's registrations, then its children's. The endpoint must stay valid until they have been
        detached. Attaching twice installs twice. */
    void attach (EndpointResourceHolder& endpoint) override;

    /** Removes what is installed, in the same order. With clear, the registrations are forgotten as well. */
    void detach (EndpointResourceHolder& endpoint, bool clear) override;

    void detachAll() override;

protected:
    /** Removes and forgets the registrations of this controller and those below it. */
    void detachFromEndpoint();

    /** For an endpoint that has gone: from here down, nothing counts as installed any more. */
    void forgetEndpoint();

    /** Makes each child the root of a tree of its own. */
    void releaseChildControllers();

    bool isAttachedToEndpoint() const noexcept { return attachedEndpoint != nullptr; }

private:
    ControllerBase* parentController = nullptr;
    std::vector<ControllerBase*> childControllers;
    EndpointResourceHolder* attachedEndpoint = nullptr;
};
} // namespace vexa
