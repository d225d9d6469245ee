#pragma once

#include <juce_core/juce_core.h>

namespace tarn
{
/** The maker's servers, each with its scheme and without a trailing slash. Nothing is ever sent to an empty one. */
struct ServerAddresses
{
    juce::String analytics; ///< Collects usage events. CMake setting: VELLMIREL_ANALYTICS_ADDRESS.
    juce::String webHost;   ///< Serves the update check, help and downloads. CMake setting: VELLMIREL_WEB_HOST.
};

/** Any thread. The addresses that this build was configured with, unless they have been replaced. */
ServerAddresses getServerAddresses();

/** Any thread. Replaces the addresses for whatever is created from now on. */
void setServerAddresses (const ServerAddresses& addresses);
} // namespace tarn
