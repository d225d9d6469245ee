/*
 * Turns queued events into lines of encoded fields and sends them from the dispatcher thread. JUCE
 * calls logBatchedEvents() there with a batch; the first one that has consent fetches the server's
 * configuration, and later ones reuse it. A batch then passes the consent and user checks, is
 * filtered and encoded by buildRequestLines(), and goes out through send(), whose result sets the
 * pace of the next attempt.
 */
#include "tarn/core/analytics/BaseAnalyticsDestination.h"

#include "tarn/core/analytics/AnalyticsEvents.h"
#include "tarn/core/utilities/TextConversions.h"
#include "tarn/core/web/ServerAddresses.h"

#include <algorithm>

namespace tarn
{
namespace
{
constexpr int requestTimeLimitMs = 10'000;
constexpr int configConnectTimeLimitMs = 500;
constexpr int maximumNumRedirects = 5;
constexpr int numEventTypes = 256;

/** JUCE's JSON parser recurses once per level of nesting, however deep that goes. */
bool isShallow (const std::string& json)
{
    // The number of opening brackets is an upper bound for the depth: "[[],[]]" counts as 3 but
    // nests only 2 deep. Brackets inside texts count too, so the test errs towards refusing.
    constexpr int maximumNumContainers = 64;
    return std::ranges::count_if (json, [] (char c) { return c == '[' || c == '{'; }) <= maximumNumContainers;
}

// Fields "ea" = "info" and "v" = "1" become "ea=info&v=1". Only values are encoded, so keys must
// not contain "&" or "=".
juce::String encodeLine (const juce::StringPairArray& fields)
{
    juce::StringArray pairs;

    for (const auto& key : fields.getAllKeys())
        pairs.add (key + "=" + juce::String (percentEncode (fields[key].toStdString())));

    return pairs.joinIntoString ("&");
}
} // namespace

BaseAnalyticsDestination::RemoteConfig BaseAnalyticsDestination::RemoteConfig::parse (const std::string& json)
{
    RemoteConfig config;

    if (! isShallow (json))
        return config;

    const auto root =
        juce::JSON::parse (juce::String::createStringFromData (json.data(), static_cast<int> (json.size())));
    config.enabled = root.getProperty ("enabled", true);

    // Given {"eventTypes": {"0": true}}, type 0 is wanted and 1 to 255 are stored as false. If
    // "enabled" is false, it overrides every entry.
    if (root.hasProperty ("eventTypes"))
        for (int type = 0; type < numEventTypes; ++type)
            config.eventTypes[type] = config.enabled && root["eventTypes"].getProperty (juce::String (type), false);

    return config;
}

bool BaseAnalyticsDestination::RemoteConfig::wants (int eventType) const
{
    const auto entry = eventTypes.find (eventType);
    return entry != eventTypes.end() && entry->second;
}

BaseAnalyticsDestination::BaseAnalyticsDestination (const juce::String& key,
                                                    const juce::String& folder,
                                                    const juce::String& threadName)
    : ThreadedAnalyticsDestination (threadName),
      path ((folder + "/" + key).toStdString()),
      connector (getServerAddresses().analytics.toStdString())
{}

BaseAnalyticsDestination::~BaseAnalyticsDestination()
{
    // A subclass must have stopped the thread by now, because the thread calls overrides that no
    // longer exist at this point.
    stop();
}

void BaseAnalyticsDestination::start()
{
    if (hasServer())
        startAnalyticsThread (initialBatchPeriodMs);
}

void BaseAnalyticsDestination::stop()
{
    // After any time limit JUCE would kill the thread, along with whatever locks it holds.
    constexpr int waitForEver = -1;
    stopAnalyticsThread (waitForEver);
}

// Returning true lets JUCE discard the batch, while false makes it offer the same events again
// after the batch period.
bool BaseAnalyticsDestination::logBatchedEvents (const juce::Array<AnalyticsEvent>& events)
{
    // Without consent a batch is reported as dealt with, so that it cannot go out later.
    if (! remoteConfig.has_value())
    {
        if (! analytics::hasConsent())
            return true;

        // Asked once, and only with consent. If the request fails, the default configuration is
        // kept: it wants no event type, but does not count as wantsNothing, so the user's consent
        // stands.
        remoteConfig = fetchRemoteConfig();
        serverAnswer = remoteConfig->enabled ? ServerAnswer::wantsEvents : ServerAnswer::wantsNothing;
    }

    if (! remoteConfig->enabled)
        return false;

    // The order matters: hasConsent() reloads the preferences, and followStoredUser() relies on
    // reading the stored id afresh.
    if (! analytics::hasConsent() || ! followStoredUser())
        return true;

    const auto lines = buildRequestLines (events);

    if (lines.isEmpty())
        return true;

    const auto wasSent = send (lines);
    // Each failure doubles the wait: 1 s, 2 s, 4 s and so on. The twelfth in a row would give 4096
    // s and is capped at 3600 s. One success resets it to 1 s.
    batchPeriodMs = wasSent ? initialBatchPeriodMs : std::min (2 * batchPeriodMs, longestBatchPeriodMs);
    setBatchPeriod (batchPeriodMs);
    return wasSent;
}

BaseAnalyticsDestination::RemoteConfig BaseAnalyticsDestination::fetchRemoteConfig()
{
    ServerConnector::Response response;
    const auto error = connector.perform ({ .pathAndQuery = path,
                                            .timeLimitMs = requestTimeLimitMs,
                                            .connectTimeLimitMs = configConnectTimeLimitMs,
                                            .maximumNumRedirects = maximumNumRedirects },
                                          response);

    return error.has_value() ? RemoteConfig() : RemoteConfig::parse (response.body);
}

juce::StringArray BaseAnalyticsDestination::buildRequestLines (const juce::Array<AnalyticsEvent>& events)
{
    const auto commonFields = createCommonParameters();
    juce::StringArray lines;

    for (const auto& event : events)
    {
        if (! remoteConfig->wants (event.eventType))
            continue;

        if (auto fields = createEventParameters (event); fields.size() > 0)
        {
            // Common fields are added last and replace event fields of the same name.
            fields.addArray (commonFields);
            lines.add (encodeLine (fields));
        }
    }

    return lines;
}

bool BaseAnalyticsDestination::send (const juce::StringArray& lines)
{
    ServerConnector::Response response;
    // The returned error is not needed, since the status code stays 0 when no answer came.
    connector.perform ({ .pathAndQuery = path,
                         .formBody = lines.joinIntoString ("\n").toStdString(),
                         .timeLimitMs = requestTimeLimitMs },
                       response);

    // Any answer counts, even an error: the server has seen the batch, and sending it again would not help.
    return response.statusCode != 0;
}
} // namespace tarn
