#pragma once

#include "tarn/dsp/core/ExtendedProcessSpec.h"

namespace processor
{
/** The widths of the host's buses, and where their down-mixes are among a stage's channels. */
struct ChannelLayout
{
    static constexpr int absent = -1;

    static ChannelLayout readFrom (const tarn::dsp::ExtendedProcessSpec& spec);
    void writeTo (tarn::dsp::ExtendedProcessSpec& spec) const;

    std::size_t numMain = 0, numSide = 0;
    int monoMainIndex = absent, monoSideIndex = absent;
};
} // namespace processor
