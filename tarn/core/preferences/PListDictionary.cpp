#include "tarn/core/preferences/PListDictionary.h"

#include "tarn/core/preferences/PListParser.h"
#include "vexa/core/platform/Platform.h"

#include <optional>

namespace tarn
{
namespace
{
constexpr auto documentType =
    R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">)";
constexpr std::size_t maximumFileSizeInBytes = 256 * 1024;

/** Keeps other processes from changing the file between our reading and our writing it. */
class ScopedFileLock
{
public:
    explicit ScopedFileLock (const juce::File& file)
        : lock (file.getFullPathName() + ".lock"),
          isLocked (lock.enter (patienceMs))
    {}

    ~ScopedFileLock()
    {
        if (isLocked)
            lock.exit();
    }

private:
    // A process that hangs while it holds the lock must not take this host with it.
    static constexpr int patienceMs = 2000;

    juce::InterProcessLock lock;
    const bool isLocked;
};

/** The file's text, which is empty if there is no file, or nothing if it cannot be read or is not a file at all. */
std::optional<juce::String> readText (const juce::File& file)
{
    const auto contents =
        vexa::platform::readRegularFile (file.getFullPathName().toStdString(), maximumFileSizeInBytes);

    switch (contents.outcome)
    {
        case vexa::platform::FileContents::read:
            return juce::String::createStringFromData (contents.bytes.data(), static_cast<int> (contents.bytes.size()));
        case vexa::platform::FileContents::missing: return juce::String();
        case vexa::platform::FileContents::unreadable: break;
    }

    return {};
}

std::unique_ptr<juce::XmlElement> makeElement (const juce::String& tag, const juce::String& text = {})
{
    auto element = std::make_unique<juce::XmlElement> (tag);

    if (text.isNotEmpty())
        element->addTextElement (text);

    return element;
}

juce::XmlElement* findValueElement (const juce::XmlElement& dict, const juce::String& key)
{
    for (const auto* element : dict.getChildWithTagNameIterator ("key"))
        if (auto* next = element->getNextElement(); next != nullptr && ! next->hasTagName ("key"))
            if (element->getAllSubText() == key)
                return next;

    return nullptr;
}
} // namespace

const std::map<int, juce::String>& plistValueTypeNames()
{
    using Dictionary = PreferencesManager::PListDictionary;

    static const std::map<int, juce::String> names { { Dictionary::stringType, "string" },
                                                     { Dictionary::integerType, "integer" },
                                                     { Dictionary::boolType, "bool" } };
    return names;
}

PreferencesManager::PListDictionary::PListDictionary (const juce::File& file)
    : root (makeElement ("dict")),
      plistFile (file)
{
    if (load())
        return;

    // Another process may be creating it at this moment.
    const ScopedFileLock scope (plistFile);

    if (! load())
        write();
}

bool PreferencesManager::PListDictionary::load()
{
    const auto text = readText (plistFile);
    fileIsUnreadable = ! text.has_value();

    if (fileIsUnreadable)
        return false;

    auto dict = parsePListDictionary (*text);
    const auto parsed = dict != nullptr;
    root = parsed ? std::move (dict) : makeElement ("dict");

    for (const auto& entry : unwritten)
        apply (entry);

    return parsed;
}

bool PreferencesManager::PListDictionary::write()
{
    if (fileIsUnreadable || plistFile.getParentDirectory().createDirectory().failed())
        return false;

    // A new file is moved over the old one, which the old one's write protection would not prevent.
    if (plistFile.exists() && juce::FileOutputStream (plistFile).failedToOpen())
        return false;

    juce::XmlElement::TextFormat format;
    format.dtd = documentType;
    format.customEncoding = "UTF-8";

    juce::MemoryOutputStream text;
    root->writeTo (text, format);

    // Characters are written as references, which can make a file that loaded too large to load again.
    if (text.getDataSize() > maximumFileSizeInBytes)
        return false;

    if (! vexa::platform::replaceFile (plistFile.getFullPathName().toStdString(),
                                       { static_cast<const char*> (text.getData()), text.getDataSize() }))
        return false;

    unwritten.clear();
    return true;
}

juce::String PreferencesManager::PListDictionary::getValue (const juce::String& key) const
{
    const auto* element = findValueElement (*root, key);
    return element != nullptr ? element->getAllSubText() : juce::String();
}

bool PreferencesManager::PListDictionary::getBool (const juce::String& key) const
{
    const auto text = getValue (key);
    return text == "true" || text == "TRUE" || text == "1";
}

bool PreferencesManager::PListDictionary::setEntry (ValueType type, const juce::String& key, const juce::var& value)
{
    const ScopedFileLock scope (plistFile);

    std::erase_if (unwritten, [&] (const Entry& entry) { return entry.key == key; });
    load();
    apply (unwritten.emplace_back (Entry { type, key, value.toString() }));
    return write();
}

void PreferencesManager::PListDictionary::apply (const Entry& entry)
{
    auto value = makeElement (plistValueTypeNames().at (entry.type), entry.text);

    if (auto* previous = findValueElement (*root, entry.key))
    {
        root->replaceChildElement (previous, value.release());
        return;
    }

    root->addChildElement (makeElement ("key", entry.key).release());
    root->addChildElement (value.release());
}
} // namespace tarn
