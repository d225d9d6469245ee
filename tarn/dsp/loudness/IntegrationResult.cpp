/*
 * Passes results from one writer to its readers through a ring of slots.
 */
#include "tarn/dsp/loudness/IntegrationResult.h"

namespace tarn::dsp
{
void ResultExchange::publish (const IntegrationResult& result) noexcept
{
    // After slot 15 comes slot 0, so the oldest result is overwritten.
    const auto next = (newest + 1) % slots.size();
    auto& slot = slots[next];

    slot.integratedLoudness = result.integratedLoudness;
    slot.loudnessRange = result.loudnessRange;
    slot.minimumDurationReached = result.minimumDurationReached;
    slot.integrationTime = result.integrationTime;
    // Stored last, so that readers are sent only to a slot that has been filled.
    newest = next;
}

IntegrationResult ResultExchange::getLatest() const noexcept
{
    const auto& slot = slots[newest];
    return { slot.integratedLoudness, slot.loudnessRange, slot.minimumDurationReached, slot.integrationTime };
}
} // namespace tarn::dsp
