#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/spectral/ShortTimeAnalyser.h"

namespace tarn::dsp
{
/** The synthesis half of a short-time Fourier transform: turns a ShortTimeAnalyser's spectra back into a stream.
    Only prepare allocates.
*/
class OverlapAddSynthesiser
{
public:
    /** Matches a prepared analyser, for the first numChannels of its channels. */
    void prepare (const ShortTimeAnalyser&, std::size_t numChannels, WindowType = WindowType::hann);

    /** Drops the frames added so far. */
    void clear() noexcept { output.clear(); }

    /** Overwrites a stretch of the current hop with finished output. */
    void read (const juce::dsp::AudioBlock<float>& segment, std::size_t offsetInHop) noexcept
    {
        output.peek (segment, offsetInHop);
    }

    /** Moves on to the next hop, where this frame begins. Uses the spectra up. */
    void addFrame (SpectrumBuffer&) noexcept;

private:
    FrameGeometry geometry;
    CircularAudioBuffer output;
    lumio::Vector<float> window;
    BufferedRealFFT fft { 0 };
};
} // namespace tarn::dsp
