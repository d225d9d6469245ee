#pragma once

#include "tarn/core/notifications/NotificationPresenter.h"

namespace tarn
{
/** The process-wide place to have a notification shown in every open editor, or in the first one that opens. */
class NotificationHub final : public NotificationPresenter, private juce::DeletedAtShutdown
{
public:
    ~NotificationHub() override;

    /** Any thread but the audio thread. With a parent, the notification is shown on that one alone. */
    void enqueueFor (Notification&& notification, juce::Component* parent = nullptr);

    /** Message thread. */
    static void showNextNotificationOnInstance() { getInstance()->showNextNotification(); }

    /** Any thread. True while a notification is showing or waiting. */
    bool isBusy() const { return isAnyWaitingOrShowing(); }

    /** Any thread. True while one of the same type is showing or waiting. */
    bool isQueuedOrShowing (const Notification& notification) const
    {
        return isTypeWaitingOrShowing (notification.typeId);
    }

    JUCE_DECLARE_SINGLETON (NotificationHub, false)

private:
    NotificationHub() = default;
};
} // namespace tarn
