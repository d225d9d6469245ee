#pragma once

#include "tests/support/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace test
{
/** Signals of one length that can be handed to a processor as a block. */
class Channels
{
public:
    Channels (std::initializer_list<Signal> initial) : signals (initial) { point(); }
    Channels (std::size_t numChannels, std::size_t length) : signals (numChannels, Signal (length)) { point(); }
    Channels (const Channels& other) : signals (other.signals) { point(); }
    Channels& operator= (const Channels&) = delete;

    const Signal& operator[] (std::size_t channel) const { return signals[channel]; }

    float* const* pointers() { return channels.data(); }
    juce::dsp::AudioBlock<float> block() { return { channels.data(), channels.size(), signals.front().size() }; }

    /** Calls `process (block)` for one stretch after another. Does not allocate. */
    template <typename Process>
    void inBlocksOf (std::size_t blockSize, Process&& process)
    {
        const auto whole = block();

        for (std::size_t start = 0; start < whole.getNumSamples(); start += blockSize)
            process (whole.getSubBlock (start, std::min (blockSize, whole.getNumSamples() - start)));
    }

private:
    void point()
    {
        for (auto& signal : signals)
            channels.push_back (signal.data());
    }

    std::vector<Signal> signals;
    std::vector<float*> channels;
};
} // namespace test
