/*
 * Gates events on the user's consent and passes them on to the shared destinations.
 */
#include "tarn/core/analytics/AnalyticsEvents.h"

#include "tarn/core/analytics/AnalyticsDestinations.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tarn/core/preferences/PreferencesManager.h"

namespace tarn::analytics
{
bool hasConsent()
{
    auto& preferences = *PreferencesManager::getInstance();
    preferences.reload();
    // A question that is still unanswered counts as no consent.
    return preferences.getBoolValue (PreferenceKeys::analyticsConsentGiven, false);
}

void logEvent (const juce::String& name, const juce::StringPairArray& parameters, int eventType)
{
    auto& destinations = *AnalyticsDestinations::getInstance();

    // The cheap test comes first, so that the preferences file is not read when there is nobody to
    // send to. If the destinations are cleared between the test and the call, the event is
    // dropped.
    if (! destinations.isEmpty() && hasConsent())
        destinations.logEvent (name, parameters, eventType);
}

void logEditorStartup()
{
    logEvent ("editorStartup", {}, editorStarted);
}

void logException (const juce::String& name, const juce::String& errorMessage)
{
    juce::StringPairArray parameters;
    parameters.set ("ErrorMessage", errorMessage);
    logEvent (name, parameters, exceptionCaught);
}
} // namespace tarn::analytics
