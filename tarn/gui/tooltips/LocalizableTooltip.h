#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <map>
#include <utility>

namespace tarn
{
/** One tooltip in several languages, by language code. Message thread only. */
class LocalizableTooltip
{
public:
    /** An English text. */
    LocalizableTooltip (const juce::String& text = "empty");

    /** Pairs of language and text. The first pair of a language counts. */
    LocalizableTooltip (std::initializer_list<std::pair<const juce::String, juce::String>> translations);

    virtual ~LocalizableTooltip() = default;

    /** The text in the overriding language if one is set, else in the given one. Falls back to English. */
    juce::String getText (const juce::String& language);

    static juce::String textFor (LocalizableTooltip tooltip, const juce::String& language)
    {
        return tooltip.getText (language);
    }

    /** The override holds for the whole process. */
    static void setLanguageOverride (juce::String language);
    static juce::String getLanguageOverride();
    static void clearLanguageOverride() { setLanguageOverride ({}); }

private:
    static constexpr auto fallbackLanguage = "en";

    std::map<juce::String, juce::String> texts;
};
} // namespace tarn
