#pragma once

#include "tarn/core/notifications/NotificationPresenter.h"
#include "vexa/view/ViewComponentOfType.h"

namespace tarn
{
/** One editor's notifications: those that its processor's NotificationSender sends, and those it raises itself. */
class NotificationReceiver final : public vexa::ViewLinkBase, public NotificationPresenter
{
public:
    using QueuedNotification = Entry;

    NotificationReceiver (vexa::ViewComponentOfType<juce::Component>& parent, const juce::String& name);

    /** Any thread but the audio thread. Replaces onButtonClicked, so that any button closes this receiver's dialogs. */
    void enqueue (Notification&& notification);

    /** True while a notification is showing or waiting. */
    bool hasPendingNotifications() const { return isAnyWaitingOrShowing(); }

    /** True while one of the same type is showing or waiting. */
    bool isDuplicate (const Notification& notification) const { return isTypeWaitingOrShowing (notification.typeId); }

private:
    void handleEnqueueAction (const std::string& title,
                              const std::string& header,
                              const std::string& body,
                              const std::vector<std::string>& buttons,
                              const std::string& typeId,
                              const std::string& auxiliaryText,
                              const std::string& expiry,
                              int flags,
                              int displayMode,
                              const std::string& preferenceKey,
                              int id);
};
} // namespace tarn
