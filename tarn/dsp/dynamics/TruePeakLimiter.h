#pragma once

#include "tarn/dsp/buffers/FrameCollector.h"
#include "tarn/dsp/buffers/WholeSampleDelay.h"
#include "tarn/dsp/dynamics/FrameHost.h"
#include "tarn/dsp/resampling/SincInterpolator.h"

#include <atomic>
#include <cstddef>
#include <vector>

namespace tarn::dsp
{
/** Keeps the peaks between the samples at or below a threshold.

    It reads the signal at four or more points per sample, up to 176.4 kHz, with the interpolator of common true-peak
    meters; below 5512.5 Hz, as from 176.4 kHz on, only at its samples. It turns down overlapping frames of 32 samples
    of the delayed signal that are too high, and adds the frames together again. Each channel, and each lane, is
    limited on its own. Close to the Nyquist frequency, a meter with a much sharper interpolator can read broadband
    noise up to 1.3 dB above the threshold.

    SampleType is float or juce::dsp::SIMDRegister<float>.
*/
template <typename SampleType>
class TruePeakLimiter
{
public:
    using Block = juce::dsp::AudioBlock<SampleType>;
    using Context = juce::dsp::ProcessContextReplacing<SampleType>;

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
    void process (const Context&) noexcept;

    float getLatencyInSamples() const noexcept;

    // What the limiter is made of.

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

    /** Measures one frame of the up-sampled signal, for the history and for the listeners. */
    class TruePeakDetector
    {
    public:
        TruePeakDetector (PeakHistory& historyToFill, juce::ListenerList<Listener>& listenersToTell) noexcept
            : history (historyToFill),
              listenerList (listenersToTell)
        {}

        /** How many times the signal is up-sampled. Counts from the next prepare on. */
        void setFactor (std::size_t newFactor) noexcept { factor = newFactor; }

        /** Any thread. A linear level, to which the reported peaks are clamped. */
        void setCeiling (float gain) noexcept { ceiling.store (gain, std::memory_order_relaxed); }

        /** Allocates. */
        FrameLayout prepare (const ExtendedProcessSpec&);
        void process (const Context& frame) noexcept;

    private:
        void report (lumio::Span<const SampleType> channelPeaks) noexcept;

        PeakHistory& history;
        juce::ListenerList<Listener>& listenerList;
        std::vector<float> peaks, clampedPeaks;
        std::size_t factor = 1;
        std::atomic<float> ceiling { 1.0f };
    };

    /** Turns one frame of the delayed signal down by as much as the next peaks of the history are too high. */
    class PeakGain
    {
    public:
        explicit PeakGain (PeakHistory& historyToRead) noexcept : history (historyToRead) {}

        /** Any thread. A linear level. */
        void setThreshold (float gain) noexcept { threshold.store (gain, std::memory_order_relaxed); }

        FrameLayout prepare (const ExtendedProcessSpec&) const noexcept;
        void process (const Context& frame) noexcept;

    private:
        PeakHistory& history;
        std::atomic<float> threshold { 1.0f };
    };

    /** Cuts the up-sampled signal into frames for a TruePeakDetector, and leaves it as it is. */
    class Detector
    {
    public:
        Detector (PeakHistory& history, juce::ListenerList<Listener>& listeners) : frameProcessor (history, listeners)
        {}

        /** Allocates. */
        void prepare (const ExtendedProcessSpec&);
        void process (const Block& upsampled) noexcept;

        TruePeakDetector frameProcessor;

    private:
        FrameCollector<SampleType> frames;
    };

    using GainStage = FrameHost<PeakGain, SampleType>;

private:
    juce::ListenerList<Listener> listeners;
    SincInterpolator<SampleType> interpolator;
    WholeSampleDelay<SampleType> delay;
    PeakHistory history;
    Detector detector { history, listeners };
    GainStage gainStage { history };
    std::size_t maximumBlockSize = 0;
    std::atomic<bool> resetRequested { false };
};

extern template class TruePeakLimiter<float>;
extern template class TruePeakLimiter<juce::dsp::SIMDRegister<float>>;
} // namespace tarn::dsp
