/*
 * In Logic, clears the sidechain when each of its channels matches the main channel of the same
 * index byte for byte over the whole block.
 */
#include "processor/SidechainDuplicateCheck.h"

#include <cstring>

namespace processor
{
void SidechainDuplicateCheck::process (juce::dsp::AudioBlock<float> list) noexcept
{
    if (! isLogicHost || layout.numMain == 0 || layout.numSide != layout.numMain)
        return;

    const auto sidechain = list.getSubsetChannelBlock (layout.numMain, layout.numSide);
    const auto numBytes = list.getNumSamples() * sizeof (float);

    for (std::size_t channel = 0; channel < layout.numMain; ++channel)
        if (std::memcmp (list.getChannelPointer (channel), sidechain.getChannelPointer (channel), numBytes) != 0)
            return;

    // The down-mix was made before this stage ran, so clearing the sidechain alone would leave the
    // signal there.
    sidechain.clear();
    list.getSingleChannelBlock (static_cast<std::size_t> (layout.monoSideIndex)).clear();
}
} // namespace processor
