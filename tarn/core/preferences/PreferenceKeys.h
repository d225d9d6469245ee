#pragma once

/** The keys under which the PreferencesManager keeps the user's settings. */
namespace tarn::PreferenceKeys
{
inline constexpr auto analyticsConsentGiven = "AnalyticsConsentGiven";
inline constexpr auto analyticsUserId = "AnalyticsUserId";
inline constexpr auto showTooltips = "ShowTooltips";
inline constexpr auto useOpenGL = "UseOpenGL";
} // namespace tarn::PreferenceKeys
