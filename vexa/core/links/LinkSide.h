#pragma once

#include <cstdint>

namespace vexa
{
/** The end of a link that an object belongs to. */
enum class LinkSide : std::int32_t
{
    any = 0, ///< Only in the descriptions of actions and resources: both ends.
    processor = 1,
    view = 2
};

/** Whether something that is meant for one side, or for any, is open to the given side. */
constexpr bool isOpenTo (LinkSide meantFor, LinkSide side) noexcept
{
    return meantFor == LinkSide::any || meantFor == side;
}
} // namespace vexa
