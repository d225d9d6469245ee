#pragma once

#include "tarn/core/notifications/NotificationSender.h"
#include "vexa/core/VersionNumber.h"
#include "vexa/links/ProcessorSideViewLinkManager.h"
#include "vexa/processor/ProcessingControllerContext.h"

#include <atomic>
#include <memory>

namespace tarn
{
/** The root of a processor's controller tree, from which a plug-in derives its main controller. */
template <typename Model>
class MainProcessingController : public ProcessingController
{
public:
    using Context = vexa::ProcessingControllerContext<Model>;

    /** @param parameters  those that the main controller itself listens to */
    explicit MainProcessingController (Context context, ParameterSpecList parameters = {})
        : ProcessingController (*this,
                                context.viewLinkManager,
                                context.resources,
                                context.parameterLink,
                                context.actionsReceiver,
                                context.entity,
                                "TopLevelController",
                                std::move (parameters)),
          setLatency (std::move (context.setLatency)),
          model (context.model),
          getPluginState (std::move (context.getState)),
          setPluginState (std::move (context.setState)),
          notificationSender (std::make_unique<NotificationSender> (*this))
    {
        resources.setValue (vexa::auto_generated::resources::wrapperType, context.wrapperTypeName);
    }

    NotificationSender* getNotificationSender() override { return notificationSender.get(); }

    /** Any thread. */
    bool isRestoringState() const override { return restoringState; }

    /** The wrapper brackets each restore with this, also one that fails half way. */
    void setRestoringState (bool isRestoring)
    {
        if (restoringState.exchange (isRestoring) && ! isRestoring)
            stateRestoreFinished();
    }

    /** Called during a restore, before any controller is given its state. */
    virtual void prepareStateRestore (const vexa::StateTreeAccessor& /*savedTree*/,
                                      vexa::VersionNumber /*savedVersion*/)
    {}

    /** Reports the model's latency to the host. The wrapper calls this after every prepare. */
    void updateLatency() { setLatency (model->getLatency()); }

protected:
    /** Called when the controllers and the parameters have been restored. */
    virtual void stateRestoreFinished() {}

    const decltype (Context::setLatency) setLatency;
    Model* const model;
    const decltype (Context::getState) getPluginState;
    const decltype (Context::setState) setPluginState;

private:
    const std::unique_ptr<NotificationSender> notificationSender;
    std::atomic<bool> restoringState { false };
};
} // namespace tarn
