#include "tarn/core/web/Links.h"

#include "tarn/core/utilities/TextConversions.h"
#include "tarn/core/web/ServerAddresses.h"

namespace tarn
{
bool openLink (const juce::String& link)
{
    const auto safeLink = makeSafeLink (link);
    return safeLink.has_value() && juce::URL::createWithoutParsing (*safeLink).launchInDefaultBrowser();
}

bool openLink (const juce::URL& link)
{
    return openLink (link.toString (true));
}

std::optional<juce::String> makeSafeLink (const juce::String& link)
{
    // What gives a link its structure. None of it means anything inside the double quotes that JUCE puts around it.
    constexpr auto punctuationToKeep = "-._~:/?#[]@&+,=%";

    if (! link.startsWithIgnoreCase ("http://") && ! link.startsWithIgnoreCase ("https://"))
        return {};

    return juce::String (percentEncode (link.toStdString(), punctuationToKeep));
}

juce::String makeWebLink (const juce::String& pathAndQuery)
{
    const auto host = getServerAddresses().webHost;
    return host.isEmpty() ? juce::String() : host + "/" + pathAndQuery.trimCharactersAtStart ("/");
}
} // namespace tarn
