#pragma once

#include "tarn/core/analytics/BaseAnalyticsDestination.h"
#include "tarn/core/notifications/Notification.h"
#include "tarn/core/preferences/PreferenceKeys.h"
#include "tarn/core/preferences/PreferencesManager.h"

#include <memory>
#include <vector>

namespace tarn
{
/** Keeps the anonymous user id and the process-wide analytics destinations in step with the user's consent.

    Each processor has one, which may be created and deleted on any thread.
*/
class AnalyticsController final : public PreferencesManager::Listener
{
public:
    AnalyticsController();

    /** Withdraws the user's consent if there are destinations and their servers have answered that they want nothing.
     */
    ~AnalyticsController() override;

    /** The stored user id. With consent, one is made if there is none. */
    juce::String getUserId();

    /** With consent, the first call in the process starts the destinations and takes them out of the vector. */
    void addDestinations (std::vector<std::unique_ptr<BaseAnalyticsDestination>>& destinations);

    /** Giving consent makes a user id, but destinations only come with the next processor. Withdrawing it deletes both.
     */
    void preferenceChanged (const juce::String& key, const juce::String& value) override;

    /** The question for consent, which is shown for as long as the user has not answered it. */
    static Notification makeConsentNotification (const juce::String& productName);

private:
    void createUserIdIfMissing();

    const juce::String consentKey = PreferenceKeys::analyticsConsentGiven;
    const juce::String userIdKey = PreferenceKeys::analyticsUserId;

    JUCE_DECLARE_NON_COPYABLE (AnalyticsController)
};
} // namespace tarn
