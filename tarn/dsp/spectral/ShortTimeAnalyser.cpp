#include "tarn/dsp/spectral/ShortTimeAnalyser.h"

namespace tarn::dsp
{
void ShortTimeAnalyser::prepare (const ExtendedProcessSpec& spec, WindowType windowType)
{
    hops.prepare (0); // Should an allocation fail, this keeps process away from buffers of mixed sizes.

    geometry = FrameGeometry (spec);
    input.prepare (spec.numChannels, geometry.blockSize);
    window = makeWindow (windowType, geometry.blockSize);
    fft.setSize (geometry.fftSize);
    spectra.prepare (spec.numChannels, fft.getNumBins());
    hops.prepare (geometry.hopSize);
}

void ShortTimeAnalyser::reset() noexcept
{
    hops.reset();
    spectra.clear();
}

void ShortTimeAnalyser::transformLatestFrame() noexcept
{
    // Nothing ever writes to the padding around the frame, so it stays zero.
    const auto frame = lumio::Span (fft.buffer).subspan (geometry.getFrameOffset());

    for (std::size_t channel = 0; channel < spectra.getNumChannels(); ++channel)
    {
        input.visitChannel (channel, 0, geometry.getNumTransformedSamples(),
                            [&] (lumio::Span<float> run, std::size_t start)
                            { lumio::evaluate (frame.subspan (start), run * lumio::Span (window).subspan (start)); });

        fft.forward (fft.buffer.data(), spectra.getChannel (channel).data());
    }
}
} // namespace tarn::dsp
