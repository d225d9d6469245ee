/*
 * Sends custom events with the tracking id and product version added, and leaves batching and
 * consent to the base class.
 */
#include "tarn/core/analytics/KorvalaAnalyticsDestination.h"

#include "tarn/core/Product.h"
#include "tarn/core/analytics/AnalyticsEvents.h"

namespace tarn
{
KorvalaAnalyticsDestination::KorvalaAnalyticsDestination (const juce::String& key, const juce::String& trackingIdToSend)
    : BaseAnalyticsDestination (key, "collect", "KorvalaAnalytics"),
      trackingId (trackingIdToSend)
{
    // This comes last because the thread reads trackingId.
    start();
}

KorvalaAnalyticsDestination::~KorvalaAnalyticsDestination()
{
    stop();
}

juce::StringPairArray KorvalaAnalyticsDestination::createEventParameters (const AnalyticsEvent& event)
{
    // Empty fields make the base class skip an event, so a custom event without parameters is not
    // sent either.
    return event.eventType == analytics::custom ? event.parameters : juce::StringPairArray();
}

juce::StringPairArray KorvalaAnalyticsDestination::createCommonParameters()
{
    juce::StringPairArray fields;
    fields.set ("tracking_id", trackingId);
    fields.set ("product_version", product::version);
    return fields;
}
} // namespace tarn
