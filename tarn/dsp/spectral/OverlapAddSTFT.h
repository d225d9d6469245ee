#pragma once

#include "tarn/dsp/spectral/OverlapAddSynthesiser.h"
#include "tarn/dsp/spectral/ShortTimeAnalyser.h"

#include <algorithm>

namespace tarn::dsp
{
/** Lets a frame processor change the spectra of overlapping Hann-windowed frames, and puts the result back together
    one frame later. The frame, hop and FFT sizes come from the spec.

    FrameProcessor has
    - `prepare (const ExtendedProcessSpec&)`, in whose spec maximumBlockSize is the frame length;
    - `processSpectrum (SpectrumBuffer&)`, called once a hop on the audio thread;
    - optionally `getNumOutputChannels()`, asked after its prepare. The channels beyond that number are only
      analysed, and stay in the block as they came.
*/
template <typename FrameProcessor>
class OverlapAddSTFT
{
public:
    /** Allocates. The first frame of output after it is silence. */
    void prepare (const ExtendedProcessSpec& spec)
    {
        analyser.prepare (spec);

        auto frameSpec = spec;
        frameSpec.maximumBlockSize = static_cast<juce::uint32> (analyser.getGeometry().blockSize);
        frameProcessor.prepare (frameSpec);

        std::size_t numOutputChannels = spec.numChannels;

        if constexpr (requires { frameProcessor.getNumOutputChannels(); })
            numOutputChannels =
                std::min (numOutputChannels, static_cast<std::size_t> (frameProcessor.getNumOutputChannels()));

        synthesiser.prepare (analyser, numOutputChannels);
    }

    /** Starts a new hop. Audio that is already on its way through stays. */
    void reset() noexcept { analyser.reset(); }

    /** Like reset, but drops that audio too. */
    void clear() noexcept
    {
        reset();
        analyser.clearInput();
        synthesiser.clear();
    }

    /** Audio thread. In place, for blocks of any length. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        analyser.process (
            block,
            [this] (const juce::dsp::AudioBlock<float>& segment, std::size_t offset)
            { synthesiser.read (segment, offset); },
            [this] (SpectrumBuffer& spectra)
            {
                frameProcessor.processSpectrum (spectra);
                synthesiser.addFrame (spectra);
            });
    }

    std::size_t getLatencyInSamples() const noexcept { return analyser.getGeometry().blockSize; }

    FrameProcessor frameProcessor;

private:
    ShortTimeAnalyser analyser;
    OverlapAddSynthesiser synthesiser;
};
} // namespace tarn::dsp
