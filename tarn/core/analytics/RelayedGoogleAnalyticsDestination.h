#pragma once

#include "tarn/core/analytics/BaseAnalyticsDestination.h"

namespace tarn
{
/** Sends events as hits of the Google Analytics Measurement Protocol, version 1: to the maker's relay, not to Google.
 */
class RelayedGoogleAnalyticsDestination final : public BaseAnalyticsDestination
{
public:
    /** @param userId  the stored one, see AnalyticsController::getUserId(). Should another be stored later, as a
                       withdrawal and a new consent in any host do, the events queued so far are dropped, and those
                       that come after go out with the new one.
    */
    RelayedGoogleAnalyticsDestination (const juce::String& key, const juce::String& userId, bool startAtOnce = false);
    ~RelayedGoogleAnalyticsDestination() override;

    juce::StringPairArray createEventParameters (const AnalyticsEvent& event) override;

    /** Dispatcher thread. */
    juce::StringPairArray createCommonParameters() override;

private:
    bool followStoredUser() override;

    juce::String userId;
};
} // namespace tarn
