/*
 * Ties the stored consent to a user id and to the process-wide destinations. A change of the
 * consent preference arrives through the listener registration: consent creates an id, withdrawal
 * empties it and clears the destinations. These decisions go through analytics::hasConsent(),
 * which reloads the preferences first.
 */
#include "tarn/core/analytics/AnalyticsController.h"

#include "tarn/core/analytics/AnalyticsDestinations.h"
#include "tarn/core/analytics/AnalyticsEvents.h"

namespace tarn
{
AnalyticsController::AnalyticsController()
{
    PreferencesManager::getInstance()->addListener (this);
}

AnalyticsController::~AnalyticsController()
{
    // Unregistering comes first, so that the write below cannot call back into an object that is
    // being destroyed. The hasValue() test keeps an unanswered question unanswered, since a stored
    // false would stop it from being shown.
    auto& preferences = *PreferencesManager::getInstance();
    preferences.removeListener (this);

    // Only the servers' answer takes back what the user said: a destination that has not heard from its server yet
    // knows nothing of what it wants.
    if (AnalyticsDestinations::getInstance()->areAllDisabledByTheirServers() && preferences.hasValue (consentKey))
        preferences.setBoolValue (consentKey, false);
}

juce::String AnalyticsController::getUserId()
{
    if (analytics::hasConsent())
        createUserIdIfMissing();

    return PreferencesManager::getInstance()->getValue (userIdKey);
}

void AnalyticsController::addDestinations (std::vector<std::unique_ptr<BaseAnalyticsDestination>>& destinations)
{
    // Adopted entries are left as null pointers in the vector. Without consent it stays untouched.
    if (analytics::hasConsent())
        AnalyticsDestinations::getInstance()->adoptIfEmpty (destinations);
}

void AnalyticsController::preferenceChanged (const juce::String& key, const juce::String&)
{
    // This also ignores our own write to userIdKey further down.
    if (key != consentKey)
        return;

    // The stored consent decides here, not the value that came with the call.
    if (analytics::hasConsent())
    {
        createUserIdIfMissing();
        return;
    }

    // The id goes first: clear() waits for the threads, and a batch begun meanwhile finds no id to
    // go out under.
    PreferencesManager::getInstance()->setValue (userIdKey, juce::String());
    AnalyticsDestinations::getInstance()->clear();
}

void AnalyticsController::createUserIdIfMissing()
{
    PreferencesManager::getInstance()->setDefaultValue (userIdKey, juce::Uuid().toString());
}

Notification AnalyticsController::makeConsentNotification (const juce::String& productName)
{
    // Either button stores its answer under the key that preferenceChanged() watches.
    return { .title = "Want to help us?",
             .body = "We want to make " + productName.toStdString()
                     + " an even better tool for you. Therefore, we collect anonymous usage data such as your favorite "
                       "profiles.\n"
                       "So, no sensitive data at all.\n\n"
                       "We won't be using it for any kind of marketing purposes. Nor will we share any of your data "
                       "with any third parties or partners.\n\n"
                       "This is a promise!\n\n"
                       "You can always reconsider your choice in the plugin settings.",
             .buttons = { { Notification::Button::setPreferenceFalse, "No, thank you!" },
                          { Notification::Button::setPreferenceTrue, "Yes, please!" } },
             .typeId = NotificationType::analyticsConsent,
             .flags = Notification::showIfPreferenceUnset,
             .preferenceKey = PreferenceKeys::analyticsConsentGiven };
}
} // namespace tarn
