/*
 * Converts between Hz and two perceptual scales with closed formulas; each pair of functions
 * undoes one another, and no argument is clamped.
 */
#include "tarn/dsp/maths/PerceptualScales.h"

#include <cmath>

namespace tarn::dsp
{
namespace
{
constexpr float cornerHz = 1000.0f, hzPerLinearMel = 66.666664f, cornerMel = cornerHz / hzPerLinearMel;
constexpr float logStepPerMel = 0.06875178f; // ln (6.4) / 27

constexpr float highestBark = 27.3912f, barkKneeHz = 2268.8f, barkOffset = 89.7986f;
} // namespace

float melToHz (float mel) noexcept
{
    // 42 mel lies 27 above the corner, so it gives 1000 * 6.4 = 6400 Hz.
    return mel >= cornerMel ? cornerHz * std::exp ((mel - cornerMel) * logStepPerMel) : mel * hzPerLinearMel;
}

float hzToMel (float hz) noexcept
{
    return hz >= cornerHz ? std::log (hz / cornerHz) / logStepPerMel + cornerMel : hz / hzPerLinearMel;
}

float barkToHz (float bark) noexcept
{
    // The argument must stay below highestBark, where the divisor reaches 0.
    return (barkKneeHz * bark + barkOffset) / (highestBark - bark);
}

float hzToBark (float hz) noexcept
{
    return (highestBark * hz - barkOffset) / (hz + barkKneeHz);
}
} // namespace tarn::dsp
