#include "tarn/core/utilities/TextConversions.h"

#include <locale>
#include <sstream>

namespace tarn
{
juce::String& appendVarAsText (juce::String& text, const juce::var& value)
{
    const auto* elements = value.getArray();

    if (elements == nullptr)
        return text << value.toString();

    text << "[ ";

    for (const auto& element : *elements)
        appendVarAsText (text, element) << " ";

    return text << "]";
}

std::vector<std::string> splitText (std::string_view text, char separator)
{
    std::vector<std::string> pieces;

    for (auto end = text.find (separator); end != text.npos; end = text.find (separator))
    {
        pieces.emplace_back (text.substr (0, end));
        text.remove_prefix (end + 1);
    }

    if (! pieces.empty())
        pieces.emplace_back (text);

    return pieces;
}

std::string percentEncode (std::string_view text, std::string_view charactersToKeep)
{
    constexpr auto hexDigits = "0123456789ABCDEF";
    std::string encoded;

    for (const auto c : text)
    {
        const auto byte = static_cast<unsigned char> (c);

        if (std::isalnum (c, std::locale::classic()) || charactersToKeep.find (c) != std::string_view::npos)
            encoded += c;
        else
            encoded += { '%', hexDigits[byte / 16], hexDigits[byte % 16] };
    }

    return encoded;
}

std::string toText (unsigned value)
{
    return std::to_string (value);
}

std::string toText (int value)
{
    return std::to_string (value);
}

std::string toText (float value)
{
    std::ostringstream stream;
    stream.imbue (std::locale::classic());
    stream << value;
    return stream.str();
}

std::string toText (bool value)
{
    return value ? "true" : "false";
}

bool textToBool (std::string_view text)
{
    return text == "true";
}

int textToInt (const std::string& text)
{
    if (text.starts_with ("0x") || text.starts_with ("0X"))
        return std::stoi (text.substr (2), nullptr, 16);

    return std::stoi (text);
}

float textToFloat (const std::string& text)
{
    return std::stof (text);
}
} // namespace tarn
