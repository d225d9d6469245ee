#pragma once

#include "tarn/dsp/loudness/IntegrationResult.h"
#include "tarn/dsp/loudness/LoudnessAlgorithms.h"
#include "tarn/dsp/loudness/MeasurementStages.h"
#include "vexa/core/threading/AtomicList.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace tarn::dsp
{
/** Measures loudness after ITU-R BS.1770 and EBU R128.

    Every 100 ms it reports the loudness and the sample peak of the last 400 ms (momentary) and the last 3 s
    (short-term). While it integrates, it also reports the gated loudness and the loudness range so far.
*/
class EBULoudnessMeter : public LoudnessAlgorithms<LoudnessHistogram>
{
public:
    /** Called on the audio thread, the last one added first. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void momentaryLoudnessChanged (EBULoudnessMeter&, float /*lufs*/) {}
        virtual void shortTermLoudnessChanged (EBULoudnessMeter&, float /*lufs*/) {}
        virtual void integrationResultChanged (EBULoudnessMeter&, const IntegrationResult&) {}

        /** These two come on the thread that starts or stops the integration, perhaps during another callback. */
        virtual void integrationStarted (EBULoudnessMeter&) {}
        virtual void integrationStopped (EBULoudnessMeter&) {}

        virtual void shortTermPeakToLoudnessChanged (EBULoudnessMeter&, float /*decibels*/) {}
        virtual void momentaryPeakToLoudnessChanged (EBULoudnessMeter&, float /*decibels*/) {}
        virtual void momentaryPeakChanged (EBULoudnessMeter&, float /*dbfs*/) {}
        virtual void shortTermPeakChanged (EBULoudnessMeter&, float /*dbfs*/) {}
        virtual void meterReset (EBULoudnessMeter&) {}
    };

    EBULoudnessMeter();
    virtual ~EBULoudnessMeter() = default;

    /** Call this on the spec before prepare: a channel whose type isn't known isn't measured. */
    static void setChannelLayout (const juce::AudioChannelSet& layout, ExtendedProcessSpec&);

    /** Allocates. What has been integrated stays. */
    void prepare (const ExtendedProcessSpec&);

    /** Audio thread. Leaves the block as it is. */
    void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept;

    /** For channels packed four to a block channel. Needs ProcessSpecIds::scalarNumChannels in the spec. */
    void process (const juce::dsp::ProcessContextReplacing<juce::dsp::SIMDRegister<float>>&) noexcept;

    /** Safe while audio runs. A listener that has been removed can be deleted at once. */
    void addListener (Listener*);
    void removeListener (Listener*);

    // Any thread. These take effect with the next block.
    void requestReset() noexcept { resetRequested = true; }
    void startIntegration();
    void resumeIntegration();
    void restartIntegration();

    /** Returns the latest result. What has been integrated stays, for resumeIntegration. */
    IntegrationResult stopIntegration();

    /** Any thread. The result of the last block that was integrated; a reset doesn't take it back. */
    IntegrationResult getLatestResult() const noexcept { return results.getLatest(); }

    // These evaluate the histograms now, without a lock and without telling the listeners. While the audio thread
    // integrates, other threads should use getLatestResult instead.
    IntegrationResult computeResult();
    float computeIntegratedLoudness() const;
    float computeLoudnessRange() const;

protected:
    // All on the audio thread.

    /** Each 100 ms of the input, as it came and K-weighted. */
    virtual void onPeakBlock (const juce::dsp::ProcessContextReplacing<float>&) {}
    virtual void onWeightedBlock (const juce::dsp::ProcessContextReplacing<float>&) {}

    /** Once for each 100 ms. They take the next values from the stages, tell the listeners and integrate those of
        windows that are full.
    */
    virtual void updateMomentary();
    virtual void updateShortTerm();

    virtual void addMomentaryToHistogram() { momentaryHistogram->add (momentary.loudness, 1.0f); }
    virtual void addShortTermToHistogram() { shortTermHistogram->add (shortTerm.loudness, 1.0f); }

    virtual void reset();

    struct Reading
    {
        float peakToLoudness() const noexcept { return peak - loudness; }

        float loudness = silentLevel, peak = silentLevel;
    };

    Reading momentary, shortTerm;
    const std::unique_ptr<LoudnessHistogram> momentaryHistogram, shortTermHistogram;
    std::atomic<float> integrationTime { 0.0f };

private:
    void measure (const juce::dsp::AudioBlock<const float>&) noexcept;

    template <typename Callback, typename... Arguments>
    void notify (Callback callback, const Arguments&... arguments)
    {
        listeners.forEach ([&] (Listener* listener) { (listener->*callback) (*this, arguments...); });
    }

    // Not a juce::ListenerList, which can't be called from two threads at once.
    vexa::AtomicList<Listener*> listeners;

    PeakStage peakStage;
    LoudnessStage loudnessStage;
    MultiChannelBuffer unpackedLanes;
    double sampleRate = 0.0;
    std::size_t maximumBlockSize = 0;

    std::atomic<bool> integrating { false }, resetRequested { false };
    bool integratingThisBlock = false;
    std::atomic<std::uint64_t> integratedSampleCount { 0 };
    ResultExchange results;

    JUCE_DECLARE_NON_COPYABLE (EBULoudnessMeter)
};
} // namespace tarn::dsp
