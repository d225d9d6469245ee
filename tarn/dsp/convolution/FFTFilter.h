#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/spectral/RealFFT.h"

#include <span>

namespace tarn::dsp
{
/** Filters blocks with a response that is given as a spectrum, by overlap-add and without latency.
    With an FFT size of N, the response has N/2 + 1 bins and stands for at most N/2 + 2 taps.
*/
class FFTFilter
{
public:
    /** Allocates and clears the filter's tail, unless it is already prepared for all this. N is at least 4. */
    void prepare (double sampleRate, std::size_t maxBlockSize, std::size_t numChannels, std::size_t fftSize);

    /** Audio thread. In place. Does nothing if the response has too few bins. */
    void process (const juce::dsp::AudioBlock<float>&, std::span<const Complex> response) noexcept;

    /** Takes over the tail of a filter of the same FFT size. Allocates only if their channel counts differ. */
    void copyStateFrom (const FFTFilter& other) { overlap.copyFrom (other.overlap); }

private:
    void processChunk (const juce::dsp::AudioBlock<float>&, std::span<const Complex> response) noexcept;

    BufferedRealFFT fft { 0 };
    lumio::Vector<Complex> spectrum;
    CircularAudioBuffer overlap;
    double preparedSampleRate = 0.0;
    std::size_t preparedBlockSize = 0;
};
} // namespace tarn::dsp
