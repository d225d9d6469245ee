#pragma once

#include "tarn/core/async/LockedListenerList.h"
#include "tarn/core/web/UpdateChecker.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <mutex>

namespace tarn
{
/** Runs the product's update check once per process, on a thread of its own, and keeps the answer for every editor.
    Any thread but the audio thread.
*/
class UpdateNotifier final : private juce::DeletedAtShutdown, private juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Message thread. */
        virtual void updateChecked (eUpdateState state) = 0;
    };

    /** Abandons a check in progress, without waiting for the server, and tells nobody of it. */
    ~UpdateNotifier() override;

    /** Starts the check, unless it has been started before, and returns at once with the state known by then. With
        notify it also tells that state to the listeners. When the check ends, which may take up to three seconds, the
        listeners are told its result.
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

    void run() override;
    void tellListeners();

    UpdateChecker checker;
    std::atomic<bool> checkHasBegun { false };
    std::atomic<eUpdateState> state { eUpdateState::checkFailed };

    mutable std::mutex latestVersionMutex;
    juce::String latestVersion;

    LockedListenerList<Listener> listeners;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UpdateNotifier)
};
} // namespace tarn
