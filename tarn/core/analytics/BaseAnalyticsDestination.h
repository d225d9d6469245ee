#pragma once

#include "tarn/core/web/ServerConnector.h"

#include <juce_analytics/juce_analytics.h>

#include <atomic>
#include <map>
#include <optional>

namespace tarn
{
/** Sends events to the maker's analytics server in batches, from a thread of its own, for as long as the user consents.

    Before its first batch it asks the server which event types are wanted, and keeps to that answer for good. Events
    that are still unsent when it is deleted are dropped.
*/
class BaseAnalyticsDestination : public juce::ThreadedAnalyticsDestination
{
public:
    /** What the server wants of one destination. */
    struct RemoteConfig
    {
        /** Reads {"enabled": true, "eventTypes": {"0": true, ...}}. Anything else leaves it enabled, but for no type.
         */
        static RemoteConfig parse (const std::string& json);

        bool wants (int eventType) const;

        bool enabled = true;
        std::map<int, bool> eventTypes;
    };

    ~BaseAnalyticsDestination() override;

    /** False in a build without an analytics address. */
    bool hasServer() const noexcept { return connector.hasAddress(); }

    /** Starts the thread, if there is a server. */
    void start();

    /** Any thread. True only once the server has answered that it wants nothing of this destination. */
    bool isDisabledByItsServer() const { return serverAnswer == ServerAnswer::wantsNothing; }

    /** The fields of one event. None means that it is not sent. */
    virtual juce::StringPairArray createEventParameters (const AnalyticsEvent& event) = 0;

    /** The fields that go with every event. */
    virtual juce::StringPairArray createCommonParameters() = 0;

    int getMaximumBatchSize() override { return maxBatchSize; }
    bool logBatchedEvents (const juce::Array<AnalyticsEvent>& events) override;
    void stopLoggingEvents() override { connector.cancel(); }

protected:
    /** Talks to the server's folder of this name, below which the key tells one product from another. */
    BaseAnalyticsDestination (const juce::String& key, const juce::String& folder, const juce::String& threadName);

    /** Cancels a request in progress and waits for the thread. A subclass calls this in its destructor. */
    void stop();

    /** Dispatcher thread, just after the preferences have been read afresh, and before a batch is sent. False if the
        batch must be dropped, as a destination that names the user does when the stored user id is not the one that
        it has been sending.
    */
    virtual bool followStoredUser() { return true; }

private:
    static constexpr int initialBatchPeriodMs = 1000;
    static constexpr int longestBatchPeriodMs = 60 * 60 * 1000;
    static constexpr int maxBatchSize = 20;

    void saveUnloggedEvents (const std::deque<AnalyticsEvent>&) override {}
    void restoreUnloggedEvents (std::deque<AnalyticsEvent>&) override {}

    RemoteConfig fetchRemoteConfig();
    juce::StringArray buildRequestLines (const juce::Array<AnalyticsEvent>& events);
    bool send (const juce::StringArray& lines);

    const std::string path;
    ServerConnector connector;

    enum class ServerAnswer
    {
        notAskedYet,
        wantsEvents,
        wantsNothing
    };

    std::atomic<ServerAnswer> serverAnswer { ServerAnswer::notAskedYet };

    // These two belong to the thread.
    int batchPeriodMs = initialBatchPeriodMs;
    std::optional<RemoteConfig> remoteConfig;
};
} // namespace tarn
