/*
 * Gives the loudness tests a reference reading and ways to feed a processor. Separate channels are
 * interleaved for libebur128, packed four to a SIMD register, or handed to a processor block by
 * block. Processing happens in place, so a reference reading of the input, or a packed copy of it,
 * has to be made before the same audio runs through a processor.
 */
#pragma once

#include "tarn/dsp/buffers/MultiChannelBuffer.h"
#include "tests/support/Blocks.h"

#include <ebur128.h>

#include <cmath>
#include <vector>

namespace test
{
using Lanes = juce::dsp::SIMDRegister<float>;

/** What libebur128 reads from some channels. Six of them count as L, R, C, LFE, Ls, Rs. */
class ReferenceMeter
{
public:
    ReferenceMeter (Channels& audio, double sampleRate, int mode)
    {
        const auto numChannels = audio.block().getNumChannels(), length = audio[0].size();
        std::vector<float> interleaved (numChannels * length);

        // libebur128 takes whole frames, so with two channels sample 3 of channel 1 goes to index
        // 3 * 2 + 1 = 7.
        for (std::size_t channel = 0; channel < numChannels; ++channel)
            for (std::size_t i = 0; i < length; ++i)
                interleaved[i * numChannels + channel] = audio[channel][i];

        state = ebur128_init (static_cast<unsigned> (numChannels), static_cast<unsigned long> (sampleRate), mode);
        ebur128_add_frames_float (state, interleaved.data(), length);
    }

    ~ReferenceMeter() { ebur128_destroy (&state); }

    // The result pointer comes last, after any channel number: read (ebur128_sample_peak, 4u)
    // calls the query with state, 4u and &value. A query that writes nothing leaves NaN, which
    // EXPECT_NEAR does not accept.
    template <typename Query, typename... Arguments>
    double read (Query query, Arguments... arguments) const
    {
        auto value = std::nan ("");
        query (state, arguments..., &value);
        return value;
    }

private:
    ebur128_state* state = nullptr;

    JUCE_DECLARE_NON_COPYABLE (ReferenceMeter)
};

/** Channel c goes to lane c % 4 of block channel c / 4. */
inline tarn::dsp::BasicMultiChannelBuffer<Lanes> packIntoLanes (Channels& audio)
{
    const auto numChannels = audio.block().getNumChannels();

    tarn::dsp::BasicMultiChannelBuffer<Lanes> packed;
    // Rounds up, so that five channels take two channels of registers.
    packed.prepare ((numChannels + 3) / 4, audio[0].size());

    for (std::size_t channel = 0; channel < numChannels; ++channel)
        for (std::size_t i = 0; i < audio[0].size(); ++i)
            packed.getChannel (channel / 4)[i].set (channel % 4, audio[channel][i]);

    return packed;
}

template <typename Processor, typename Sample>
void processBlock (Processor& processor, juce::dsp::AudioBlock<Sample> block)
{
    processor.process (juce::dsp::ProcessContextReplacing<Sample> (block));
}

template <typename Processor>
void processInBlocks (Processor& processor, Channels& audio, std::size_t blockSize)
{
    audio.inBlocksOf (blockSize, [&] (auto block) { processBlock (processor, block); });
}
} // namespace test
