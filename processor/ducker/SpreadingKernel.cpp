/*
 * Blurs a row of band values with a window whose taps add up to 1. setResolution() derives the
 * window's length from the number of groups, and until it has been called process() leaves the
 * values as they are.
 */
#include "processor/ducker/SpreadingKernel.h"

#include "tarn/dsp/spectral/Windows.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace processor
{
using shared::numBands;

void SpreadingKernel::setResolution (int numGroups) noexcept
{
    constexpr auto bands = static_cast<float> (numBands);
    const auto groups = std::clamp (static_cast<float> (numGroups), 1.0f, bands);

    // The length falls with the logarithm of the group count: if there were 64 bands, 8 groups
    // would give (1 - 0.5) * 64 = 32 taps.
    length = static_cast<std::size_t> (std::lrint ((1.0f - std::log (groups) / std::log (bands)) * bands));
    tarn::dsp::fillWindow (taps.data(), length, tarn::dsp::WindowType::hannHalfSampleShifted);

    const auto sum = std::accumulate (taps.begin(), taps.begin() + length, 0.0f);

    // Without this the blur would change the overall gain. As it is, a row of equal values comes
    // out unchanged.
    for (std::size_t i = 0; i < length; ++i)
        taps[i] /= sum;
}

void SpreadingKernel::process (shared::BandArray& values) const noexcept
{
    if (length < 2)
        return;

    const auto half = length / 2;
    std::array<float, 2 * numBands> mirrored;

    // The edge value itself is not repeated: with a half of 2, a row a b c begins as c b a b c. A
    // half is at most numBands / 2, so the array has room for both margins.
    auto next = std::reverse_copy (values.begin() + 1, values.begin() + 1 + half, mirrored.begin());
    next = std::copy (values.begin(), values.end(), next);
    std::reverse_copy (values.end() - 1 - half, values.end() - 1, next);

    values.fill (0.0f);

    for (std::size_t tap = 0; tap < length; ++tap)
        for (std::size_t band = 0; band < numBands; ++band)
            values[band] += mirrored[band + tap] * taps[tap];
}
} // namespace processor
