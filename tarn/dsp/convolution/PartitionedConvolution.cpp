/*
 * Cuts the impulse response into partitions, keeps their spectra, and multiplies them with the
 * spectra of past input. For each segment of a block, process takes in newly loaded responses,
 * transforms the latest two partitions of input, convolves with the current engine and, during a
 * crossfade, also with the incoming one, and mixes the two. Sets of spectra are built on the
 * loader's side and reach the audio thread through toAudio; displaced ones go back through
 * toLoader, to be reused or freed there. The loader has an FFT of its own, so both threads can
 * transform at once.
 */
#include "tarn/dsp/convolution/PartitionedConvolution.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace tarn::dsp
{
void PartitionedConvolution::prepare (std::size_t numChannels,
                                      InputMode inputMode,
                                      std::size_t maxIRLength,
                                      std::size_t newPartitionSize,
                                      const ImpulseResponse& initialIR,
                                      std::size_t newCrossfadeLength)
{
    // Until it is done, process leaves the audio alone, even if one of the allocations below throws.
    periods.prepare (0);

    // With InputMode::unchanged, neither branch is taken once a count is known; the first prepare
    // falls back to one input for each output.
    if (inputMode == InputMode::single)
        numInputChannels = 1;
    else if (inputMode == InputMode::onePerOutput || numInputChannels == 0)
        numInputChannels = numChannels;

    numOutputChannels = numChannels;
    partitionSize = std::max<std::size_t> (newPartitionSize, 1);
    // With partitions of 256, a limit of 1000 samples becomes 4 partitions, or 1024 samples.
    maxPartitions = lumio::roundUp (maxIRLength, partitionSize) / partitionSize;

    const auto fftSize = 2 * partitionSize;
    audioFFT.setSize (fftSize);
    loaderFFT.setSize (fftSize);
    accumulator.resize (fftSize);
    inputBuffer.prepare (numInputChannels, fftSize);
    outputA.prepare (numOutputChannels, partitionSize);
    outputB.prepare (numOutputChannels, partitionSize);

    inputSpectra.resize (numInputChannels);
    currentSlot = 0;

    // Even with no partitions there has to be one slot, as transformInput writes to the current
    // one regardless.
    for (auto& spectra : inputSpectra)
        spectra.prepare (std::max<std::size_t> (maxPartitions, 1), fftSize);

    for (auto* engine : { &current, &incoming })
    {
        *engine = {};
        engine->tail.prepare (numOutputChannels, fftSize);
    }

    // Whatever is still on its way was cut into partitions of the old size.
    pending = nullptr;

    while (toAudio.pop() || toLoader.pop())
        ;

    crossfadeLength = newCrossfadeLength;
    crossfadeRemaining = 0;
    buildRamps();

    // Only the current engine gets a set. The incoming one has none until switchTo loads it, and
    // process leaves it alone while crossfadeRemaining is 0.
    load (current, buildSet (initialIR, nullptr));
    periods.prepare (partitionSize);
}

void PartitionedConvolution::setCrossfadeLength (std::size_t samples)
{
    if (samples == crossfadeLength)
        return;

    // This has to happen while the old length still holds. Finishing one fade may start another
    // with the pending set, hence the loop; it ends because that set is then used up.
    while (crossfadeRemaining > 0)
        finishCrossfade();

    crossfadeLength = samples;
    buildRamps();
}

void PartitionedConvolution::buildRamps()
{
    // A segment may run up to a partition past the end of the fade.
    fadeIn.assign (crossfadeLength + partitionSize, 1.0f);
    fadeOut.assign (crossfadeLength + partitionSize, 0.0f);

    // With a length of 5, this fills indices 0 to 3 and leaves the last at 1 and 0; at index 2
    // both gains are about 0.707. The squares of the two add up to 1. Lengths 0 and 1 skip the
    // loop, and with it a division by zero.
    for (std::size_t i = 0; i + 1 < crossfadeLength; ++i)
    {
        const auto progress = static_cast<float> (i) / static_cast<float> (crossfadeLength - 1);
        fadeIn[i] = std::sin (std::numbers::pi_v<float> / 2.0f * progress);
        fadeOut[i] = std::sin (std::numbers::pi_v<float> / 2.0f * (1.0f - progress));
    }
}

std::unique_ptr<PartitionedConvolution::IRSet> PartitionedConvolution::buildSet (const ImpulseResponse& response,
                                                                                 std::unique_ptr<IRSet> recycled)
{
    auto set = recycled != nullptr ? std::move (recycled) : std::make_unique<IRSet>();
    set->resize (numOutputChannels);

    for (std::size_t channel = 0; channel < numOutputChannels; ++channel)
    {
        // A missing row becomes an empty span and so gets no partitions, which sums to silence.
        const auto samples = channel < response.size() ? std::span (response[channel]) : std::span<const float>();
        const auto numPartitions =
            std::min (lumio::roundUp (samples.size(), partitionSize) / partitionSize, maxPartitions);

        auto& spectra = (*set)[channel];
        spectra.prepare (numPartitions, loaderFFT.getSize());

        for (std::size_t partition = 0; partition < numPartitions; ++partition)
        {
            const auto rest = samples.subspan (partition * partitionSize);

            // Each partition fills at most the first half of the transform. The zeros in the
            // second half confine the circular wrap-around to the first half of the result, which
            // convolve doesn't read. Of 600 samples in partitions of 256, the third holds 88 and
            // is zero from there on.
            loaderFFT.buffer.fill (0.0f);
            std::copy_n (rest.begin(), std::min (rest.size(), partitionSize), loaderFFT.buffer.begin());
            loaderFFT.forwardPerm (loaderFFT.buffer.data(), spectra.getChannel (partition).data());
        }
    }

    return set;
}

bool PartitionedConvolution::loadImpulseResponse (const ImpulseResponse& response)
{
    // Reusing a retired set spares the outer vector's allocation. If none has come back, this
    // stays null and buildSet makes a new one.
    std::unique_ptr<IRSet> recycled;
    toLoader.try_dequeue (recycled);

    while (toLoader.size_approx() > setsKeptForReuse)
        toLoader.pop();

    // If the queue is full, the new set is destroyed here, on the loader thread.
    return toAudio.try_enqueue (buildSet (response, std::move (recycled)));
}

void PartitionedConvolution::setImpulseResponseDirectly (const ImpulseResponse& response)
{
    switchTo (buildSet (response, nullptr));
}

void PartitionedConvolution::collectLoadedSets() noexcept
{
    std::unique_ptr<IRSet> newest, next;

    // With A, B and C waiting, the first round retires null, which does nothing, the next two
    // retire A and B, and C is left to switch to.
    while (toAudio.try_dequeue (next))
        retire (std::exchange (newest, std::move (next)));

    if (newest != nullptr)
        switchTo (std::move (newest));
}

void PartitionedConvolution::retire (std::unique_ptr<IRSet> set) noexcept
{
    // The loader frees it. Each load trims that queue, so it has room for all that loads can displace.
    if (set != nullptr)
        toLoader.try_enqueue (std::move (set));
}

void PartitionedConvolution::load (Engine& engine, std::unique_ptr<IRSet> set) noexcept
{
    retire (std::exchange (engine.irSpectra, std::move (set)));
    // The tail was summed with the partitions of the old set.
    engine.tailValid = false;
}

void PartitionedConvolution::switchTo (std::unique_ptr<IRSet> set) noexcept
{
    if (crossfadeRemaining > 0)
    {
        // Both engines are in use during a fade, so the set has to wait. It displaces one that was
        // already waiting.
        retire (std::exchange (pending, std::move (set)));
    }
    else if (crossfadeLength > 1)
    {
        load (incoming, std::move (set));
        crossfadeRemaining = crossfadeLength;
    }
    else
    {
        load (current, std::move (set));
    }
}

void PartitionedConvolution::finishCrossfade() noexcept
{
    // After the swap, the incoming engine holds the faded-out set until the next load retires it.
    std::swap (current, incoming);
    // This has to be cleared before switchTo, which would otherwise put the set back into pending.
    crossfadeRemaining = 0;

    if (pending != nullptr)
        switchTo (std::move (pending));
}

void PartitionedConvolution::process (const juce::dsp::AudioBlock<const float>& input,
                                      const juce::dsp::AudioBlock<float>& output,
                                      bool allowUpdate) noexcept
{
    // A single input feeds all outputs. With two inputs prepared and a block of one channel, only
    // the first output is written.
    const auto numFedChannels =
        numInputChannels > 1 ? std::min (numInputChannels, input.getNumChannels()) : numOutputChannels;
    const auto numChannels = std::min ({ numFedChannels, numOutputChannels, output.getNumChannels() });
    std::size_t start = 0;

    periods.split (input,
                   [&] (const auto& segment, std::size_t offsetInPeriod, bool endsPeriod)
                   {
                       const auto length = segment.getNumSamples();

                       if (allowUpdate)
                           collectLoadedSets();

                       // The segment is copied into the input buffer before any output is written,
                       // which is what lets both blocks share their memory.
                       transformInput (segment);
                       convolve (current, outputA, length, offsetInPeriod);

                       if (crossfadeRemaining > 0)
                       {
                           convolve (incoming, outputB, length, offsetInPeriod);
                           applyCrossfade (length);
                       }

                       // The slot moves on only once its period is complete; until then, each
                       // segment overwrites it with a newer window. The lower limit avoids a
                       // modulo by zero.
                       if (endsPeriod)
                           currentSlot = (currentSlot + 1) % std::max<std::size_t> (maxPartitions, 1);

                       // An output shorter than the input ends here, since a subspan can't start
                       // past the end. The rest of the input still has to pass through to keep the
                       // history and the period going.
                       if (start < output.getNumSamples())
                           for (std::size_t channel = 0; channel < numChannels; ++channel)
                               lumio::evaluate (channelOf (output, channel).subspan (start),
                                                outputA.getChannel (channel).first (length));

                       start += length;
                   });
}

void PartitionedConvolution::transformInput (const juce::dsp::AudioBlock<const float>& segment) noexcept
{
    inputBuffer.push (segment);

    for (std::size_t channel = 0; channel < numInputChannels; ++channel)
    {
        inputBuffer.visitChannel (channel, 0, audioFFT.getSize(),
                                  [this] (lumio::Span<float> run, std::size_t start)
                                  { std::copy (run.begin(), run.end(), audioFFT.buffer.begin() + start); });

        audioFFT.forwardPerm (audioFFT.buffer.data(), inputSpectra[channel].getChannel (currentSlot).data());
    }
}

const float* PartitionedConvolution::inputSpectrum (std::size_t outputChannel, std::size_t periodsAgo) const noexcept
{
    const auto& spectra = inputSpectra[std::min (outputChannel, numInputChannels - 1)];
    // Adding maxPartitions first keeps the unsigned difference from wrapping: from slot 1 of 4,
    // three periods ago is (1 + 4 - 3) % 4 = 2.
    return spectra.getChannel ((currentSlot + maxPartitions - periodsAgo) % maxPartitions).data();
}

void PartitionedConvolution::convolve (Engine& engine,
                                       MultiChannelBuffer& output,
                                       std::size_t length,
                                       std::size_t offsetInPeriod) noexcept
{
    const auto& set = *engine.irSpectra;

    // The window slides with the input, so the newest output is always at the end of the inverse transform.
    const auto newest = lumio::Span (audioFFT.buffer).subspan (audioFFT.getSize() - length);

    // In a new period, every past spectrum is one period older, so the tail has to be summed anew.
    if (offsetInPeriod == 0)
        engine.tailValid = false;

    for (std::size_t channel = 0; channel < numOutputChannels; ++channel)
    {
        const auto numPartitions = set[channel].getNumChannels();

        // A segment that spans the whole period needs a single inverse transform for all
        // partitions. With one partition or none, there is no tail.
        if (length == partitionSize || numPartitions <= 1)
        {
            sumPartitions (set, channel, 0, numPartitions, audioFFT.buffer.data());
            lumio::evaluate (output.getChannel (channel), newest);
            continue;
        }

        const auto tail = engine.tail.getChannel (channel);

        // Later segments of the period reuse this sum, so each of them costs only the first
        // partition's product and inverse.
        if (! engine.tailValid)
            sumPartitions (set, channel, 1, numPartitions, tail.data());

        sumPartitions (set, channel, 0, 1, audioFFT.buffer.data());
        // The tail's windows end on period boundaries, so its valid half is read by position: with
        // partitions of 256, a segment at offset 64 starts at 320. The first partition's window
        // ends with the segment instead, so its result is read from the end.
        lumio::evaluate (output.getChannel (channel), newest + tail.subspan (partitionSize + offsetInPeriod));
    }

    engine.tailValid = true;
}

void PartitionedConvolution::sumPartitions (
    const IRSet& set, std::size_t channel, std::size_t first, std::size_t end, float* samples) noexcept
{
    // The transform is linear, so the products are summed as spectra and need one inverse between
    // them. An empty range gives silence.
    accumulator.fill (0.0f);

    for (auto partition = first; partition < end; ++partition)
        audioFFT.multiplyAccumulatePerm (inputSpectrum (channel, partition), set[channel].getChannel (partition).data(),
                                         accumulator.data());

    audioFFT.inversePerm (accumulator.data(), samples);
}

void PartitionedConvolution::applyCrossfade (std::size_t length) noexcept
{
    // With 300 of 1000 samples left, the ramps are read from 700. A segment of 400 then runs 100
    // samples into their constant ends, where only the incoming engine is heard.
    const auto faded = crossfadeLength - crossfadeRemaining;

    for (std::size_t channel = 0; channel < numOutputChannels; ++channel)
    {
        const auto mix = outputA.getChannel (channel).first (length);
        lumio::evaluate (mix, mix * lumio::Span (fadeOut).subspan (faded)
                                  + outputB.getChannel (channel) * lumio::Span (fadeIn).subspan (faded));
    }

    if (length < crossfadeRemaining)
        crossfadeRemaining -= length;
    else
        finishCrossfade();
}
} // namespace tarn::dsp
