#pragma once

#include "vexa/core/audio/AudioBusChannelSet.h"

#include <cstdint>

namespace vexa
{
/** What the host has prepared the processor for. */
struct ProcessingSetup
{
    double sampleRate = 0.0;            // in hertz
    std::uint64_t maximumBlockSize = 0; // in samples
    DynamicAudioBusChannelSet mainInputChannels {}, sideChainChannels {}, outputChannels {};
    bool nonRealtime = false;
};
} // namespace vexa
