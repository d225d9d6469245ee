#include "vexa/processor/StrandedWindowEvents.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

namespace vexa
{
void deliverStrandedWindowEvents()
{
#if JUCE_LINUX || JUCE_BSD
    // What JUCE does when the connection is readable: it empties the queue, and never waits.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
#endif
}
} // namespace vexa
