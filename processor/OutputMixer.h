#pragma once

#include "tarn/dsp/mixing/MultiTapMixer.h"

namespace processor
{
/** Chooses between the ducked signal and two taps. */
using OutputMixer = tarn::dsp::MultiTapMixer<2, 8192>;

inline constexpr std::size_t sidechainTapIndex = 0, dryTapIndex = 1;
} // namespace processor
