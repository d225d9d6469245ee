#include "tarn/core/audio/AudioThreadAllocationReport.h"

namespace tarn
{
juce::String AudioThreadAllocationReport::makeMessage (std::uint64_t numBytes)
{
    return "vellmirel: Allocation of " + juce::String (numBytes) + " bytes on the audio thread occured. Stacktrace: \n"
           + juce::SystemStats::getStackBacktrace();
}
} // namespace tarn
