/*
 * Computes window shapes sample by sample, and scales windows to a mean or for overlap-add.
 * makeWindow stores what windowValue returns, while fillWindow takes the shape without its square
 * root, scales Hamming, Blackman-Harris and flat-top, and takes the root last.
 * normaliseSynthesisWindow works on windows that already exist.
 */
#include "tarn/dsp/spectral/Windows.h"

#include "lumio/lumio.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <numeric>

namespace tarn::dsp
{
namespace
{
constexpr auto pi = std::numbers::pi_v<float>;

// Subtracting pi puts the trough at position 0. A length of 4 gives 0, 0.5, 1, 0.5, and the next
// period would start at 0 again.
float periodicHann (float position, std::size_t length) noexcept
{
    return 0.5f * std::cos (position * (2.0f * pi) / static_cast<float> (length) - pi) + 0.5f;
}

/** The sum of weights[k] * cos (2 pi k index / (length - 1)). A window of one sample is taken at its centre. */
float symmetricCosineSum (std::initializer_list<double> weights, std::size_t index, std::size_t length) noexcept
{
    // A length of 1 would divide by zero below. Index 1 of 3 is the centre, where the Hamming
    // weights give 0.54 + 0.46 = 1.
    if (length == 1)
        return symmetricCosineSum (weights, 1, 3);

    auto sum = 0.0;
    std::size_t multiple = 0;

    for (const auto weight : weights)
    {
        sum += weight * std::cos (static_cast<float> (multiple) * pi / static_cast<float> (length - 1));
        multiple += 2 * index;
    }

    return static_cast<float> (sum);
}

WindowType withoutSquareRoot (WindowType type) noexcept
{
    switch (type)
    {
        case WindowType::sqrtHann: return WindowType::hann;
        case WindowType::sqrtHamming: return WindowType::hamming;
        case WindowType::sqrtBlackmanHarris: return WindowType::blackmanHarris;
        default: return type;
    }
}
} // namespace

float windowValue (WindowType type, std::size_t index, std::size_t length) noexcept
{
    if (length == 0)
        return 0.0f;

    switch (type)
    {
        case WindowType::rectangular: return 1.0f;
        case WindowType::hann: return periodicHann (static_cast<float> (index), length);
        case WindowType::hannHalfSampleShifted:
            return periodicHann (static_cast<float> (static_cast<double> (index) + 0.5), length);
        case WindowType::hamming: return symmetricCosineSum ({ 0.54, -0.46 }, index, length);
        case WindowType::blackmanHarris:
            return symmetricCosineSum ({ 0.35875, -0.48829, 0.14128, -0.01168 }, index, length);
        case WindowType::flatTop: return symmetricCosineSum ({ 1.0, -1.93, 1.29, -0.388, 0.028 }, index, length);

        case WindowType::sqrtHann:
        case WindowType::sqrtHamming:
        // withoutSquareRoot returns a type outside this group, so the recursion is one level deep.
        case WindowType::sqrtBlackmanHarris: return std::sqrt (windowValue (withoutSquareRoot (type), index, length));

        case WindowType::oneSidedSpectrumWeights:
        {
            const auto numBins = length / 2 + 1;
            return index == 0 || index == numBins ? 1.0f : (index < numBins ? 2.0f : 0.0f);
        }
    }

    return 0.0f;
}

lumio::Vector<float> makeWindow (WindowType type, std::size_t length)
{
    lumio::Vector<float> window (length);

    for (std::size_t i = 0; i < length; ++i)
        window[i] = windowValue (type, i, length);

    return window;
}

lumio::Vector<float> makeHannWindow (std::size_t length)
{
    return makeWindow (WindowType::hann, length);
}

void fillWindow (float* values, std::size_t length, WindowType type) noexcept
{
    // An unknown type has to stop here, because windowValue would return 0 for it and the values
    // would be overwritten. The range test needs rectangular and flatTop to stay the first and
    // last enumerators.
    if (values == nullptr || length == 0 || type < WindowType::rectangular || type > WindowType::flatTop)
        return;

    const lumio::Span window (values, length);
    const auto shape = withoutSquareRoot (type);

    for (std::size_t i = 0; i < length; ++i)
        window[i] = windowValue (shape, i, length);

    // Scaling before the root is taken means that the squares of a sqrtHamming window, not its
    // values, have a mean of 1.
    if (shape == WindowType::hamming || shape == WindowType::blackmanHarris || shape == WindowType::flatTop)
        window *= static_cast<float> (length) / std::accumulate (window.begin(), window.end(), 0.0f);

    if (shape != type)
        for (auto& value : window)
            value = std::sqrt (value);
}

void makeWindowVector (lumio::Vector<float>& window, std::size_t length, WindowType type)
{
    window.resize (length);
    fillWindow (window.data(), length, type);
}

float normaliseSynthesisWindow (std::span<float> synthesis, std::span<const float> analysis, std::size_t hopSize)
{
    const lumio::Vector<float> product = lumio::Span (analysis) * lumio::Span (synthesis);

    if (hopSize == 0 || product.empty())
        return 1.0f;

    // For 1024 samples and a hop of 256 this is 3, so seven frames are added over 2560 samples,
    // and the middle one, from 768 on, has all its neighbours.
    const auto neighboursEachSide = std::max<std::size_t> (product.size() / hopSize, 1) - 1;
    lumio::Vector<float> overlapped (product.size() + 2 * neighboursEachSide * hopSize);

    for (std::size_t frame = 0; frame <= 2 * neighboursEachSide; ++frame)
        lumio::Span (overlapped).subspan (frame * hopSize) += product;

    const auto middle = lumio::Span (overlapped).subspan (neighboursEachSide * hopSize, product.size());
    // A sum that ranges from 1.4 to 1.6 has a level of 1.5, and the gain brings it to between
    // 0.933 and 1.067.
    const auto level = (lumio::min (middle) + lumio::max (middle)) / 2.0f;
    const auto gain = level != 0.0f ? 1.0f / level : 1.0f;

    lumio::Span<float> { synthesis } *= gain;
    return gain;
}
} // namespace tarn::dsp
