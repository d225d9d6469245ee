/*
 * Small stateless helpers for number ranges, ramps and copies between buffers. Those that take raw
 * pointers rely on the caller for the sizes.
 */
#include "tarn/dsp/maths/ArrayUtilities.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace tarn::dsp
{
int powerOfTwoExponent (int value) noexcept
{
    // The bits of 8 give 3 and those of 12 give 2. Zero is handled apart, because countr_zero
    // would return the full width of the type.
    return value != 0 ? std::countr_zero (static_cast<unsigned> (value)) : 0;
}

bool isWithinTolerance (float a, float b, float tolerance) noexcept
{
    return std::abs (a - b) < tolerance;
}

float normalisedPosition (float x, float low, float high) noexcept
{
    // low and high must differ, but may be in descending order: 5 between 6 and 2 gives -1 / -4 =
    // 0.25.
    return std::clamp ((x - low) / (high - low), 0.0f, 1.0f);
}

float normalisedPosition (float x, std::pair<float, float> range) noexcept
{
    return normalisedPosition (x, range.first, range.second);
}

std::size_t nearestIndex (float x, std::span<const float> values) noexcept
{
    const auto isNearer = [x] (float a, float b) { return std::abs (a - x) < std::abs (b - x); };
    return static_cast<std::size_t> (std::min_element (values.begin(), values.end(), isNearer) - values.begin());
}

void elementwiseMinimum (const float* a, const float* b, float* destination, std::size_t count) noexcept
{
    // The destination may be a or b itself.
    std::transform (a, a + count, b, destination, [] (float x, float y) { return std::min (x, y); });
}

void fillLinearRamp (std::span<float> values, std::pair<float, float> range, bool includeEnd) noexcept
{
    // Five values from 0 to 1 step by 0.25 with the end and by 0.2 without it. A single value
    // counts as one step, which avoids a division by zero and yields the start of the range.
    const auto numSteps = includeEnd && values.size() > 1 ? values.size() - 1 : values.size();
    const auto slope = (range.second - range.first) / static_cast<float> (numSteps);

    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = range.first + static_cast<float> (i) * slope;
}

void fillLinearRamp (std::size_t count, float* values, std::pair<float, float> range) noexcept
{
    fillLinearRamp ({ values, count }, range, true);
}

lumio::Vector<std::complex<float>> makeUnitySpectrum (std::size_t numBins)
{
    return lumio::Vector<std::complex<float>> (numBins, 1.0f);
}

void copyValues (std::span<const float> source, lumio::Vector<float>& destination)
{
    destination.assign (source.begin(), source.end());
}

void copyFromLanes (const juce::dsp::SIMDRegister<float>* groups, std::span<float> destination) noexcept
{
    constexpr auto numLanes = juce::dsp::SIMDRegister<float>::size();

    // Six elements read all of group 0 and lanes 0 and 1 of group 1, so the groups must cover the
    // size rounded up to whole registers.
    for (std::size_t i = 0; i < destination.size(); ++i)
        destination[i] = groups[i / numLanes].get (i % numLanes);
}
} // namespace tarn::dsp
