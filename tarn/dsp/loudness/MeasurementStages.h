#pragma once

#include "tarn/dsp/buffers/FrameCollector.h"
#include "tarn/dsp/core/ConstantMap.h"
#include "tarn/dsp/loudness/KWeightingFilter.h"
#include "tarn/dsp/spectral/Windows.h"

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace tarn::dsp
{
/** The channel weights of ITU-R BS.1770. Other channels, the LFE among them, are not measured. */
inline constexpr ConstantMap<juce::AudioChannelSet::ChannelType, float, 6>
    channelWeightTable ({ { { juce::AudioChannelSet::left, 1.0f },
                            { juce::AudioChannelSet::right, 1.0f },
                            { juce::AudioChannelSet::centre, 1.0f },
                            { juce::AudioChannelSet::leftSurround, 1.41f },
                            { juce::AudioChannelSet::rightSurround, 1.41f },
                            { juce::AudioChannelSet::centreSurround, 1.41f } } });

/** One half of an EBULoudnessMeter. It measures its input in blocks of 100 ms, and for each block queues a momentary
    value, from the last 4 blocks, and a short-term value, from the last 30. Only prepare allocates.
*/
class MeasurementStage
{
public:
    /** The value of one window, in dBFS or LUFS. */
    struct Measurement
    {
        float value = 0.0f;

        /** False while the window still reaches back before the last reset, into blocks that were never measured. */
        bool windowIsFull = false;
    };

    /** Measurements waiting to be reported, oldest first. */
    class Output
    {
    public:
        void prepare (std::size_t capacity);
        void clear() noexcept { readIndex = writeIndex = 0; }
        std::size_t getNumPending() const noexcept;

        void push (Measurement) noexcept;
        Measurement pop() noexcept;

    private:
        std::vector<Measurement> measurements;
        std::size_t writeIndex = 0, readIndex = 0;
    };

    virtual ~MeasurementStage() = default;

    /** Takes the channel types from ProcessSpecIds::loudnessMeterChannelLayout. */
    virtual void prepare (const ExtendedProcessSpec&);
    virtual void reset() noexcept;

    /** At most the prepared block size. Empty both outputs before the next call. */
    virtual void process (const juce::dsp::AudioBlock<const float>&) noexcept;

    /** In samples. */
    std::size_t getBlockSize() const noexcept { return blocks.getFrameLength(); }

    using Hook = std::function<void (const juce::dsp::ProcessContextReplacing<float>&)>;

    /** Optional, and called in this order with the stage's copy of each block. The block is measured between the second
        and the third.
    */
    Hook beforeAnalysisWindow, afterAnalysisWindow, onBlock, afterMeasurement;

    /** Counts from the next prepare on. BS.1770 has no window. */
    WindowType analysisWindowType = WindowType::rectangular;

    Output momentaryOutput, shortTermOutput;

protected:
    explicit MeasurementStage (float valueOfSilentBlock) noexcept : silentBlockValue (valueOfSilentBlock) {}

    virtual float measureBlock (const juce::dsp::AudioBlock<const float>&) const noexcept = 0;
    virtual float combineBlocks (std::span<const float> values) const noexcept = 0;

    /** 0 for a channel that is not measured. */
    std::vector<float> channelWeights;

private:
    static constexpr std::size_t numMomentaryBlocks = 4, numShortTermBlocks = 30;

    void addBlock (juce::dsp::AudioBlock<float>) noexcept;

    const float silentBlockValue;
    FrameCollector<float> blocks;
    lumio::Vector<float> analysisWindow;                  // empty if rectangular
    std::array<float, numShortTermBlocks> blockValues {}; // oldest first
    std::size_t numBlocksMeasured = 0;                    // since the last reset, up to numShortTermBlocks
};

/** Sample peaks in dBFS. */
class PeakStage final : public MeasurementStage
{
public:
    PeakStage() noexcept;

private:
    float measureBlock (const juce::dsp::AudioBlock<const float>&) const noexcept override;
    float combineBlocks (std::span<const float> values) const noexcept override;
};

/** Loudness in LUFS. The blocks that it measures are K-weighted. */
class LoudnessStage final : public MeasurementStage
{
public:
    LoudnessStage() noexcept : MeasurementStage (0.0f) {}

    void prepare (const ExtendedProcessSpec&) override;
    void reset() noexcept override;
    void process (const juce::dsp::AudioBlock<const float>&) noexcept override;

private:
    float measureBlock (const juce::dsp::AudioBlock<const float>&) const noexcept override;
    float combineBlocks (std::span<const float> values) const noexcept override;

    KWeightingFilter filter;
    MultiChannelBuffer weighted;
};
} // namespace tarn::dsp
