#pragma once

#include <juce_core/juce_core.h>

namespace tarn
{
/** A listener list that any thread may join or leave. Leaving waits for a call in progress, so a listener that has left
    can safely be deleted.
*/
template <typename Listener>
using LockedListenerList = juce::ListenerList<Listener, juce::Array<Listener*, juce::CriticalSection>>;
} // namespace tarn
