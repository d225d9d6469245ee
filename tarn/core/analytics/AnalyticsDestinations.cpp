/*
 * Guards the destination list of juce::Analytics with one lock, which is held while destinations
 * are adopted, swapped out, inspected or handed an event. They enter through adoptIfEmpty() and
 * leave through clear(), which the destructor also calls. The lock is re-entrant, so methods that
 * hold it may call isEmpty().
 */
#include "tarn/core/analytics/AnalyticsDestinations.h"

#include "tarn/core/preferences/PreferencesManager.h"

#include <algorithm>

namespace tarn
{
JUCE_IMPLEMENT_SINGLETON (AnalyticsDestinations)

detail::AnalyticsDependencies::AnalyticsDependencies() : analytics (*juce::Analytics::getInstance())
{
    // Called for its side effect alone: the destinations' threads read the preferences, so the
    // manager has to exist first.
    PreferencesManager::getInstance();
}

AnalyticsDestinations::~AnalyticsDestinations()
{
    clear();
    clearSingletonInstance();
}

void AnalyticsDestinations::adoptIfEmpty (std::vector<std::unique_ptr<BaseAnalyticsDestination>>& candidates)
{
    const juce::ScopedLock scope (lock);

    // Tested under the same lock as the additions, so that two instances created at once cannot
    // both adopt.
    if (! isEmpty())
        return;

    for (auto& candidate : candidates)
    {
        if (candidate == nullptr || ! candidate->hasServer())
            continue;

        candidate->start();
        analytics.addDestination (candidate.release());
    }
}

void AnalyticsDestinations::clear()
{
    // Declared before the lock and so destroyed after its release: waiting for the threads does
    // not block other callers.
    juce::OwnedArray<juce::AnalyticsDestination> deletedOutsideTheLock;

    const juce::ScopedLock scope (lock);
    deletedOutsideTheLock.swapWith (analytics.getDestinations());
}

bool AnalyticsDestinations::isEmpty() const
{
    const juce::ScopedLock scope (lock);
    return analytics.getDestinations().isEmpty();
}

bool AnalyticsDestinations::areAllDisabledByTheirServers() const
{
    const auto isDisabled = [] (const juce::AnalyticsDestination* destination)
    {
        const auto* ours = dynamic_cast<const BaseAnalyticsDestination*> (destination);
        return ours != nullptr && ours->isDisabledByItsServer();
    };

    const juce::ScopedLock scope (lock);
    // all_of is true for an empty list, which would otherwise pass for a refusal by the servers.
    return ! isEmpty() && std::ranges::all_of (analytics.getDestinations(), isDisabled);
}

void AnalyticsDestinations::logEvent (const juce::String& name, const juce::StringPairArray& parameters, int eventType)
{
    const juce::ScopedLock scope (lock);
    analytics.logEvent (name, parameters, eventType);
}
} // namespace tarn
