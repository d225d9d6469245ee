#pragma once

#include <algorithm>
#include <cmath>

namespace shared
{
/** The lowest level that the ducker tells from silence, in dB. */
inline constexpr float levelFloor = -100.0f;

inline float bandPowerToDecibels (float power) noexcept
{
    return power > 0.0f ? std::max (levelFloor, 10.0f * std::log10 (power)) : levelFloor;
}
} // namespace shared
