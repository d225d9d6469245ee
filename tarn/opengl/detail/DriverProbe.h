#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace tarn::gl::detail
{
struct DriverInfo
{
    /** An OpenGL 3.2 core context can be asked for without harm. */
    bool hasCoreProfile = false;

    /** Failing that, the version of the context that the driver does offer. Empty if it offers none. */
    juce::String legacyVersionText;

    /** The most samples for each pixel that may be asked for. JUCE answers a request for more with none at all. */
    int maxNumSamples = std::numeric_limits<int>::max();
};

/** Tries to make a context, once in the life of the process. */
const DriverInfo& probeDriver();

#if JUCE_LINUX
/** What probeDriver() does the first time, but on this thread. whileConnected runs while the probe has its own
    connection to the X server open, and its own error handler installed.
*/
DriverInfo askDriver (const std::function<void()>& whileConnected = {});
#endif
} // namespace tarn::gl::detail
