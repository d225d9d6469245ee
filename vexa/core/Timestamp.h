#pragma once

#include <chrono>
#include <cstdint>

namespace vexa
{
/** A length of time in steps of 100 ns. */
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

/** A wall-clock time, counted from 1970-01-01 00:00 UTC. */
using Timestamp = std::chrono::sys_time<Ticks>;

inline Timestamp getCurrentTimestamp() noexcept
{
    return std::chrono::time_point_cast<Ticks> (std::chrono::system_clock::now());
}

/** Messages carry their times as nanoseconds since 1970. */
constexpr std::uint64_t toMessageTime (Timestamp time) noexcept
{
    return (std::uint64_t) time.time_since_epoch().count() * 100;
}

/** Takes the number as signed, and truncates towards zero. */
constexpr Timestamp fromMessageTime (std::uint64_t nanoseconds) noexcept
{
    return Timestamp (Ticks ((std::int64_t) nanoseconds / 100));
}
} // namespace vexa
