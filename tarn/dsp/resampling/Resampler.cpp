/*
 * Raises the sample rate by doubling it in each of a chain of half-band stages. prepare builds the
 * chain from the requested factor and pads the last stage where the total latency is not a whole
 * number of input samples; processUp then feeds each stage's output to the next. A stage splits
 * its filter into the even taps and the centre tap, and each History keeps the past input that
 * these need across blocks. The same split serves processDown, which filters and halves the rate.
 */
#include "tarn/dsp/resampling/Resampler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace tarn::dsp
{
namespace
{
constexpr float transitionWidthUp = 0.1f, transitionWidthDown = 0.12f;
constexpr float firstStopBandDecibelsUp = -90.0f, firstStopBandDecibelsDown = -75.0f;

// Later stages have less to remove. Beyond this many steps there would be no filter left to design.
constexpr float stopBandStepDecibels = 10.0f;
constexpr std::size_t mostStopBandSteps = 6;

// The stages keep a few blocks at their output rates: a longer block at the top rate would take hundreds of megabytes.
constexpr std::uint64_t mostOutputSamples = 1 << 22;

/** 4n + 3 symmetric taps, of which the only odd one that isn't 0 is the centre. */
std::vector<float> designHalfBand (float transitionWidth, float stopBandDecibels)
{
    const auto design =
        juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopBandDecibels);

    return { design->coefficients.begin(), design->coefficients.end() };
}

/** The even taps over numTaps / 2 + 1 samples. Each symmetric pair shares a multiplication. */
template <typename Sample>
Sample applyEvenTaps (const float* taps, std::size_t numTaps, const Sample* window) noexcept
{
    // With 7 taps, last is 3: window[0] and window[3] share taps[0], while window[1] and window[2]
    // share taps[2]. 4n + 3 taps have 2n + 2 even ones, so no sample is left without a partner.
    const auto last = numTaps / 2;
    Sample sum (0.0f);

    for (std::size_t i = 0; 2 * i < last; ++i)
        sum += (window[i] + window[last - i]) * taps[2 * i];

    return sum;
}
} // namespace

template <typename SampleType>
void Resampler<SampleType>::HalfBandStage::History::prepare (std::size_t numChannels,
                                                             std::size_t numPastSamples,
                                                             std::size_t maximumBlockSize)
{
    samples.prepare (numChannels, numPastSamples + maximumBlockSize);
    lastCounts.assign (numChannels, 0);
    numPast = numPastSamples;
}

template <typename SampleType>
template <typename Read>
const SampleType*
Resampler<SampleType>::HalfBandStage::History::append (std::size_t channel, std::size_t count, Read&& read) noexcept
{
    auto* const start = samples.getChannel (channel).data();

    // The past samples that this block needs are the last numPast of what the previous call left,
    // and they begin numStale further along. They are moved only now, so that the pointer returned
    // last time kept its contents until this call. Copying forwards works because the destination
    // lies before the source.
    if (const auto numStale = std::exchange (lastCounts[channel], count); numStale > 0)
        std::copy (start + numStale, start + numStale + numPast, start);

    for (std::size_t i = 0; i < count; ++i)
        start[numPast + i] = read (i);

    return start;
}

template <typename SampleType>
Resampler<SampleType>::HalfBandStage::HalfBandStage (std::size_t numChannels,
                                                     std::size_t maxOutputSamples,
                                                     float widthUp,
                                                     float stopBandDecibelsUp,
                                                     float widthDown,
                                                     float stopBandDecibelsDown)
    : coefficientsUp (designHalfBand (widthUp, stopBandDecibelsUp)),
      coefficientsDown (designHalfBand (widthDown, stopBandDecibelsDown))
{
    buffer.prepare (numChannels, maxOutputSamples);
    stateUp.prepare (numChannels, coefficientsUp.size() / 2, maxOutputSamples / 2);
    stateDownEven.prepare (numChannels, coefficientsDown.size() / 2, maxOutputSamples / 2);
    // The centre tap lies an odd number of samples back, so on the way down it meets only odd
    // input samples. With 7 taps it is 3 back from input sample 2i, which is odd sample i - 2:
    // hence 7 / 4 + 1 = 2 past samples.
    stateDownOdd.prepare (numChannels, coefficientsDown.size() / 4 + 1, maxOutputSamples / 2);
}

template <typename SampleType>
auto Resampler<SampleType>::HalfBandStage::processUp (const ConstBlock& input) noexcept -> Block
{
    // Half the buffer's length is also what the histories were prepared for, so this limit covers
    // both.
    const auto count = std::min (input.getNumSamples(), buffer.getNumSamples() / 2);
    const auto output = buffer.getBlock (input.getNumChannels(), 2 * count);
    const auto* taps = coefficientsUp.data();
    const auto numTaps = coefficientsUp.size();

    for (std::size_t channel = 0; channel < output.getNumChannels(); ++channel)
    {
        const auto* in = channelOf (input, channel).data();
        auto* out = channelOf (output, channel).data();

        // Doubled, to make up for the zeros that the higher rate puts between the samples.
        const auto* window = stateUp.append (channel, count, [in] (std::size_t i) { return in[i] * 2.0f; });

        for (std::size_t i = 0; i < count; ++i)
        {
            // At the higher rate every second input sample is a 0, so an output sample meets
            // either the even taps or the centre. With 7 taps, the even output uses window[i] to
            // window[i + 3], and the odd one only window[i + 2], the input before the newest.
            out[2 * i] = applyEvenTaps (taps, numTaps, window + i);
            out[2 * i + 1] = window[i + numTaps / 4 + 1] * taps[numTaps / 2];
        }
    }

    delay.process (output);
    return output;
}

template <typename SampleType>
void Resampler<SampleType>::HalfBandStage::processDown (const ConstBlock& input, const Block& output) noexcept
{
    // The buffer holds none of this audio. It only lends its size, which is what the histories
    // were prepared for.
    const auto count = std::min ({ output.getNumSamples(), input.getNumSamples() / 2, buffer.getNumSamples() / 2 });
    const auto numChannels = std::min ({ input.getNumChannels(), output.getNumChannels(), buffer.getNumChannels() });
    const auto* taps = coefficientsDown.data();
    const auto numTaps = coefficientsDown.size();

    for (std::size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto* in = channelOf (input, channel).data();
        auto* out = channelOf (output, channel).data();

        // Both histories take in the whole channel before out is written, so a channel can be
        // filtered in place.
        const auto* even = stateDownEven.append (channel, count, [in] (std::size_t i) { return in[2 * i]; });
        const auto* odd = stateDownOdd.append (channel, count, [in] (std::size_t i) { return in[2 * i + 1]; });

        for (std::size_t i = 0; i < count; ++i)
            out[i] = applyEvenTaps (taps, numTaps, even + i) + odd[i] * taps[numTaps / 2];
    }
}

template <typename SampleType>
void Resampler<SampleType>::HalfBandStage::reset() noexcept
{
    stateUp.clear();
    stateDownEven.clear();
    stateDownOdd.clear();
    delay.reset();
}

template <typename SampleType>
void Resampler<SampleType>::HalfBandStage::setDelay (std::size_t numSamples, const ExtendedProcessSpec& spec)
{
    delay.prepare (spec.numChannels, std::min (numSamples, maximumDelay));
}

template <typename SampleType>
float Resampler<SampleType>::HalfBandStage::getLatencyInSamples() const noexcept
{
    // A symmetric filter delays by the distance to its centre tap.
    return static_cast<float> (coefficientsUp.size() / 2 + delay.getDelay());
}

template <typename SampleType>
ExtendedProcessSpec Resampler<SampleType>::prepare (ExtendedProcessSpec spec)
{
    stages.clear();

    const auto factor = std::abs (std::int64_t { spec.getValueOr (ProcessSpecIds::resamplingFactor, 0) });
    // Factors 0 and 1 give no stage, 2 and 3 give one, 4 to 7 give two, and 8 gives three.
    const auto numStages = static_cast<std::size_t> (std::bit_width (static_cast<std::uint64_t> (factor) / 2));

    // Like a factor of 1, one that there is no room for leaves the audio as it is.
    if ((std::uint64_t { spec.maximumBlockSize } << numStages) > mostOutputSamples)
        return spec;

    while (stages.size() < numStages)
    {
        // Only the first stage has signal close to its cut-off.
        const auto narrowing = stages.empty() ? 0.5f : 1.0f;
        // The first stage is designed for -90 dB up and -75 dB down, the second for -80 and -65.
        // From the seventh on, the levels stay at -30 and -15.
        const auto relief = stopBandStepDecibels * static_cast<float> (std::min (stages.size(), mostStopBandSteps));

        // Doubled before the stage is built, because a stage is sized for its output.
        spec.maximumBlockSize *= 2;
        spec.sampleRate *= 2.0;
        stages.emplace_back (spec.numChannels, spec.maximumBlockSize, narrowing * transitionWidthUp,
                             firstStopBandDecibelsUp + relief, narrowing * transitionWidthDown,
                             firstStopBandDecibelsDown + relief);
    }

    compensateFractionalLatency (spec);
    return spec;
}

template <typename SampleType>
void Resampler<SampleType>::compensateFractionalLatency (const ExtendedProcessSpec& outputSpec)
{
    const auto latency = getLatencyInSamples();

    // Stages of 31 and 15 samples make 31 / 2 + 15 / 4 = 19.25, so 0.75 is missing, which is 3
    // samples at four times the rate. Without stages the latency is 0, so back() is not reached.
    if (const auto missing = std::ceil (latency) - latency; missing > 0.0f)
        stages.back().setDelay (static_cast<std::size_t> (std::ldexp (missing, static_cast<int> (stages.size()))),
                                outputSpec);
}

template <typename SampleType>
void Resampler<SampleType>::reset() noexcept
{
    for (auto& stage : stages)
        stage.reset();
}

template <typename SampleType>
auto Resampler<SampleType>::processUp (const Block& input) noexcept -> Block
{
    auto block = input;

    // Each stage was sized for twice the block length of the one before it, so they must run in
    // the order in which they were built.
    for (auto& stage : stages)
        block = stage.processUp (block);

    return block;
}

template <typename SampleType>
float Resampler<SampleType>::getLatencyInSamples() const noexcept
{
    auto latency = 0.0f, rate = 1.0f;

    for (const auto& stage : stages)
    {
        // A stage counts in samples at its own output rate: one sample of the first is half an
        // input sample, one of the second a quarter.
        rate *= 2.0f;
        latency += stage.getLatencyInSamples() / rate;
    }

    return latency;
}

// The member templates are defined in this file, so a further sample type needs a line here and
// one in the header.
template class Resampler<float>;
template class Resampler<juce::dsp::SIMDRegister<float>>;
} // namespace tarn::dsp
