#pragma once

#include "tarn/core/preferences/PreferencesManager.h"

#include <map>
#include <memory>
#include <vector>

namespace tarn
{
/** The tags of a property list's value elements, by PListDictionary::ValueType. */
const std::map<int, juce::String>& plistValueTypeNames();

/** A property-list file of keys and values. One thread at a time; any number of processes. */
class PreferencesManager::PListDictionary
{
public:
    enum ValueType
    {
        stringType,
        integerType,
        boolType
    };

    /** Reads the file. One that is missing or does not parse is replaced by an empty one. */
    explicit PListDictionary (const juce::File& file);
    explicit PListDictionary (const juce::String& path) : PListDictionary (juce::File (path)) {}

    /** Takes over what the file holds now, apart from values that could not be written. Returns false if it is missing
        or does not parse, which counts as empty, or if it cannot be opened, which changes nothing.
    */
    bool load();

    /** Writes everything, or leaves the file as it was and returns false. A file that the last load() could not open
        is never replaced.
    */
    bool write();

    const juce::File& getFile() const noexcept { return plistFile; }

    /** Empty if there is no such key. */
    juce::String getValue (const juce::String& key) const;

    int getInteger (const juce::String& key) const { return getValue (key).getIntValue(); }
    bool getBool (const juce::String& key) const;
    bool containsKey (const juce::String& key) const { return getValue (key).isNotEmpty(); }

    /** Each changes one entry of the file as it is now, and returns whether that could be written. */
    bool setString (const juce::String& key, const juce::String& value) { return setEntry (stringType, key, value); }
    bool setInteger (const juce::String& key, int value) { return setEntry (integerType, key, value); }
    bool setBool (const juce::String& key, bool value) { return setEntry (boolType, key, value ? "true" : "false"); }

private:
    struct Entry
    {
        ValueType type;
        juce::String key;
        juce::String text;
    };

    bool setEntry (ValueType type, const juce::String& key, const juce::var& value);
    void apply (const Entry& entry);

    std::unique_ptr<juce::XmlElement> root;
    juce::File plistFile;
    std::vector<Entry> unwritten;
    bool fileIsUnreadable = false;
};
} // namespace tarn
