/*
 * Convolves each channel by overlap-add: a chunk is transformed, multiplied by the response,
 * transformed back and summed into a ring, whose finished samples replace the chunk while the tail
 * waits for later ones.
 */
#include "tarn/dsp/convolution/FFTFilter.h"

#include "tarn/dsp/spectral/SpectrumProducts.h"

#include <algorithm>

namespace tarn::dsp
{
void FFTFilter::prepare (double sampleRate, std::size_t maxBlockSize, std::size_t numChannels, std::size_t fftSize)
{
    if (sampleRate == preparedSampleRate && maxBlockSize <= preparedBlockSize && numChannels == overlap.getNumChannels()
        && fftSize == fft.getSize())
        return;

    fft.setSize (fftSize);
    spectrum.assign (fft.getNumBins(), {});
    overlap.prepare (numChannels, fftSize);
    preparedSampleRate = sampleRate;
    preparedBlockSize = maxBlockSize;
}

void FFTFilter::process (const juce::dsp::AudioBlock<float>& block, std::span<const Complex> response) noexcept
{
    // An FFT size of 2 would make the chunks 0 long, and the loop below endless.
    if (fft.getSize() < 4 || response.size() < spectrum.size())
        return;

    // An FFT size of 1024 gives chunks of 511, which leaves room for an impulse response of 514
    // samples before the result wraps round.
    const auto chunkSize = fft.getSize() / 2 - 1;

    for (std::size_t start = 0; start < block.getNumSamples(); start += chunkSize)
        processChunk (block.getSubBlock (start, std::min (chunkSize, block.getNumSamples() - start)), response);
}

void FFTFilter::processChunk (const juce::dsp::AudioBlock<float>& chunk, std::span<const Complex> response) noexcept
{
    for (std::size_t channel = 0; channel < std::min (chunk.getNumChannels(), overlap.getNumChannels()); ++channel)
    {
        const auto padding = std::copy_n (chunk.getChannelPointer (channel), chunk.getNumSamples(), fft.buffer.begin());
        std::fill (padding, fft.buffer.end(), 0.0f);

        fft.forward (fft.buffer.data(), spectrum.data());
        multiply (spectrum, response, spectrum);
        fft.inverse (spectrum.data(), fft.buffer.data());

        overlap.visitChannel (channel, 0, fft.getSize(),
                              [this] (lumio::Span<float> run, std::size_t start)
                              { run += lumio::Span (fft.buffer).subspan (start); });
    }

    // Only after the last channel, since all share one write position. pushZeros clears what was
    // read and moves on to the tail.
    overlap.peek (chunk, 0);
    overlap.pushZeros (chunk.getNumSamples());
}
} // namespace tarn::dsp
