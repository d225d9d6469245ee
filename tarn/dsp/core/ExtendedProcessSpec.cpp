/*
 * Derives the sizes of short-time processing from whichever named values are set. A frame given in
 * samples goes before one in seconds, and without either the frame follows from the hop. Frame and
 * hop can each be computed from the other, and results pass through toSize, which bounds them.
 */
#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
namespace
{
// Small enough for an int, so the casts from double stay in range.
constexpr double largestSize = 1 << 30;

/** Truncates. A length that is negative or not a number counts as 0. */
std::size_t toSize (double samples) noexcept
{
    return samples > 0.0 ? static_cast<std::size_t> (std::min (samples, largestSize)) : 0;
}

/** Nearest on a logarithmic scale: 2800 gives 2048, and 3000 gives 4096. */
int nearestPowerOfTwo (double samples) noexcept
{
    return static_cast<int> (toSize (std::exp2 (std::round (std::log2 (samples)))));
}
} // namespace

void ExtendedProcessSpec::setSTFTParameters (float blockLengthInSeconds, float hopFactor, int zeroPaddingFactor)
{
    // The result is fixed at the current sample rate: 0.02 s at 48000 Hz is 960 samples, which
    // gives 1024.
    set (ProcessSpecIds::blockSize, nearestPowerOfTwo (blockLengthInSeconds * sampleRate));
    set (ProcessSpecIds::zeroPaddingFactor, zeroPaddingFactor);
    set (ProcessSpecIds::hopFactor, hopFactor);
}

std::size_t ExtendedProcessSpec::getBlockSize() const
{
    if (contains (ProcessSpecIds::blockSize))
        return toSize (get (ProcessSpecIds::blockSize));

    if (contains (ProcessSpecIds::blockLengthInSeconds))
        return toSize (getValueOr (ProcessSpecIds::blockLengthInSeconds, 0.0) * sampleRate);

    // A hop of 512 and a factor of 0.25 give 2048. Without a factor, the frame equals the hop.
    return toSize (static_cast<float> (getHopSize()) / getValueOr (ProcessSpecIds::hopFactor, 1.0f));
}

std::size_t ExtendedProcessSpec::getHopSize() const
{
    // Asking for the frame only if one is given keeps the two functions from calling each other
    // endlessly.
    if (contains (ProcessSpecIds::blockSize) || contains (ProcessSpecIds::blockLengthInSeconds))
        return toSize (getValueOr (ProcessSpecIds::hopFactor, 0.0) * static_cast<double> (getBlockSize()));

    return toSize (getValueOr (ProcessSpecIds::hopLengthInSeconds, 0.0) * sampleRate);
}

int ExtendedProcessSpec::getFFTSize() const
{
    if (contains (ProcessSpecIds::fftSize))
        return get (ProcessSpecIds::fftSize);

    const auto padding = getValueOr (ProcessSpecIds::zeroPaddingFactor, 1.0);
    // A frame of 1000 with a padding factor of 2 gives 2048.
    return nearestPowerOfTwo (padding * static_cast<double> (getBlockSize()));
}

std::size_t ExtendedProcessSpec::getNumScalarChannels() const
{
    return toSize (getValueOr<double> (ProcessSpecIds::scalarNumChannels, numChannels));
}

ExtendedProcessSpec ExtendedProcessSpec::withResamplingFactor (int factor) const
{
    auto copy = *this;
    copy.set (ProcessSpecIds::resamplingFactor, factor);
    return copy;
}

const juce::var* ExtendedProcessSpec::find (std::string_view id) const
{
    // JUCE asserts that an Identifier isn't made from an empty string, so an empty name is looked
    // up as the null Identifier.
    if (id.empty())
        return namedValues.getVarPointer (juce::Identifier());

    return namedValues.getVarPointer (juce::String::fromUTF8 (id.data(), static_cast<int> (id.size())));
}
} // namespace tarn::dsp
