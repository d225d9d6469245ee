/*
 * Cuts audio into blocks of about 100 ms, reduces each to one number and queues a momentary and a
 * short-term value for it. process feeds a FrameCollector, which calls addBlock with each block.
 * addBlock runs the hooks and the window, calls measureBlock, stores the result in a history of 30
 * values and calls combineBlocks on the last 4 and on all 30. PeakStage keeps decibel peaks,
 * whereas LoudnessStage filters first and keeps linear energies until it combines them. prepare
 * has to come first, since it sizes the queues, history and weights.
 */
#include "tarn/dsp/loudness/MeasurementStages.h"

#include "tarn/dsp/loudness/LoudnessAlgorithms.h"
#include "tarn/dsp/metering/Levels.h"

#include <algorithm>
#include <utility>

namespace tarn::dsp
{
namespace
{
constexpr float blockSeconds = 0.1f;

float weightOfChannelType (int code) noexcept
{
    // Compared as numbers, since a spec can hold any int.
    const auto found = std::ranges::find (channelWeightTable, code, [] (auto pair) { return int { pair.first }; });
    return found != channelWeightTable.end() ? found->second : 0.0f;
}

std::vector<float> readChannelWeights (const ExtendedProcessSpec& spec)
{
    const auto& layout = spec.get (ProcessSpecIds::loudnessMeterChannelLayout);
    std::vector<float> weights (spec.numChannels);

    // Channels that the layout doesn't cover keep weight 0, and layout entries beyond the spec's
    // channels are ignored.
    for (int channel = 0; channel < std::min (layout.size(), static_cast<int> (weights.size())); ++channel)
        weights[static_cast<std::size_t> (channel)] = weightOfChannelType (layout[channel]);

    return weights;
}

void callIfSet (const MeasurementStage::Hook& hook, juce::dsp::AudioBlock<float> block)
{
    if (hook != nullptr)
        hook (block);
}
} // namespace

void MeasurementStage::Output::prepare (std::size_t capacity)
{
    measurements.assign (capacity, {});
    clear();
}

std::size_t MeasurementStage::Output::getNumPending() const noexcept
{
    // Equal indices mean empty. With 5 slots, readIndex 4 and writeIndex 1, this gives 1 + 5 - 4 =
    // 2.
    return writeIndex + (writeIndex < readIndex ? measurements.size() : 0) - readIndex;
}

void MeasurementStage::Output::push (Measurement measurement) noexcept
{
    // There is no check for a full queue: as many pushes as there are slots, without a pop, would
    // make it look empty.
    measurements[std::exchange (writeIndex, (writeIndex + 1) % measurements.size())] = measurement;
}

MeasurementStage::Measurement MeasurementStage::Output::pop() noexcept
{
    return measurements[std::exchange (readIndex, (readIndex + 1) % measurements.size())];
}

void MeasurementStage::prepare (const ExtendedProcessSpec& spec)
{
    const auto blockSize =
        static_cast<std::size_t> (std::max (juce::roundToInt (static_cast<float> (spec.sampleRate) * blockSeconds), 1));
    // Rounded up, to allow for up to blockSize - 1 samples left over from earlier calls. With
    // blocks of 4800, a call of 10000 samples can complete 14799 / 4800 = 3.
    const auto mostBlocksInOneCall = (spec.maximumBlockSize + blockSize - 1) / blockSize;

    // A ring of n slots holds n - 1 values, so at least one more slot than the block count is
    // needed.
    momentaryOutput.prepare (mostBlocksInOneCall + 2);
    shortTermOutput.prepare (mostBlocksInOneCall + 2);
    blockValues.fill (silentBlockValue);
    numBlocksMeasured = 0;
    channelWeights = readChannelWeights (spec);
    blocks.prepare (spec.numChannels, blockSize, blockSize);
    analysisWindow = makeWindow (analysisWindowType, analysisWindowType == WindowType::rectangular ? 0 : blockSize);
}

void MeasurementStage::reset() noexcept
{
    blocks.reset();
    blockValues.fill (silentBlockValue);
    numBlocksMeasured = 0;
    momentaryOutput.clear();
    shortTermOutput.clear();
}

void MeasurementStage::process (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    blocks.process (input, [this] (const auto& block) { addBlock (block); });
}

void MeasurementStage::addBlock (juce::dsp::AudioBlock<float> block) noexcept
{
    callIfSet (beforeAnalysisWindow, block);

    for (std::size_t channel = 0; channel < block.getNumChannels() && ! analysisWindow.empty(); ++channel)
        channelOf (block, channel) *= analysisWindow;

    callIfSet (afterAnalysisWindow, block);

    // Shifting comes first: it drops the oldest value and frees the last place for the new one.
    std::shift_left (blockValues.begin(), blockValues.end(), 1);
    blockValues.back() = measureBlock (block);
    numBlocksMeasured = std::min (numBlocksMeasured + 1, numShortTermBlocks);

    momentaryOutput.push (
        { combineBlocks (std::span (blockValues).last (numMomentaryBlocks)), numBlocksMeasured >= numMomentaryBlocks });
    shortTermOutput.push ({ combineBlocks (blockValues), numBlocksMeasured >= numShortTermBlocks });

    // Both values of this block are already queued here, so these hooks can pop them.
    callIfSet (onBlock, block);
    callIfSet (afterMeasurement, block);
}

PeakStage::PeakStage() noexcept : MeasurementStage (silentLevel) {}

float PeakStage::measureBlock (const juce::dsp::AudioBlock<const float>& block) const noexcept
{
    auto peak = silentLevel;

    // The weight only selects channels here. A surround peak is not scaled by 1.41.
    for (std::size_t channel = 0; channel < block.getNumChannels(); ++channel)
        if (channelWeights[channel] > 0.0f)
            peak = std::max (peak, gainToDecibels (peakMagnitude (channelOf (block, channel))));

    return peak;
}

float PeakStage::combineBlocks (std::span<const float> values) const noexcept
{
    return maximum (values);
}

void LoudnessStage::prepare (const ExtendedProcessSpec& spec)
{
    filter.prepare (spec);
    weighted.prepare (spec);
    MeasurementStage::prepare (spec);
}

void LoudnessStage::reset() noexcept
{
    MeasurementStage::reset();
    filter.reset();
}

void LoudnessStage::process (const juce::dsp::AudioBlock<const float>& input) noexcept
{
    // The filter sees the continuous stream before it is cut into blocks, and writes to a separate
    // buffer, so the input stays untouched and the hooks get filtered audio.
    const auto block = weighted.getBlock (input.getNumChannels(), input.getNumSamples());
    filter.process (input, block);
    MeasurementStage::process (block);
}

float LoudnessStage::measureBlock (const juce::dsp::AudioBlock<const float>& block) const noexcept
{
    auto energy = 0.0f;

    for (std::size_t channel = 0; channel < block.getNumChannels(); ++channel)
        if (channelWeights[channel] > 0.0f)
            energy += meanSquare (channelOf (block, channel)) * channelWeights[channel];

    return energy;
}

float LoudnessStage::combineBlocks (std::span<const float> values) const noexcept
{
    // Averages energies, not LUFS values. Energies of 0, 0, 0 and 0.4 give a mean of 0.1, which is
    // then converted.
    return energyToLoudness (sum (values) / static_cast<float> (values.size()));
}
} // namespace tarn::dsp
