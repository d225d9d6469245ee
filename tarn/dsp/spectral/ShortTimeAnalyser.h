#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/buffers/HopCounter.h"
#include "tarn/dsp/spectral/FrameGeometry.h"
#include "tarn/dsp/spectral/RealFFT.h"
#include "tarn/dsp/spectral/SpectrumBuffer.h"
#include "tarn/dsp/spectral/Windows.h"

namespace tarn::dsp
{
/** The analysis half of a short-time Fourier transform: at the end of every hop, the unscaled spectra of the latest
    frame of each channel, windowed and zero-padded. Only prepare allocates.
*/
class ShortTimeAnalyser
{
public:
    /** Takes the channel count, and the frame, hop and FFT sizes, from the spec. */
    void prepare (const ExtendedProcessSpec&, WindowType = WindowType::hann);

    /** Starts a new hop and clears the spectra. The past input stays. */
    void reset() noexcept;

    /** Forgets the past input. */
    void clearInput() noexcept { input.clear(); }

    /** Calls `onFrame (SpectrumBuffer&)` for each hop that ends within the block. */
    template <typename Sample, typename OnFrame>
    void process (const juce::dsp::AudioBlock<Sample>& block, OnFrame&& onFrame)
    {
        process (
            block, [] (const auto&, std::size_t) {}, onFrame);
    }

    /** Also calls `onSegment (segment, size_t offsetInHop)` for each stretch of the block, once it has been taken in
        and before the frame that it may complete.
    */
    template <typename Sample, typename OnSegment, typename OnFrame>
    void process (const juce::dsp::AudioBlock<Sample>& block, OnSegment&& onSegment, OnFrame&& onFrame)
    {
        hops.split (block,
                    [&] (const auto& segment, std::size_t offsetInHop, bool endsHop)
                    {
                        input.push (segment);
                        onSegment (segment, offsetInHop);

                        if (endsHop)
                        {
                            transformLatestFrame();
                            onFrame (spectra);
                        }
                    });
    }

    const FrameGeometry& getGeometry() const noexcept { return geometry; }
    const lumio::Vector<float>& getWindow() const noexcept { return window; }

private:
    void transformLatestFrame() noexcept;

    FrameGeometry geometry;
    HopCounter hops;
    CircularAudioBuffer input;
    lumio::Vector<float> window;
    BufferedRealFFT fft { 0 };
    SpectrumBuffer spectra;
};
} // namespace tarn::dsp
