/*
 * Turns linear measurements into a frame in dB, and copies frames to and from a flat packet of 281
 * floats. toPacket and fromPacket have to keep the same order: the two levels, then the input,
 * sidechain and output bands.
 */
#include "shared/StreamData.h"

#include "shared/BandLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>

namespace shared
{
StreamData StreamData::fromMeasurements (float outputAmplitude,
                                         float reductionRatio,
                                         const BandArray& inputPowers,
                                         const BandArray& sidechainPowers,
                                         const BandArray& outputPowers) noexcept
{
    StreamData frame;
    frame.outputLevel = juce::Decibels::gainToDecibels (outputAmplitude, levelFloor);
    // Amplitude ratios use 20 log10 and the band powers below 10 log10: a ratio of 2 and a power
    // of 4 both give 6.02 dB.
    frame.gainReduction = juce::Decibels::gainToDecibels (reductionRatio, levelFloor);
    std::ranges::transform (inputPowers, frame.inputBands.begin(), bandPowerToDecibels);
    std::ranges::transform (sidechainPowers, frame.sidechainBands.begin(), bandPowerToDecibels);
    std::ranges::transform (outputPowers, frame.outputBands.begin(), bandPowerToDecibels);
    return frame;
}

StreamData StreamData::fromPacket (std::span<const float> packet) noexcept
{
    StreamData frame;

    // A longer packet is accepted, and its extra values are ignored.
    if (packet.size() < numValues)
        return frame;

    auto next = packet.begin();
    frame.outputLevel = *next++;
    frame.gainReduction = *next++;

    // copy_n returns the position after what it read, so the three arrays start at values 2, 95
    // and 188.
    for (auto* bands : { &frame.inputBands, &frame.sidechainBands, &frame.outputBands })
        next = std::ranges::copy_n (next, numBands, bands->begin()).in;

    return frame;
}

StreamData::Packet StreamData::toPacket() const noexcept
{
    Packet packet;
    auto next = packet.begin();
    *next++ = outputLevel;
    *next++ = gainReduction;

    for (const auto* bands : { &inputBands, &sidechainBands, &outputBands })
        next = std::copy (bands->begin(), bands->end(), next);

    return packet;
}
} // namespace shared
