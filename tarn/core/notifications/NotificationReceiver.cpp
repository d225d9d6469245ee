/*
 * Rebuilds the notifications that a NotificationSender issues as actions and puts them in the
 * presenter's queue. An arriving action is confirmed first, then its arguments become a
 * Notification and its button texts are parsed. From there it takes the same path through
 * enqueue() and admit() as one that the editor raises itself.
 */
#include "tarn/core/notifications/NotificationReceiver.h"

#include "tarn/core/notifications/NotificationWireFormat.h"

namespace tarn
{
namespace actions = vexa::auto_generated::actions;

NotificationReceiver::NotificationReceiver (vexa::ViewComponentOfType<juce::Component>& parent,
                                            const juce::String& name)
    : ViewLinkBase (parent.getComponentID() + name + "_NotificationReceiver", parent)
{
    registerTrackedActionHandler (actions::enqueueNotification,
                                  std::bind_front (&NotificationReceiver::handleEnqueueAction, this));
}

void NotificationReceiver::enqueue (Notification&& notification)
{
    // Passing true shows the next one waiting as soon as a button has closed this one.
    notification.onButtonClicked = [this] { closeCurrentNotification (true); };
    admit (QueuedNotification { std::move (notification) });
}

// The parameters are in the order in which NotificationSender::issueNotification() passes its
// arguments. Title, header and body are all strings, so a swapped pair would still fit the types.
void NotificationReceiver::handleEnqueueAction (const std::string& title,
                                                const std::string& header,
                                                const std::string& body,
                                                const std::vector<std::string>& buttons,
                                                const std::string& typeId,
                                                const std::string& auxiliaryText,
                                                const std::string& expiry,
                                                int flags,
                                                int displayMode,
                                                const std::string& preferenceKey,
                                                int id)
{
    // This confirms that it has arrived, whether or not it will be shown.
    if (id != NotificationWireFormat::noId)
        if (auto link = getLockedLink())
            link->getActionsSender().issueAction (actions::confirmNotification, id);

    // The action carries neither userValue nor onButtonClicked, so enqueue() has to supply the
    // callback.
    Notification notification { .title = title,
                                .header = header,
                                .body = body,
                                .typeId = typeId,
                                .auxiliaryText = auxiliaryText,
                                .expiry = expiry,
                                .flags = flags,
                                .displayMode = displayMode,
                                .preferenceKey = preferenceKey };

    for (const auto& button : buttons)
        notification.buttons.push_back (NotificationWireFormat::parseButton (button));

    enqueue (std::move (notification));
}
} // namespace tarn
