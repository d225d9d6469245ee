#pragma once

#include "tarn/dsp/buffers/MultiChannelBuffer.h"
#include "tarn/dsp/buffers/WholeSampleDelay.h"
#include "tarn/dsp/core/ExtendedProcessSpec.h"

#include <cstddef>
#include <vector>

namespace tarn::dsp
{
/** Raises the sample rate by a power of two, through a chain of linear-phase half-band filters.
    SampleType is float or juce::dsp::SIMDRegister<float>. Only prepare allocates. One thread at a time.
*/
template <typename SampleType>
class Resampler
{
public:
    using Block = juce::dsp::AudioBlock<SampleType>;
    using ConstBlock = juce::dsp::AudioBlock<const SampleType>;

    /** Doubles or halves the rate. Whatever goes beyond the channels or the length that it was built for is dropped. */
    class HalfBandStage
    {
    public:
        static constexpr std::size_t maximumDelay = 16;

        /** The transition widths are fractions of the higher rate, and the stop-band levels are negative. */
        HalfBandStage (std::size_t numChannels,
                       std::size_t maxOutputSamples,
                       float transitionWidthUp,
                       float stopBandDecibelsUp,
                       float transitionWidthDown,
                       float stopBandDecibelsDown);

        /** The result stays valid until the next call. */
        Block processUp (const ConstBlock& input) noexcept;

        /** Reads twice as many samples as the output has. */
        void processDown (const ConstBlock& input, const Block& output) noexcept;

        void reset() noexcept;

        /** Delays the output of processUp, by at most maximumDelay. Allocates. */
        void setDelay (std::size_t numSamples, const ExtendedProcessSpec&);

        /** Of processUp, in samples at its output rate. */
        float getLatencyInSamples() const noexcept;

    private:
        /** The latest input at the lower rate, in one piece, so that a filter can slide over a whole block. */
        class History
        {
        public:
            void prepare (std::size_t numChannels, std::size_t numPastSamples, std::size_t maximumBlockSize);
            void clear() noexcept { samples.clear(); }

            /** Appends `count` samples, `read (i)` each, and returns where the past samples before them begin. */
            template <typename Read>
            const SampleType* append (std::size_t channel, std::size_t count, Read&& read) noexcept;

        private:
            BasicMultiChannelBuffer<SampleType> samples;
            std::vector<std::size_t> lastCounts;
            std::size_t numPast = 0;
        };

        BasicMultiChannelBuffer<SampleType> buffer;
        std::vector<float> coefficientsUp, coefficientsDown;
        History stateUp, stateDownEven, stateDownOdd;
        WholeSampleDelay<SampleType> delay;
    };

    /** Takes the factor from ProcessSpecIds::resamplingFactor, without its sign and rounded down to a power of two.
        Returns the spec of the output. Like a factor of 1, one that would make blocks longer than 2^22 samples builds
        no stage.
    */
    ExtendedProcessSpec prepare (ExtendedProcessSpec);

    void reset() noexcept;

    /** The result stays valid until the next call, and is the input itself if there is nothing to do. */
    Block processUp (const Block& input) noexcept;

    /** At the input rate. Up to a factor of 16, prepare pads it to a whole number. */
    float getLatencyInSamples() const noexcept;

private:
    void compensateFractionalLatency (const ExtendedProcessSpec& outputSpec);

    std::vector<HalfBandStage> stages;
};

extern template class Resampler<float>;
extern template class Resampler<juce::dsp::SIMDRegister<float>>;
} // namespace tarn::dsp
