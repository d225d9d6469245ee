/*
 * Packs a notification's button into one string and unpacks it again, so that an action can carry
 * the buttons as a list of strings.
 */
#include "tarn/core/notifications/NotificationWireFormat.h"

#include "tarn/core/utilities/TextConversions.h"

#include <cstdlib>

namespace tarn::NotificationWireFormat
{
constexpr char separator = '$';

std::string encodeButton (const Notification::Button& button)
{
    return std::to_string (button.kind) + separator + button.label + separator + button.link;
}

Notification::Button parseButton (const std::string& text)
{
    // Two more separators make sure of three fields.
    const auto fields = splitText (text + separator + separator, separator);
    // For example, "2$Open" gives kind 2, the label "Open" and an empty link.
    return { static_cast<std::int32_t> (std::strtol (fields[0].c_str(), nullptr, 10)), fields[1], fields[2] };
}
} // namespace tarn::NotificationWireFormat
