/*
 * Filters blocks with one response, and runs a second filter beside the first while the response
 * changes. A request copies the selected slot and the first filter's state; each block then goes
 * through both filters and is mixed along a ramp, until the second filter's response and state are
 * handed back to the first.
 */
#include "tarn/dsp/convolution/CrossfadingFFTFilter.h"

#include "tarn/dsp/maths/ArrayUtilities.h"

#include <algorithm>

namespace tarn::dsp
{
void CrossfadingFFTFilter::prepare (const ExtendedProcessSpec& spec)
{
    const auto fftSize = static_cast<std::size_t> (std::max (spec.getFFTSize(), 0));
    const auto numBins = fftSize / 2 + 1;

    filterA.prepare (spec.sampleRate, spec.maximumBlockSize, spec.numChannels, fftSize);
    filterB.prepare (spec.sampleRate, spec.maximumBlockSize, spec.numChannels, fftSize);
    scratch.prepare (spec.numChannels, std::max (spec.maximumBlockSize, 1u));

    frequencyAxis.resize (numBins);
    fillLinearRamp (frequencyAxis, { 0.0f, static_cast<float> (std::max (spec.sampleRate, 0.0) / 2.0) }, true);

    // The same FFT size keeps the responses that are loaded.
    if (currentResponse.size() != numBins)
    {
        currentResponse = nextResponse = makeUnitySpectrum (numBins);
        responses.fill (currentResponse);
    }
}

bool CrossfadingFFTFilter::startCrossfade() noexcept
{
    responsePending = false;

    // An index out of range or a response of another size also returns false, and clears only the
    // request.
    if (selectedSlot >= responses.size() || responses[selectedSlot].size() != nextResponse.size())
        return false;

    nextResponse = responses[selectedSlot];
    // Without this, filterB would go on from the state its last fade left behind.
    filterB.copyStateFrom (filterA);
    crossfading = true;

    if (ramp.length == 0)
        finishCrossfade();

    return crossfading;
}

void CrossfadingFFTFilter::setCrossfadeDelay (int samples) noexcept
{
    ramp.delay = std::max (samples, 0);
    ramp.samplesWaited = std::min (ramp.samplesWaited, ramp.delay);
}

void CrossfadingFFTFilter::setCrossfadeLength (int samples) noexcept
{
    ramp.length = std::max (samples, 0);
    ramp.position = std::min (ramp.position, ramp.length);

    // A length of 0 would have getNextGain divide by 0.
    if (crossfading && ramp.length == 0)
        finishCrossfade();
}

void CrossfadingFFTFilter::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (responsePending && ! crossfading)
        startCrossfade();

    for (std::size_t start = 0, length = 0; start < block.getNumSamples() && scratch.getNumChannels() > 0;
         start += length)
    {
        length = std::min (block.getNumSamples() - start, scratch.getNumSamples());

        if (crossfading)
            processCrossfade (block.getSubBlock (start, length));
        else
            filterA.process (block.getSubBlock (start, length), currentResponse);
    }
}

void CrossfadingFFTFilter::processCrossfade (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = std::min (block.getNumChannels(), scratch.getNumChannels());

    if (numChannels == 0)
        return;

    // filterA works in place, so filterB needs its own copy of the input first.
    auto incoming = scratch.getBlock().getSubsetChannelBlock (0, numChannels).getSubBlock (0, block.getNumSamples());
    incoming.copyFrom (block);

    filterA.process (block, currentResponse);
    filterB.process (incoming, nextResponse);

    const auto rampAtStart = ramp;

    for (std::size_t channel = 0; channel < numChannels; ++channel)
    {
        const auto from = channelOf (block, channel), to = channelOf (incoming, channel);
        // Each channel replays the ramp from the same point, and the last one leaves it where the
        // next block goes on.
        ramp = rampAtStart;

        for (std::size_t i = 0; i < from.size(); ++i)
        {
            const auto gain = ramp.getNextGain();
            from[i] = gain * to[i] + (1.0f - gain) * from[i];
        }
    }

    if (ramp.position >= ramp.length)
        finishCrossfade();
}

void CrossfadingFFTFilter::finishCrossfade() noexcept
{
    currentResponse = nextResponse;
    // filterA takes on filterB's state too, so that it carries on from the new response's output.
    filterA.copyStateFrom (filterB);
    ramp.position = ramp.samplesWaited = 0;
    crossfading = false;
}

float CrossfadingFFTFilter::Ramp::getNextGain() noexcept
{
    // With a delay of 3 and a length of 4, the gains are 0, 0, 0, 0.25, 0.5, 0.75 and then 1.
    const auto gain = static_cast<float> (position) / static_cast<float> (length);

    if (++samplesWaited >= delay && position < length)
        ++position;

    return gain;
}
} // namespace tarn::dsp
