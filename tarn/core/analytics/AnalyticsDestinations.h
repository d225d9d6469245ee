#pragma once

#include "tarn/core/analytics/BaseAnalyticsDestination.h"

#include <memory>
#include <vector>

namespace tarn
{
namespace detail
{
/** JUCE deletes singletons in reverse order of their creation. As a first base, this makes a singleton go before the
    two that a destination's thread depends on.
*/
struct AnalyticsDependencies
{
    AnalyticsDependencies();

    juce::Analytics& analytics;
};
} // namespace detail

/** The lock that juce::Analytics lacks. Hosts create and delete instances on any thread, and all of them share its
    destinations.
*/
class AnalyticsDestinations final : private detail::AnalyticsDependencies, private juce::DeletedAtShutdown
{
public:
    ~AnalyticsDestinations() override;

    /** Unless there are destinations already, starts and takes those of the candidates that have a server. */
    void adoptIfEmpty (std::vector<std::unique_ptr<BaseAnalyticsDestination>>& candidates);

    /** Deletes the destinations with their unsent events, and waits for their threads. */
    void clear();

    bool isEmpty() const;

    /** True if there are destinations, and the server of each has answered that it wants nothing of it. */
    bool areAllDisabledByTheirServers() const;

    void logEvent (const juce::String& name, const juce::StringPairArray& parameters, int eventType);

    JUCE_DECLARE_SINGLETON (AnalyticsDestinations, false)

private:
    AnalyticsDestinations() = default;

    juce::CriticalSection lock;
};
} // namespace tarn
