#pragma once

#include <compare>
#include <cstdint>

namespace vexa
{
namespace proto::state
{
class Version;
}

struct VersionNumber
{
    static VersionNumber fromProto (const proto::state::Version& version);
    proto::state::Version toProto() const;

    /** 0xMMmmff: only the low eight bits of each number count, in comparisons too. */
    constexpr std::uint32_t packed() const noexcept
    {
        return static_cast<std::uint32_t> ((major & 0xff) << 16 | (minor & 0xff) << 8 | (fix & 0xff));
    }

    constexpr bool operator== (const VersionNumber& other) const noexcept { return packed() == other.packed(); }
    constexpr auto operator<=> (const VersionNumber& other) const noexcept { return packed() <=> other.packed(); }

    int major = 0, minor = 0, fix = 0;
};
} // namespace vexa
