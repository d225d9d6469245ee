#pragma once

#include "tarn/dsp/loudness/LoudnessAlgorithms.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace tarn::dsp
{
struct IntegrationResult
{
    float integratedLoudness = silentLevel; ///< LUFS
    float loudnessRange = -70.0f;           ///< LU
    bool minimumDurationReached = false;    ///< After a minute, when the range begins to mean something.
    float integrationTime = 0.0f;           ///< Seconds

    bool operator== (const IntegrationResult&) const = default;
};

/** Hands the newest result from one writer to any number of readers, without locks. */
class ResultExchange
{
public:
    void publish (const IntegrationResult&) noexcept;

    /** Whole, unless the reader is held up for as long as it takes to publish into all the slots. */
    IntegrationResult getLatest() const noexcept;

private:
    struct Slot
    {
        std::atomic<float> integratedLoudness { silentLevel }, loudnessRange { silentLevel }, integrationTime { 0.0f };
        std::atomic<bool> minimumDurationReached { false };
    };

    std::array<Slot, 16> slots;
    std::atomic<std::size_t> newest { 0 };
};
} // namespace tarn::dsp
