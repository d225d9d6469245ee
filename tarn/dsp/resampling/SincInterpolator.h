#pragma once

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <cstddef>
#include <vector>

namespace tarn::dsp
{
/** Raises the sample rate by a whole factor, as true-peak meters commonly do: a sinc cut off at the Nyquist frequency
    of the input, under a Kaiser window of beta 5 that reaches 10 input samples to each side. The input samples pass
    unchanged, and each point between two of them is weighed from its 20 neighbours.

    SampleType is float or juce::dsp::SIMDRegister<float>. Only prepare allocates. One thread at a time.
*/
template <typename SampleType>
class SincInterpolator
{
public:
    using Block = juce::dsp::AudioBlock<SampleType>;

    /** The latency, in samples at the input rate. */
    static constexpr std::size_t halfLength = 10;

    /** Allocates. A factor of 0 or 1 passes the input through, without latency. */
    void prepare (std::size_t factor, std::size_t numChannels, std::size_t maximumBlockSize);

    void reset() noexcept { history.clear(); }

    /** Returns factor times as many samples as the input has, or the input itself at factor 1. Whatever goes beyond
        the prepared channels or length is dropped. The result stays valid until the next call.
    */
    Block process (const Block& input) noexcept;

    std::size_t getLatencyInSamples() const noexcept { return factor > 1 ? halfLength : 0; }

private:
    static constexpr std::size_t numNeighbours = 2 * halfLength;

    BasicMultiChannelBuffer<SampleType> history, output;

    // numNeighbours for each point between two samples, weighing the oldest first.
    std::vector<float> taps;
    std::size_t factor = 1, maximumInput = 0;
};

extern template class SincInterpolator<float>;
extern template class SincInterpolator<juce::dsp::SIMDRegister<float>>;
} // namespace tarn::dsp
