#pragma once

#include "tarn/core/async/LockedListenerList.h"
#include "tarn/core/web/UpdateChecker.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

namespace tarn
{
/** Runs the product's update check once per process, and keeps the answer for every editor. Any thread but the audio
    thread.
*/
class UpdateNotifier final : private juce::DeletedAtShutdown
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Message thread. */
        virtual void updateChecked (eUpdateState state) = 0;
    };

    ~UpdateNotifier() override;

    /** Runs the check, which blocks for up to three seconds, unless it has run before or another thread is running it.
        Returns the state known by then, and with notify also tells it to the listeners.
    */
    eUpdateState checkOnce (bool notify);

    /** Empty until the check has run, and "0" if it failed. */
    juce::String getLatestVersion() const;

    /** Always empty: the check runs without the user's consent, so it must not identify anybody. */
    static juce::String getDeviceId() { return {}; }

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    JUCE_DECLARE_SINGLETON (UpdateNotifier, false)

private:
    UpdateNotifier();

    UpdateChecker checker;
    std::atomic<bool> checkHasBegun { false };
    std::atomic<eUpdateState> state { eUpdateState::checkFailed };

    mutable std::mutex latestVersionMutex;
    juce::String latestVersion;

    LockedListenerList<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateNotifier)
};
} // namespace tarn
