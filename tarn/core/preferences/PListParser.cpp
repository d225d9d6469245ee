#include "tarn/core/preferences/PListParser.h"

#include <algorithm>
#include <charconv>
#include <string_view>

// JUCE's XML parser trusts its input: it recurses once per level of nesting, expands entities without end, and steps
// over the end of the text in a character reference that is cut short. So the text is looked over first.
namespace tarn
{
namespace
{
constexpr int maximumNumContainers = 128;
constexpr unsigned highestCodePoint = 0x10ffff;

/** Whether the text after an ampersand begins with one of XML's own five entities or with a character's number. */
bool startsWithPlainReference (std::string_view text)
{
    constexpr size_t longestReference = 10;
    const auto end = text.substr (0, longestReference).find (';');

    if (end == text.npos)
        return false;

    auto name = text.substr (0, end);

    if (! name.starts_with ('#'))
        return name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";

    const auto isHex = name.starts_with ("#x");
    name.remove_prefix (isHex ? 2 : 1);

    unsigned codePoint = 0;
    const auto* nameEnd = name.data() + name.size();
    const auto* digitsEnd = std::from_chars (name.data(), nameEnd, codePoint, isHex ? 16 : 10).ptr;
    return digitsEnd == nameEnd && codePoint > 0 && codePoint <= highestCodePoint;
}

/** Whether the text after a '<' is certain not to open an element that holds others. */
bool startsWithLeafOrEndTag (std::string_view text)
{
    if (text.starts_with ('/'))
        return true;

    text.remove_prefix (std::min (text.find_first_not_of ("abcdefghijklmnopqrstuvwxyz"), text.size()));

    if (! text.starts_with ('>'))
        return text.starts_with ("/>");

    const auto nextTag = text.find ('<');
    return nextTag != text.npos && text.substr (nextTag).starts_with ("</");
}

/** JUCE reads a tag name that begins with one of these, and then asserts, since XML does not allow it. */
bool startsWithIllegalName (std::string_view text)
{
    const auto first = text.find_first_not_of (" \t\r\n");
    return first != text.npos && std::string_view ("0123456789-.").find (text[first]) != text.npos;
}

bool isSafeToParse (std::string_view text)
{
    int numContainers = 0;

    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '&' && ! startsWithPlainReference (text.substr (i + 1)))
            return false;

        if (text[i] == '<' && startsWithIllegalName (text.substr (i + 1)))
            return false;

        if (text[i] == '<' && ! startsWithLeafOrEndTag (text.substr (i + 1)) && ++numContainers > maximumNumContainers)
            return false;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parsePListDictionary (const juce::String& text)
{
    if (! isSafeToParse (text.toRawUTF8()))
        return nullptr;

    auto document = juce::XmlDocument::parse (text);

    if (document == nullptr || document->hasTagName ("dict"))
        return document;

    const auto* dict = document->getChildByName ("dict");
    return dict != nullptr ? std::make_unique<juce::XmlElement> (*dict) : nullptr;
}
} // namespace tarn
