#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <string_view>
#include <vector>

namespace tarn
{
/** Appends a var's text, and returns the string. An array is written as "[ 1 [ 2 3 ] ]". */
juce::String& appendVarAsText (juce::String& text, const juce::var& value);

/** The pieces between the separators, empty ones included. A text without a separator has no pieces at all. */
std::vector<std::string> splitText (std::string_view text, char separator);

/** Writes every UTF-8 byte as %XX, except ASCII letters, digits and the given characters. */
std::string percentEncode (std::string_view text, std::string_view charactersToKeep = "_-.~()");

/** Numbers are written as a standard stream writes them, and a bool as "true" or "false". */
std::string toText (unsigned value);
std::string toText (int value);
std::string toText (float value);
std::string toText (bool value);

/** True only for "true". */
bool textToBool (std::string_view text);

/** Reads a decimal number, or a hexadecimal one after "0x" or "0X". Stops and throws like std::stoi. */
int textToInt (const std::string& text);

/** Stops and throws like std::stof. */
float textToFloat (const std::string& text);
} // namespace tarn
