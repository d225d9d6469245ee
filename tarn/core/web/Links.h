#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace tarn
{
/** Opens an http or https link in the default browser. Returns false for any other link, an empty one included, and
    when no browser could be started.

    Always use this instead of juce::URL::launchInDefaultBrowser(), which hands its text to a shell.
*/
bool openLink (const juce::String& link);
bool openLink (const juce::URL& link);

/** The link as openLink() would open it, with the shell's characters percent-encoded, or nothing if it would refuse. */
std::optional<juce::String> makeSafeLink (const juce::String& link);

/** A link to a page such as "redirect.php?q=help" on the maker's web host. Empty in a build that has no web host. */
juce::String makeWebLink (const juce::String& pathAndQuery);
} // namespace tarn
