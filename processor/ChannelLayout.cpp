/*
 * Carries a ChannelLayout through a process spec as four integer entries. Both directions use the
 * same ids, so what one stage writes the next can read back.
 */
#include "processor/ChannelLayout.h"

#include "tarn/dsp/core/ProcessSpecIds.h"

namespace processor
{
namespace ids = tarn::dsp::ProcessSpecIds;

ChannelLayout ChannelLayout::readFrom (const tarn::dsp::ExtendedProcessSpec& spec)
{
    // A missing entry reads as no channels or as an absent down-mix, just like a default layout.
    return { .numMain = static_cast<std::size_t> (spec.getValueOr (ids::numMainChannelsInDaw, 0)),
             .numSide = static_cast<std::size_t> (spec.getValueOr (ids::numSideChannelsInDaw, 0)),
             .monoMainIndex = spec.getValueOr (ids::monoMainbusIndex, absent),
             .monoSideIndex = spec.getValueOr (ids::monoSidebusIndex, absent) };
}

void ChannelLayout::writeTo (tarn::dsp::ExtendedProcessSpec& spec) const
{
    spec.set (ids::numMainChannelsInDaw, static_cast<int> (numMain));
    spec.set (ids::numSideChannelsInDaw, static_cast<int> (numSide));
    // An absent index is written too, as -1, and so replaces an index left in a spec that was
    // copied from another.
    spec.set (ids::monoMainbusIndex, monoMainIndex);
    spec.set (ids::monoSidebusIndex, monoSideIndex);
}
} // namespace processor
