#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace tarn
{
/** The "dict" element of a property list: the document's root, or else the root's first child of that name. Null if
    there is none or the text does not parse. Safe to call on any text.
*/
std::unique_ptr<juce::XmlElement> parsePListDictionary (const juce::String& text);
} // namespace tarn
