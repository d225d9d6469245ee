#pragma once

#include "tarn/dsp/buffers/FrameCollector.h"
#include "tarn/dsp/buffers/FrameOverlapAdder.h"
#include "tarn/dsp/buffers/WholeSampleDelay.h"
#include "tarn/dsp/resampling/Resampler.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace tarn::dsp
{
/** Keeps the peaks between the samples at or below a threshold.

    It measures overlapping frames of 32 samples at 176.4 kHz or more, turns down those of the delayed signal that are
    too high, and adds the frames together again. Each channel, and each lane, is limited on its own.
    SampleType is float or juce::dsp::SIMDRegister<float>.
*/
template <typename SampleType>
class TruePeakLimiter
{
public:
    /** Called on the audio thread. The peaks are linear, one for each scalar channel, and measured before limiting;
        the clamped ones are at most the threshold.
    */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** All the clamped peaks of a frame are above -1 dBFS. */
        virtual void truePeakOverload (const std::vector<float>& /*peaks*/, const std::vector<float>& /*clamped*/) {}

        /** Once every 8 samples. */
        virtual void truePeaksMeasured (const std::vector<float>& /*peaks*/, const std::vector<float>& /*clamped*/) {}

        virtual void limiterReset() {}
    };

    /** While audio is stopped, or from a callback. */
    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    /** Allocates. */
    void prepare (const ExtendedProcessSpec&);

    /** Any thread. The next block clears the measurement but not the delay, whose contents then pass unmeasured. */
    void reset() noexcept { resetRequested = true; }

    /** Any thread. Starts at 0 dBFS. */
    void setThresholdDecibels (float decibels) noexcept;

    /** Audio thread. A bypassed block is left alone, without the delay. */
    void process (const juce::dsp::ProcessContextReplacing<SampleType>&) noexcept;

    float getLatencyInSamples() const noexcept;

private:
    using Block = juce::dsp::AudioBlock<SampleType>;

    /** The peaks of each block channel, frame by frame, on their way from the detector to the gain stage. */
    class PeakHistory
    {
    public:
        void prepare (std::size_t numSlots, std::size_t numChannels);
        void reset() noexcept;

        lumio::Span<SampleType> nextToWrite() noexcept { return advance (writeIndex); }
        lumio::Span<const SampleType> nextToRead() noexcept { return advance (readIndex); }

    private:
        lumio::Span<SampleType> advance (std::size_t& index) noexcept;

        BasicMultiChannelBuffer<SampleType> slots;
        std::size_t writeIndex = 0, readIndex = 0;
    };

    /** Measures the frames of the up-sampled signal. */
    class Detector
    {
    public:
        void prepare (const ExtendedProcessSpec&, std::size_t factor);
        void setCeiling (float gain) noexcept { ceiling.store (gain, std::memory_order_relaxed); }
        void process (const Block& upsampled, PeakHistory&, juce::ListenerList<Listener>&) noexcept;

    private:
        void report (lumio::Span<const SampleType> channelPeaks, juce::ListenerList<Listener>&) noexcept;

        FrameCollector<SampleType> frames;
        std::vector<float> peaks, clampedPeaks;
        std::atomic<float> ceiling { 1.0f };
    };

    /** Scales the frames of the delayed signal and adds them together, which takes one frame. */
    class GainStage
    {
    public:
        void prepare (const ExtendedProcessSpec&);
        void setThreshold (float gain) noexcept { threshold.store (gain, std::memory_order_relaxed); }
        void process (const Block&, PeakHistory&) noexcept;

    private:
        void limit (const Block& frame, lumio::Span<const SampleType> channelPeaks) const noexcept;

        FrameOverlapAdder<SampleType> frames;
        std::atomic<float> threshold { 1.0f };
    };

    juce::ListenerList<Listener> listeners;
    Resampler<SampleType> resampler;
    WholeSampleDelay<SampleType> delay;
    Detector detector;
    GainStage gainStage;
    PeakHistory history;
    std::size_t maximumBlockSize = 0;
    std::atomic<bool> resetRequested { false };
};

extern template class TruePeakLimiter<float>;
extern template class TruePeakLimiter<juce::dsp::SIMDRegister<float>>;
} // namespace tarn::dsp
