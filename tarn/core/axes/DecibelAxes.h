#pragma once

#include "tarn/core/axes/Axis.h"

namespace tarn
{
/** -60 to 0 dB, inverted, so that 0 dB lies at the top of a plot. */
const Axis& levelAxis();

/** 0 to 24 dB of gain reduction. */
const Axis& reductionAxis();

/** -60 to +25 dB. */
const Axis& outputMeterAxis();
} // namespace tarn
