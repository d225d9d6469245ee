#pragma once

#include "tarn/dsp/buffers/CircularAudioBuffer.h"
#include "tarn/dsp/buffers/HopCounter.h"
#include "tarn/dsp/spectral/RealFFT.h"

#include <readerwriterqueue/readerwriterqueue.h>

#include <memory>
#include <vector>

namespace tarn::dsp
{
/** Convolves with an impulse response of any length, without latency, by uniformly partitioned overlap-save.

    One loader thread may call loadImpulseResponse while the audio thread calls process; the new response is faded in
    with equal power. Everything else needs both of them to be stopped.
*/
class PartitionedConvolution
{
public:
    /** One row of samples for each output channel. Whatever is missing counts as silence. */
    using ImpulseResponse = std::vector<std::vector<float>>;

    enum class InputMode
    {
        onePerOutput = -1,
        unchanged = 0, ///< As many input channels as were prepared before.
        single = 1     ///< One input channel feeds every output.
    };

    /** Lengths are in samples. A response is cut to maxIRLength, rounded up to whole partitions. Until there is one,
        the output is silence. Allocates, and may throw; until a prepare has succeeded, process leaves the audio alone.
    */
    void prepare (std::size_t numChannels,
                  InputMode,
                  std::size_t maxIRLength,
                  std::size_t partitionSize,
                  const ImpulseResponse& initialIR,
                  std::size_t crossfadeLength);

    /** With 0 or 1, responses switch at once. A new length skips the rest of a running crossfade. */
    void setCrossfadeLength (std::size_t samples);

    /** Loader thread. Returns false, and drops the response, if the audio thread has three others yet to collect. */
    bool loadImpulseResponse (const ImpulseResponse&);

    void setImpulseResponseDirectly (const ImpulseResponse&);

    /** Audio thread. The blocks may be the same. Loaded responses are collected only if allowUpdate is set; of those
        that arrive during a crossfade, the newest follows it. Outputs that lack an input channel are left alone.
    */
    void process (const juce::dsp::AudioBlock<const float>& input,
                  const juce::dsp::AudioBlock<float>& output,
                  bool allowUpdate = true) noexcept;

private:
    /** For each output channel, the Perm spectra of a response's partitions, as the channels of a buffer. */
    using IRSet = std::vector<MultiChannelBuffer>;

    struct Engine
    {
        std::unique_ptr<IRSet> irSpectra;

        /** What all partitions but the first add to the current period. It depends on past periods alone. */
        MultiChannelBuffer tail;
        bool tailValid = false;
    };

    static constexpr std::size_t toAudioCapacity = 3, toLoaderCapacity = 12, setsKeptForReuse = 3;

    void buildRamps();
    std::unique_ptr<IRSet> buildSet (const ImpulseResponse&, std::unique_ptr<IRSet> recycled);

    // The rest run on the audio thread.
    void collectLoadedSets() noexcept;
    void retire (std::unique_ptr<IRSet>) noexcept;
    void load (Engine&, std::unique_ptr<IRSet>) noexcept;
    void switchTo (std::unique_ptr<IRSet>) noexcept;
    void finishCrossfade() noexcept;

    void transformInput (const juce::dsp::AudioBlock<const float>& segment) noexcept;
    const float* inputSpectrum (std::size_t outputChannel, std::size_t periodsAgo) const noexcept;
    void convolve (Engine&, MultiChannelBuffer& output, std::size_t length, std::size_t offsetInPeriod) noexcept;
    void sumPartitions (const IRSet&, std::size_t channel, std::size_t first, std::size_t end, float* samples) noexcept;
    void applyCrossfade (std::size_t length) noexcept;

    std::size_t numInputChannels = 0, numOutputChannels = 0, partitionSize = 0, maxPartitions = 0;

    HopCounter periods;
    CircularAudioBuffer inputBuffer;
    BufferedRealFFT audioFFT { 0 }, loaderFFT { 0 };
    lumio::Vector<float> accumulator;

    /** For each input channel, a ring of the spectra of the last two partitions of input, one for each period. */
    std::vector<MultiChannelBuffer> inputSpectra;
    std::size_t currentSlot = 0;

    Engine current, incoming;
    std::unique_ptr<IRSet> pending;
    MultiChannelBuffer outputA, outputB;

    std::size_t crossfadeLength = 0, crossfadeRemaining = 0;
    lumio::Vector<float> fadeOut, fadeIn;

    moodycamel::ReaderWriterQueue<std::unique_ptr<IRSet>> toAudio { toAudioCapacity }, toLoader { toLoaderCapacity };
};
} // namespace tarn::dsp
