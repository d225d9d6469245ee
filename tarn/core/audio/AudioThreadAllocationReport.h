#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace tarn
{
struct AudioThreadAllocationReport
{
    /** Says how much was allocated, followed by the calling thread's stack trace. */
    static juce::String makeMessage (std::uint64_t numBytes);
};
} // namespace tarn
