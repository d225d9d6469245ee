#include "tarn/gui/tooltips/LocalizableTooltip.h"

namespace tarn
{
static juce::String& languageOverride()
{
    static juce::String language;
    return language;
}

LocalizableTooltip::LocalizableTooltip (const juce::String& text)
{
    texts.emplace (fallbackLanguage, text);
}

LocalizableTooltip::LocalizableTooltip (std::initializer_list<std::pair<const juce::String, juce::String>> translations)
{
    for (const auto& translation : translations)
        texts.insert (translation);
}

juce::String LocalizableTooltip::getText (const juce::String& language)
{
    const auto found = texts.find (languageOverride().isNotEmpty() ? languageOverride() : language);
    return found != texts.end() ? found->second : texts[fallbackLanguage];
}

void LocalizableTooltip::setLanguageOverride (juce::String language)
{
    languageOverride() = std::move (language);
}

juce::String LocalizableTooltip::getLanguageOverride()
{
    return languageOverride();
}
} // namespace tarn
