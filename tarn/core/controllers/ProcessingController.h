#pragma once

#include "tarn/core/controllers/ProcessorEndpointResourceHolder.h"
#include "vexa/core/controllers/ControllerBase.h"
#include "vexa/core/controllers/StateTreeAccessor.h"
#include "vexa/core/parameters/ParameterListener.h"
#include "vexa/core/parameters/ParameterSpecConstants.h"

#include <juce_core/juce_core.h>

#include <string_view>
#include <variant>
#include <vector>

namespace vexa
{
class Entity;
}

namespace tarn
{
class NotificationSender;

/** Base of every controller on the processor side. They form a tree below the main controller, in which each child is
    a member of its parent.

    A controller makes all its registrations in its constructor, because the tree is attached only once. It is then
    given the current value of each parameter that it listed, and from then on their changes, on whichever thread
    makes them: the audio thread included. If those callbacks use its members, it calls detachAll() in its destructor.
*/
class ProcessingController : public vexa::ParameterListener,
                             public ProcessorEndpointResourceHolder,
                             public vexa::ControllerBase
{
public:
    using ParameterSpec = std::variant<vexa::ParameterSpecConstants<bool>,
                                       vexa::ParameterSpecConstants<int>,
                                       vexa::ParameterSpecConstants<float>>;
    using ParameterSpecList = std::vector<ParameterSpec>;

    /** Makes the last child of a parent.

        @param name  keys this controller's part of the saved state, so it differs from its siblings' names
    */
    ProcessingController (ProcessingController& parent, std::string_view name, ParameterSpecList parameters = {});

    ~ProcessingController() override;

    std::string_view getName() const noexcept { return getControllerName(); }
    ProcessingController& getRootController() const noexcept { return root; }

    /** Connects the registrations of this controller, and then its children's, to the processor. Call it once. */
    void attachRecursively();

    /** Writes this controller's state into the node, and each child's into a child tree of its name. */
    void writeStateTree (vexa::StateTreeAccessor& node);

    /** Child trees that name no child are skipped, and children without a tree stay as they are. */
    void readStateTree (const vexa::StateTreeAccessor& node);

    void parameterValueChanged (std::string_view, const vexa::ParameterValue&) override {}

    /** Called on whichever thread the host saves and restores. */
    virtual juce::NamedValueSet getState() const { return {}; }
    virtual void setState (const juce::NamedValueSet&) {}

    /** The root's sender, or null if the root has none. */
    virtual NotificationSender* getNotificationSender();

    /** Only the root knows: ask getRootController(). */
    virtual bool isRestoringState() const { return false; }

protected:
    /** Makes the root of a tree, which passes itself as rootController. */
    ProcessingController (ProcessingController& rootController,
                          vexa::AllViewsLink& views,
                          vexa::Resources::Manager& resourcesManager,
                          vexa::ParameterLink& parametersOfProcessor,
                          vexa::ActionsReceiver& actions,
                          vexa::Entity& processorEntity,
                          std::string_view name,
                          ParameterSpecList parameters = {});

    vexa::Entity& entity;

private:
    ProcessingController& root;
    const ParameterSpecList parameterSpecs;
    std::vector<ProcessingController*> children;
};
} // namespace tarn
