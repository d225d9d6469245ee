#pragma once

#include "vexa/core/Product.h"

#include <juce_core/juce_core.h>

/** What the product calls itself, towards the user and towards the maker's servers. */
namespace tarn::product
{
inline constexpr auto name = vexa::product::name;
inline constexpr auto displayName = "vell:mirel";
inline constexpr auto company = "korvala";
inline constexpr auto version = vexa::product::versionText;
inline constexpr auto bundleIdentifier = vexa::product::bundleIdentifier;

/** The "product_id" by which the web host knows it. */
inline constexpr auto webId = "33";

inline juce::String learningHelpText()
{
    return "Learn new parameters for " + juce::String (displayName)
           + ". Make sure to route a sidechain signal to your plug-in prior to starting the learning process.";
}

inline juce::String analyticsSwitchTooltip()
{
    return "Enable to share fully anonymous user data with korvala and help us improve " + juce::String (displayName)
           + ". Thanks!";
}

inline juce::String updateTooltipPrefix()
{
    return "Click to download the latest version of " + juce::String (displayName) + ".";
}
} // namespace tarn::product
