/*
 * Defines the singleton and hands each notification, with its target, to the presenter's queue.
 */
#include "tarn/core/notifications/NotificationHub.h"

namespace tarn
{
JUCE_IMPLEMENT_SINGLETON (NotificationHub)

NotificationHub::~NotificationHub()
{
    // Resets the singleton's pointer, which would otherwise still refer to the deleted hub.
    clearSingletonInstance();
}

void NotificationHub::enqueueFor (Notification&& notification, juce::Component* parent)
{
    admit ({ std::move (notification), parent });
}
} // namespace tarn
