/*
 * Joins one model, one controller and one view type to the host-facing base class by forwarding
 * each of its private virtual hooks to them. Construction runs from the base through model, entity
 * and controller, and only then does the constructor body make the finished instance known to
 * others. The controller gets callbacks into this object for saving, restoring and latency, so
 * calls run both ways between the two. Destruction first withdraws the endpoint, while all the
 * members still exist.
 */
#pragma once

#include "vexa/processor/AudioProcessorWrapperBase.h"
#include "vexa/processor/ProcessingControllerContext.h"

#include <concepts>
#include <functional>

namespace vexa
{
// Whatever makeProcessSpec returns goes straight into prepare, so a model is free to choose the
// type of its own spec.
template <typename Model>
concept ProcessingModel = requires (Model model, const ProcessingSetup& setup, ProcessContext& context)
{
    model.prepare (model.makeProcessSpec (setup));
    model.process (context);
    model.reset();
};

// Saving needs a mutable accessor, while both restore steps must accept a const one.
template <typename Controller, typename Model>
concept MainControllerFor = std::constructible_from<Controller, ProcessingControllerContext<Model>> && requires (
    Controller controller, StateTreeAccessor& state)
{
    controller.attachRecursively();
    controller.updateLatency();
    controller.writeStateTree (state);
    controller.setRestoringState (true);
    controller.prepareStateRestore (std::as_const (state), VersionNumber());
    controller.readStateTree (std::as_const (state));
};

/** A whole plug-in, made of a product's audio graph, the controller that steers it and its editor's top-level view.

    Only what depends on those three types is here. For the rest, see AudioProcessorWrapperBase.
*/
template <ProcessingModel Model, MainControllerFor<Model> Controller, std::derived_from<TopLevelViewComponent> View>
class alignas (32) AudioProcessorWrapper final : public AudioProcessorWrapperBase
{
public:
    explicit AudioProcessorWrapper (EntityDescription processorDescription)
        : entity (createEntity (processorDescription)),
          controller (makeControllerContext())
    {
        // These steps reach the entity through getEntity, which is pure virtual in the base class,
        // so they cannot move into the base constructor. Discovery starts last, once the
        // controller is attached and the parameters are registered.
        publishEndpoint();
        controller.attachRecursively();
        registerParameters();
        getDiscovery().startBeaconAndDiscovery();
    }

    ~AudioProcessorWrapper() override
    {
        withdrawEndpoint();
        decoupleParameters();
    }

    Entity& getEntity() noexcept override { return *entity; }
    Model& getModel() noexcept { return model; }
    Controller& getController() noexcept { return controller; }

private:
    ProcessingControllerContext<Model> makeControllerContext()
    {
        // The bound callbacks hold a plain pointer to this wrapper and must not be called after it
        // is gone. Nor may the controller's constructor call the two state callbacks, since they
        // lead back into the controller.
        return { &model,
                 viewLinkManager,
                 actionsReceiver,
                 parameterLink,
                 resources,
                 *entity,
                 getWrapperTypeDescription (wrapperType),
                 std::bind_front (&AudioProcessorWrapper::serializeStateForController, this),
                 std::bind_front (&AudioProcessorWrapper::restoreStateForController, this),
                 std::bind_front (&AudioProcessorWrapper::setLatencyForController, this) };
    }

    void prepareModel (const ProcessingSetup& setup) override { model.prepare (model.makeProcessSpec (setup)); }
    void processModel (ProcessContext& context) override { model.process (context); }
    void resetModel() override { model.reset(); }

    void updateLatency() override { controller.updateLatency(); }
    void setRestoringState (bool isRestoring) override { controller.setRestoringState (isRestoring); }
    void writeControllerState (StateTreeAccessor& state) override { controller.writeStateTree (state); }

    void readControllerState (const StateTreeAccessor& state, VersionNumber savedProductVersion) override
    {
        controller.prepareStateRestore (state, savedProductVersion);
        controller.readStateTree (state);
    }

    std::unique_ptr<TopLevelViewComponent> createView (EntityBuilder&& builder) override
    {
        return std::make_unique<View> (std::move (builder));
    }

    // The order of declaration matters: makeControllerContext takes the address of the model and
    // dereferences the entity, so both must exist before the controller. They are destroyed in
    // reverse, the controller first.
    Model model;
    const std::unique_ptr<Entity> entity;
    Controller controller;
};
} // namespace vexa
