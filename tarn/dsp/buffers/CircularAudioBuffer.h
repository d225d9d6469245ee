#pragma once

#include "tarn/dsp/buffers/MultiChannelBuffer.h"

#include <algorithm>
#include <cstddef>

namespace tarn::dsp
{
/** A multi-channel ring with one write position, which is also where its oldest sample lies.

    To cut a stream into frames, push() everything and readLatest() at each hop. To overlap-add frames, peek() the
    finished samples during a hop, and at its end pushZeros() of one hop and addFrame().

    No block may be longer than the capacity. Where channel counts differ, the smaller holds. Only prepare allocates.
*/
template <typename Sample>
class BasicCircularAudioBuffer
{
public:
    using Block = juce::dsp::AudioBlock<Sample>;
    using ConstBlock = juce::dsp::AudioBlock<const Sample>;

    void prepare (std::size_t numChannels, std::size_t capacity)
    {
        ring.prepare (numChannels, capacity);
        writePosition = 0;
    }

    /** Allocates only if the sizes differ. */
    void copyFrom (const BasicCircularAudioBuffer& other)
    {
        ring.copyFrom (other.ring);
        writePosition = other.writePosition;
    }

    void clear() noexcept
    {
        ring.clear();
        writePosition = 0;
    }

    std::size_t getNumChannels() const noexcept { return ring.getNumChannels(); }
    std::size_t getCapacity() const noexcept { return ring.getNumSamples(); }
    std::size_t getWritePosition() const noexcept { return writePosition; }

    void push (const ConstBlock& block) noexcept
    {
        forEachRun (block.getNumChannels(), 0, block.getNumSamples(),
                    [&] (auto channel, auto run, auto start)
                    { std::copy_n (block.getChannelPointer (channel) + start, run.size(), run.data()); });

        advance (block.getNumSamples());
    }

    void pushZeros (std::size_t numSamples) noexcept
    {
        forEachRun (getNumChannels(), 0, numSamples, [] (auto, auto run, auto) { run.fill (Sample (0.0f)); });
        advance (numSamples);
    }

    /** Fills the destination with the samples from `offset` after the write position on. */
    void peek (const Block& destination, std::size_t offset) noexcept
    {
        forEachRun (destination.getNumChannels(), offset, destination.getNumSamples(),
                    [&] (auto channel, auto run, auto start)
                    { std::copy_n (run.data(), run.size(), destination.getChannelPointer (channel) + start); });
    }

    /** Copies the whole ring, oldest sample first. */
    void readLatest (const Block& destination) noexcept { peek (destination.getSubBlock (0, getCapacity()), 0); }

    /** Adds a frame whose first sample lands on the write position. */
    void addFrame (const ConstBlock& frame) noexcept
    {
        forEachRun (frame.getNumChannels(), 0, frame.getNumSamples(),
                    [&] (auto channel, auto run, auto start)
                    {
                        const auto* samples = frame.getChannelPointer (channel) + start;

                        for (std::size_t i = 0; i < run.size(); ++i)
                            run[i] += samples[i];
                    });
    }

    /** Lays the ring out oldest sample first, unless it already is, and returns a view of it. */
    Block getOrderedBlock() noexcept
    {
        for (std::size_t channel = 0; channel < getNumChannels(); ++channel)
        {
            const auto samples = ring.getChannel (channel);
            std::rotate (samples.data(), samples.data() + writePosition, samples.data() + samples.size());
        }

        writePosition = 0;
        return ring.getBlock();
    }

    /** For work on the ring in place. Visits `length` samples of a channel, from `offset` after the write position
        on, as at most two contiguous runs: `visit (lumio::Span<Sample> run, size_t samplesBeforeThisRun)`.
    */
    template <typename Visitor>
    void visitChannel (std::size_t channel, std::size_t offset, std::size_t length, Visitor&& visit) noexcept
    {
        jassert (length <= getCapacity());

        if (length == 0)
            return;

        const auto samples = ring.getChannel (channel);
        const auto start = (writePosition + offset) % getCapacity();
        const auto beforeWrap = std::min (length, getCapacity() - start);

        visit (samples.subspan (start, beforeWrap), std::size_t { 0 });

        if (beforeWrap < length)
            visit (samples.first (length - beforeWrap), beforeWrap);
    }

private:
    template <typename Visitor>
    void forEachRun (std::size_t numChannels, std::size_t offset, std::size_t length, Visitor&& visit) noexcept
    {
        for (std::size_t channel = 0; channel < std::min (numChannels, getNumChannels()); ++channel)
            visitChannel (channel, offset, length, [&] (auto run, auto start) { visit (channel, run, start); });
    }

    void advance (std::size_t numSamples) noexcept
    {
        writePosition += numSamples;

        if (writePosition >= getCapacity())
            writePosition -= getCapacity();
    }

    BasicMultiChannelBuffer<Sample> ring;
    std::size_t writePosition = 0;
};

using CircularAudioBuffer = BasicCircularAudioBuffer<float>;
} // namespace tarn::dsp
