/*
 * Weighs each inverse-transformed frame with the synthesis window and adds it to a ring one block
 * long. Once a frame is in, the oldest hop of the ring has received its last share and can be
 * read. The owner must read that hop before the next addFrame drops it.
 */
#include "tarn/dsp/spectral/OverlapAddSynthesiser.h"

#include <algorithm>

namespace tarn::dsp
{
void OverlapAddSynthesiser::prepare (const ShortTimeAnalyser& analyser, std::size_t numChannels, WindowType windowType)
{
    geometry = analyser.getGeometry();
    output.prepare (numChannels, geometry.blockSize);
    fft.setSize (geometry.fftSize);

    window = makeWindow (windowType, geometry.blockSize);
    normaliseSynthesisWindow (window, analyser.getWindow(), geometry.hopSize);

    // The inverse transform's scaling rides on the window, which saves a pass over the whole padded frame.
    window /= static_cast<float> (geometry.fftSize);
}

void OverlapAddSynthesiser::addFrame (SpectrumBuffer& spectra) noexcept
{
    const auto frame = lumio::Span (fft.buffer).subspan (geometry.getFrameOffset());

    // Drops the hop that has been read and opens a silent one at the end, once for all channels.
    output.pushZeros (geometry.hopSize);

    for (std::size_t channel = 0; channel < std::min (output.getNumChannels(), spectra.getNumChannels()); ++channel)
    {
        fft.inverseUnscaled (spectra.getChannel (channel).data(), fft.buffer.data());

        output.visitChannel (channel, 0, geometry.getNumTransformedSamples(),
                             [&] (lumio::Span<float> run, std::size_t start)
                             { run += frame.subspan (start) * lumio::Span (window).subspan (start); });
    }
}
} // namespace tarn::dsp
