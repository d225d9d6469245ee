/*
 * Keeps settings in one property-list file per bundle identifier and reports changes to listeners.
 * setBundleIdentifier() or openOrReload() has to come first, since without a dictionary changes
 * are ignored. Reads use the copy in memory and turn to the registry for a missing key, while
 * change() loads the file again before it compares and writes. One re-entrant lock guards the
 * dictionary and the registry access, so methods that hold it can call each other. Listeners are
 * called later, on the message thread.
 */
#include "tarn/core/preferences/PreferencesManager.h"

#include "tarn/core/preferences/PListDictionary.h"
#include "vexa/core/platform/Platform.h"

namespace tarn
{
JUCE_IMPLEMENT_SINGLETON (PreferencesManager)

PreferencesManager::PreferencesManager()
    : registry { vexa::platform::registryKeyExists, vexa::platform::readRegistryValue }
{}

PreferencesManager::~PreferencesManager()
{
    // JUCE's singleton macro keeps a static pointer to the instance, which would otherwise dangle
    // after deletion.
    clearSingletonInstance();
}

void PreferencesManager::setBundleIdentifier (const juce::String& bundleIdentifier)
{
    const juce::ScopedLock scope (lock);
    buildRegistryPath (bundleIdentifier);
    // Constructing the dictionary reads the file or creates it. The previous dictionary goes,
    // along with any values it could not write.
    dictionary = std::make_unique<PListDictionary> (getFileFor (bundleIdentifier));
}

void PreferencesManager::openOrReload (const juce::String& bundleIdentifier)
{
    const juce::ScopedLock scope (lock);

    // Reloading the same file keeps the dictionary, and with it the values still waiting to be
    // written.
    if (dictionary != nullptr && dictionary->getFile() == getFileFor (bundleIdentifier))
        reload();
    else
        setBundleIdentifier (bundleIdentifier);
}

juce::File PreferencesManager::getFileFor (const juce::String& bundleIdentifier)
{
    const auto fileName = bundleIdentifier + ".plist";

    if ((juce::SystemStats::getOperatingSystemType() & juce::SystemStats::MacOSX) != 0)
        return juce::File ("~/Library/Preferences").getChildFile (fileName);

    // Here each identifier has a folder of its own: "org.alpha.beta" gives
    // "org.alpha.beta/org.alpha.beta.plist" in the application data directory.
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (bundleIdentifier)
        .getChildFile (fileName);
}

void PreferencesManager::reload()
{
    const juce::ScopedLock scope (lock);

    if (dictionary != nullptr)
        dictionary->load();
}

juce::String PreferencesManager::getValue (const juce::String& key, const juce::String& defaultValue)
{
    const juce::ScopedLock scope (lock);

    if (dictionary == nullptr)
        return {};

    importFromRegistryIfMissing (key);

    // An empty value counts as a missing one, so it yields the default too.
    const auto value = dictionary->getValue (key);
    return value.isNotEmpty() ? value : defaultValue;
}

bool PreferencesManager::getBoolValue (const juce::String& key, bool defaultValue)
{
    // No default is passed on, so an empty result means that nothing is stored.
    const auto value = getValue (key);
    return value.isEmpty() ? defaultValue : value == "true";
}

bool PreferencesManager::hasValue (const juce::String& key)
{
    return getValue (key).isNotEmpty();
}

void PreferencesManager::setValue (const juce::String& key, const juce::String& value, int forceUpdate)
{
    change (key, value, forceUpdate);
}

void PreferencesManager::setValue (const juce::String& key, int value, int forceUpdate)
{
    change (key, value, forceUpdate);
}

void PreferencesManager::setBoolValue (const juce::String& key, bool value, int forceUpdate)
{
    // Stored as a string, the form that getBoolValue() compares with.
    setValue (key, value ? "true" : "false", forceUpdate);
}

void PreferencesManager::setDefaultValue (const juce::String& key, const juce::String& value)
{
    // Holding the lock throughout keeps another thread from setting the key between the check and
    // the write. The reload lets a value that another process has stored win over the default.
    const juce::ScopedLock scope (lock);
    reload();

    if (! hasValue (key))
        setValue (key, value);
}

void PreferencesManager::setDefaultBoolValue (const juce::String& key, bool value)
{
    setDefaultValue (key, value ? "true" : "false");
}

void PreferencesManager::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners->add (listener);
}

void PreferencesManager::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners->remove (listener);
}

void PreferencesManager::setRegistry (Registry newRegistry)
{
    const juce::ScopedLock scope (lock);
    registry = std::move (newRegistry);
}

// "org.alpha.beta" gives the company "alpha" and the product "beta", and "org.alpha.beta.two" the
// product "beta.two". The path ends in a backslash because key names are appended to it directly.
void PreferencesManager::buildRegistryPath (const juce::String& bundleIdentifier)
{
    const auto companyAndProduct = bundleIdentifier.fromFirstOccurrenceOf (".", false, false);
    const auto company = companyAndProduct.upToFirstOccurrenceOf (".", false, false);
    const auto product = companyAndProduct.fromFirstOccurrenceOf (".", false, false);

    registryPath = "HKEY_LOCAL_MACHINE\\SOFTWARE\\" + company + "\\" + product + "\\";
}

// Needs a dictionary, which getValue() checks for. Listeners are not told of an imported value.
void PreferencesManager::importFromRegistryIfMissing (const juce::String& key)
{
    // The registry must have both a key and a value of this name, side by side.
    if (dictionary->containsKey (key) || ! registry.keyExists ((registryPath + key).toStdString()))
        return;

    // Another process may have stored the key since the last load, and its value takes precedence
    // over the registry's.
    dictionary->load();

    if (! dictionary->containsKey (key))
        dictionary->setString (key, registry.readValue (registryPath.toStdString(), key.toStdString()));
}

void PreferencesManager::change (const juce::String& key, const juce::var& value, int forceUpdate)
{
    const juce::ScopedLock scope (lock);

    if (dictionary == nullptr)
        return;

    // A value is news if either our listeners or the file, which another process may have changed, had a different one.
    const auto text = value.toString();
    // Taken before the load, which would replace it with what the file holds now.
    const auto knownText = getValue (key);
    dictionary->load();

    // Suppose memory holds "a" and another process has written "b". Setting "a" differs from the
    // file and setting "b" differs from memory, so both are written and reported. If all three
    // agree, only a forceUpdate of 1 goes on.
    if (text == knownText && text == dictionary->getValue (key) && forceUpdate != 1)
        return;

    // After a failed write the dictionary still holds the new value in memory, so getValue()
    // returns it although the file lacks it.
    if (value.isInt() ? dictionary->setInteger (key, value) : dictionary->setString (key, text))
        sendPreferenceChangedMessage (key, text);
    else
        sendPreferenceUpdateFailedMessage (key, text, "Failed to write / update value: Could not write to PList");
}

void PreferencesManager::sendPreferenceChangedMessage (const juce::String& key, const juce::String& value)
{
    // The capture copies the key and value, since the call runs after this method has returned.
    postToListeners ([=] (Listener& listener) { listener.preferenceChanged (key, value); });
}

void PreferencesManager::sendPreferenceUpdateFailedMessage (const juce::String& key,
                                                            const juce::String& value,
                                                            const juce::String& errorMessage)
{
    postToListeners ([=] (Listener& listener) { listener.preferenceUpdateFailed (key, value, errorMessage); });
}

// Returns without waiting, so listeners run without the lock that change() holds while posting.
// Those called are the ones registered at delivery, not at posting.
void PreferencesManager::postToListeners (std::function<void (Listener&)> call)
{
    juce::MessageManager::callAsync (
        [weakListeners = std::weak_ptr (listeners), call = std::move (call)]
        {
            // The manager may be gone by the time the message arrives. The weak pointer then
            // yields nothing and the call is dropped.
            if (const auto list = weakListeners.lock())
                list->call (call);
        });
}
} // namespace tarn
