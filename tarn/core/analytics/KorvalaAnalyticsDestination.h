#pragma once

#include "tarn/core/analytics/BaseAnalyticsDestination.h"

namespace tarn
{
/** Sends the events of type analytics::custom with their parameters as they are. Its thread starts at once. */
class KorvalaAnalyticsDestination final : public BaseAnalyticsDestination
{
public:
    KorvalaAnalyticsDestination (const juce::String& key, const juce::String& trackingId);
    ~KorvalaAnalyticsDestination() override;

    juce::StringPairArray createEventParameters (const AnalyticsEvent& event) override;
    juce::StringPairArray createCommonParameters() override;

private:
    const juce::String trackingId;
};
} // namespace tarn
