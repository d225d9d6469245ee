#pragma once

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <complex>

namespace tarn::dsp
{
/** One half spectrum for each channel, from DC to Nyquist. Each starts on a 32-byte boundary. */
class SpectrumBuffer : private BasicMultiChannelBuffer<std::complex<float>>
{
public:
    /** Allocates, and sets every bin to 0. */
    void prepare (std::size_t numChannels, std::size_t numBins)
    {
        BasicMultiChannelBuffer::prepare (numChannels, numBins);
    }

    using BasicMultiChannelBuffer::clear;
    using BasicMultiChannelBuffer::getChannel;
    using BasicMultiChannelBuffer::getNumChannels;

    std::size_t getNumBins() const noexcept { return getNumSamples(); }
};
} // namespace tarn::dsp
