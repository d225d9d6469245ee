#pragma once

#include "tarn/core/notifications/Notification.h"

/** What NotificationSender and NotificationReceiver agree on, beyond the arguments of their two actions. */
namespace tarn::NotificationWireFormat
{
/** A notification that arrives with this id is not confirmed. */
inline constexpr int noId = -1;

/** A button travels as "kind$label$link". */
std::string encodeButton (const Notification::Button& button);

/** A missing field is empty, or kind 0, and further fields are ignored. */
Notification::Button parseButton (const std::string& text);
} // namespace tarn::NotificationWireFormat
