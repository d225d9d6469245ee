#pragma once

#include "shared/Bands.h"

#include <array>
#include <span>

namespace shared
{
/** One analysis frame on its way from the ducker to the editor. All values are in dB; the default is a silent frame. */
struct StreamData
{
    static constexpr float silence = -60.0f;

    /** On the stream a frame is its members in order, without padding. */
    static constexpr std::size_t numValues = 2 + 3 * numBands;
    using Packet = std::array<float, numValues>;

    static constexpr BandArray silentBands = []
    {
        BandArray bands;
        bands.fill (silence);
        return bands;
    }();

    /** From linear amplitudes and band powers. No value ends up below levelFloor. */
    static StreamData fromMeasurements (float outputAmplitude,
                                        float reductionRatio,
                                        const BandArray& inputPowers,
                                        const BandArray& sidechainPowers,
                                        const BandArray& outputPowers) noexcept;

    /** A packet that is too short gives the silent frame. */
    static StreamData fromPacket (std::span<const float> packet) noexcept;

    Packet toPacket() const noexcept;

    float outputLevel = silence;

    /** Input level over output level: 0 means none, and positive means lowered. */
    float gainReduction = 0.0f;

    BandArray inputBands = silentBands;
    BandArray sidechainBands = silentBands;
    BandArray outputBands = silentBands;
};
} // namespace shared
