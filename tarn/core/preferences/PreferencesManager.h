#pragma once

#include "tarn/core/async/LockedListenerList.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>

namespace tarn
{
/** The user's preferences: texts under text keys, shared by every instance in the process and written through to one
    property-list file, which other hosts may be using at the same time.

    Any thread but the audio thread may call anything. Until setBundleIdentifier() has been called, nothing has a value
    and changes are ignored.
*/
class PreferencesManager final : private juce::DeletedAtShutdown
{
public:
    /** Called on the message thread, always after the call that made the change has returned. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void preferenceChanged (const juce::String& /*key*/, const juce::String& /*value*/) {}

        /** The value holds in this process nevertheless, and is written along with the next change. */
        virtual void preferenceUpdateFailed (const juce::String& /*key*/,
                                             const juce::String& /*value*/,
                                             const juce::String& /*errorMessage*/)
        {}
    };

    class PListDictionary;

    /** The two questions that the manager puts to the Windows registry. */
    struct Registry
    {
        std::function<bool (const std::string& keyPath)> keyExists;
        std::function<std::string (const std::string& keyPath, const std::string& valueName)> readValue;
    };

    ~PreferencesManager() override;

    /** Opens this product's file, creating it if need be, and forgets values whose write had failed. */
    void setBundleIdentifier (const juce::String& bundleIdentifier);

    /** The same, but if that file is open already it is only read again, so values whose write had failed stay. */
    void openOrReload (const juce::String& bundleIdentifier);

    /** Where the preferences of a product are kept. */
    static juce::File getFileFor (const juce::String& bundleIdentifier);

    /** Catches up with what other processes have written. Listeners are not told. */
    void reload();

    /** An empty value counts as none. Before the file is opened, even the default is withheld. */
    juce::String getValue (const juce::String& key, const juce::String& defaultValue = {});

    /** Only "true" is true. */
    bool getBoolValue (const juce::String& key, bool defaultValue);

    bool hasValue (const juce::String& key);

    /** Writes the file and tells the listeners, if the value is a new one or forceUpdate is 1. */
    void setValue (const juce::String& key, const juce::String& value, int forceUpdate = 0);
    void setValue (const juce::String& key, int value, int forceUpdate = 0);
    void setBoolValue (const juce::String& key, bool value, int forceUpdate = 0);

    /** Store the value only if the key has none. */
    void setDefaultValue (const juce::String& key, const juce::String& value);
    void setDefaultBoolValue (const juce::String& key, bool value);

    /** The last listener added is the first one called. */
    void addListener (Listener* listener);

    /** Waits for a callback in progress on another thread. */
    void removeListener (Listener* listener);

    /** Replaces the system's registry, from which a key that has no value gets its machine-wide default. */
    void setRegistry (Registry newRegistry);

    JUCE_DECLARE_SINGLETON (PreferencesManager, false)

private:
    PreferencesManager();

    void buildRegistryPath (const juce::String& bundleIdentifier);
    void importFromRegistryIfMissing (const juce::String& key);
    void change (const juce::String& key, const juce::var& value, int forceUpdate);
    void sendPreferenceChangedMessage (const juce::String& key, const juce::String& value);
    void sendPreferenceUpdateFailedMessage (const juce::String& key,
                                            const juce::String& value,
                                            const juce::String& errorMessage);
    void postToListeners (std::function<void (Listener&)> call);

    // Guards the three members below it. Listeners call back in, so never take their lock while holding this one.
    juce::CriticalSection lock;
    std::unique_ptr<PListDictionary> dictionary;
    juce::String registryPath;
    Registry registry;

    // Shared with posted messages, which must neither reach a deleted manager nor its successor.
    const std::shared_ptr<LockedListenerList<Listener>> listeners = std::make_shared<LockedListenerList<Listener>>();
};
} // namespace tarn
