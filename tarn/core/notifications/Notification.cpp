/*
 * Fills in ready-made notifications; the typed variants start from the plain one and change only
 * its type.
 */
#include "tarn/core/notifications/Notification.h"

namespace tarn
{
Notification makeNotification (const juce::String& title, const juce::String& body)
{
    // Fields left out keep their defaults, so the notification never expires, waits its turn and
    // has an empty typeId.
    return { .title = title.toStdString(),
             .body = body.toStdString(),
             .buttons = { { .kind = Notification::Button::close, .label = "Okay" } } };
}

Notification makeErrorNotification (const juce::String& title, const juce::String& body)
{
    auto notification = makeNotification (title, body);
    notification.typeId = NotificationType::error;
    return notification;
}

Notification makeInfoNotification (const juce::String& title, const juce::String& body)
{
    auto notification = makeNotification (title, body);
    notification.typeId = NotificationType::info;
    return notification;
}
} // namespace tarn
