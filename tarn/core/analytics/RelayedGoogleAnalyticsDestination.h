#pragma once

#include "tarn/core/analytics/BaseAnalyticsDestination.h"

namespace tarn
{
/** Sends events as hits of the Google Analytics Measurement Protocol, version 1: to the maker's relay, not to Google.
 */
class RelayedGoogleAnalyticsDestination final : public BaseAnalyticsDestination
{
public:
    /** @param userId  see AnalyticsController::getUserId() */
    RelayedGoogleAnalyticsDestination (const juce::String& key, const juce::String& userId, bool startAtOnce = false);
    ~RelayedGoogleAnalyticsDestination() override;

    juce::StringPairArray createEventParameters (const AnalyticsEvent& event) override;
    juce::StringPairArray createCommonParameters() override;

private:
    const juce::String userId;
};
} // namespace tarn
