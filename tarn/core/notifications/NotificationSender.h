#pragma once

#include "tarn/core/controllers/ProcessingController.h"
#include "tarn/core/notifications/Notification.h"
#include "vexa/core/threading/MessageThreadTimer.h"

#include <list>

namespace tarn
{
/** Carries notifications from the processor to the NotificationReceiver of every linked editor.

    Each is sent again once a second until an editor confirms it, so one that is raised while no editor is open reaches
    the first that opens.
*/
class NotificationSender final : public ProcessingController
{
public:
    explicit NotificationSender (ProcessingController& parent);
    ~NotificationSender() override;

    /** Message thread. Its userValue and onButtonClicked stay behind. */
    void sendNotification (const Notification& notification);

private:
    struct PendingNotification
    {
        Notification notification;
        int id;
    };

    void issueNotification (const Notification& notification, int id);
    void confirmNotification (int id);
    void timerCallback();

    std::list<PendingNotification> pending;
    vexa::MessageThreadTimer retryTimer { [this] { timerCallback(); } };
};
} // namespace tarn
