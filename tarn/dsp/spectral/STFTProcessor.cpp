/*
 * Keeps the latest frame of input and a running overlap-add sum of output, and leads from one to
 * the other through a single buffer. That buffer holds in turn the windowed samples, their
 * spectrum and the inverse transform, so analyse, the owner's changes and synthesise must follow
 * one another once a hop. pushSample and popSample spread this over single samples, while pushHop
 * and popHop do it in one go.
 */
#include "tarn/dsp/spectral/STFTProcessor.h"

#include "lumio/Span.h"
#include "tarn/dsp/spectral/SpectrumProducts.h"

#include <algorithm>
#include <cmath>

namespace tarn::dsp
{
namespace
{
/** Ties go to the even neighbour. The result lies between 1 and the limit. */
std::size_t roundToLength (float samples, std::size_t limit) noexcept
{
    // Clamping before the conversion turns infinity into the limit; NaN fails the comparison and
    // gives 1. 2.5 becomes 2, and 3.5 becomes 4.
    return samples > 1.0f ? static_cast<std::size_t> (std::nearbyint (std::min (samples, static_cast<float> (limit))))
                          : 1;
}

/** Only a transform of no samples is shorter than the shortest frame, of one. It does nothing, and its spectrum of
    one bin still holds that frame at its start.
*/
std::size_t offsetFor (STFTProcessor::Alignment alignment, std::size_t fftSize, std::size_t frameLength) noexcept
{
    // A transform of 1024 and a frame of 512 leave 512 samples, so centre starts at 256 and end at
    // 512.
    const auto padding = fftSize > frameLength ? fftSize - frameLength : 0;

    switch (alignment)
    {
        case STFTProcessor::Alignment::centre: return padding / 2;
        case STFTProcessor::Alignment::end: return padding;
        default: return 0;
    }
}
} // namespace

STFTProcessor::STFTProcessor (std::size_t fftSize,
                              float frameFraction,
                              float hopFraction,
                              WindowType analysisType,
                              WindowType synthesisType,
                              Alignment alignment)
    : STFTProcessor (
        std::make_unique<RealFFT> (fftSize), frameFraction, hopFraction, analysisType, synthesisType, alignment)
{}

// The transform must not be null. Members initialise in the order of their declaration, so fft has
// to stay ahead of the lengths, and those ahead of the buffers.
STFTProcessor::STFTProcessor (std::unique_ptr<RealFFT> transform,
                              float frameFraction,
                              float hopFraction,
                              WindowType analysisType,
                              WindowType synthesisType,
                              Alignment alignment)
    : fft (std::move (transform)),
      frameLength (roundToLength (static_cast<float> (fft->getSize()) / frameFraction, fft->getSize())),
      hopSize (roundToLength (static_cast<float> (frameLength) * hopFraction, frameLength)),
      frameOffset (offsetFor (alignment, fft->getSize(), frameLength)),
      inputFrame (frameLength),
      outputFrame (frameLength),
      spectrum (fft->getNumBins())
{
    makeWindowVector (analysisWindow, frameLength, analysisType);
    makeWindowVector (synthesisWindow, frameLength, synthesisType);
    synthesisGain = normaliseSynthesisWindow (synthesisWindow, analysisWindow, hopSize);
}

void STFTProcessor::reset() noexcept
{
    inputCount = outputIndex = 0;
    inputFrame.fill (0.0f);
    outputFrame.fill (0.0f);
    spectrum.fill ({});
}

bool STFTProcessor::pushSample (float sample) noexcept
{
    inputFrame[inputCount++] = sample;

    if (inputCount < hopSize)
        return false;

    analyse();
    return true;
}

void STFTProcessor::pushHop (const float* samples) noexcept
{
    // Writes from the start whatever pushSample has stored there, so call it between whole hops.
    std::copy_n (samples, hopSize, inputFrame.begin());
    analyse();
}

float STFTProcessor::popSample() noexcept
{
    const auto sample = outputFrame[outputIndex++];

    if (outputIndex == hopSize)
    {
        // The hop just read goes first, so that the new frame begins at the next sample to be
        // read. popHop adds the frame before it reads, hence its shorter delay.
        dropOutputHop();
        synthesise();
        outputIndex = 0;
    }

    return sample;
}

void STFTProcessor::popHop (float* destination) noexcept
{
    synthesise();
    std::copy_n (outputFrame.begin(), hopSize, destination);
    dropOutputHop();
}

void STFTProcessor::applyGains (const float* gains) noexcept
{
    applyBinGains ({ gains, spectrum.size() }, spectrum);
}

void STFTProcessor::setBins (std::size_t from, std::size_t to, Complex value) noexcept
{
    for (auto bin = from; bin < std::min (to, spectrum.size()); ++bin)
        spectrum[bin] = value;
}

// With a frame of 6 and a hop of 2, the rotation turns g h c d e f into c d e f g h.
void STFTProcessor::analyse() noexcept
{
    // The new hop was written over the oldest one, at the start.
    std::rotate (inputFrame.begin(), inputFrame.begin() + hopSize, inputFrame.end());
    inputCount = 0;

    // What the last hop left in the buffer would otherwise stand in the padding around the frame.
    spectrum.fill ({});
    lumio::evaluate (lumio::Span (transformBuffer() + frameOffset, frameLength), inputFrame * analysisWindow);
    fft->forwardInPlace (transformBuffer());
}

void STFTProcessor::synthesise() noexcept
{
    // Overwrites the spectrum with samples, so a second call without a new analyse would transform
    // those.
    fft->inverseInPlace (transformBuffer());
    outputFrame += lumio::Span (transformBuffer() + frameOffset, frameLength) * synthesisWindow;
}

void STFTProcessor::dropOutputHop() noexcept
{
    // The ranges may overlap because the copy moves towards the start. It returns where the last
    // hop begins, which is then cleared for the next frame.
    std::fill (std::copy (outputFrame.begin() + hopSize, outputFrame.end(), outputFrame.begin()), outputFrame.end(),
               0.0f);
}

void accumulateMagnitude (const Complex* spectrum, float* destination, std::size_t count) noexcept
{
    // Phase is lost before the sum: bins of 1 and -1 add up to 2, not 0.
    for (std::size_t bin = 0; bin < count; ++bin)
        destination[bin] += std::abs (spectrum[bin]);
}

void accumulateMagnitudes (std::span<const Complex* const> spectra, float* destination, std::size_t count) noexcept
{
    for (const auto* spectrum : spectra)
        accumulateMagnitude (spectrum, destination, count);
}
} // namespace tarn::dsp
