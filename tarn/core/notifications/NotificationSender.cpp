/*
 * Issues each notification as an action and repeats it until a confirmation with its id comes
 * back. sendNotification() adds it to the pending list and issues it once, timerCallback() issues
 * again whatever is still on the list, and confirmNotification() takes it off.
 */
#include "tarn/core/notifications/NotificationSender.h"

#include "tarn/core/notifications/NotificationWireFormat.h"

namespace tarn
{
namespace
{
namespace actions = vexa::auto_generated::actions;

constexpr int retryIntervalMs = 1000;

// Skips noId, which a receiver does not confirm: a notification sent with it would be repeated for
// as long as the sender lives.
int drawId()
{
    juce::Random random;

    for (;;)
        if (const auto id = random.nextInt(); id != NotificationWireFormat::noId)
            return id;
}
} // namespace

NotificationSender::NotificationSender (ProcessingController& parent)
    : ProcessingController (parent, parent.getControllerName() + "_NotificationSender")
{
    registerTrackedActionHandler (actions::confirmNotification, [this] (int id) { confirmNotification (id); });
}

NotificationSender::~NotificationSender()
{
    // The timer's callback issues actions, so it has to end before the endpoint is detached.
    retryTimer.shutDown();
    detachFromEndpoint();
}

void NotificationSender::sendNotification (const Notification& notification)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto id = drawId();
    // It is listed before it is issued, so that even an immediate confirmation finds its entry.
    pending.push_back ({ notification, id });
    retryTimer.start (retryIntervalMs);
    issueNotification (notification, id);
}

void NotificationSender::issueNotification (const Notification& notification, int id)
{
    std::vector<std::string> buttons;

    for (const auto& button : notification.buttons)
        buttons.push_back (NotificationWireFormat::encodeButton (button));

    viewLinkManager.getActionsSender().issueAction (
        actions::enqueueNotification, notification.title, notification.header, notification.body, std::move (buttons),
        notification.typeId, notification.auxiliaryText, notification.expiry, notification.flags,
        notification.displayMode, notification.preferenceKey, id);
}

// When several editors confirm the same id, the first removes the entry and the others find
// nothing to remove.
void NotificationSender::confirmNotification (int id)
{
    pending.remove_if ([id] (const PendingNotification& entry) { return entry.id == id; });
}

// Repeats keep their id, so a confirmation of any earlier copy settles the notification.
void NotificationSender::timerCallback()
{
    for (const auto& [notification, id] : pending)
        issueNotification (notification, id);
}
} // namespace tarn
