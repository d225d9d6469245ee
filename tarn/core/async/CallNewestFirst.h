#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>

namespace tarn
{
/** Calls each listener, from the last one added to the first. A listener may remove itself during its call.

    Unlike juce::ListenerList this only reads the list, so several threads may call at once while none changes it.
*/
template <typename Listener, typename Callback>
void callNewestFirst (const juce::Array<Listener*>& listeners, Callback&& callback)
{
    for (auto i = listeners.size() - 1; i >= 0; i = std::min (i, listeners.size()) - 1)
        callback (*listeners.getUnchecked (i));
}
} // namespace tarn
