#pragma once

#include <string_view>

namespace vexa
{
/** Describes a stream of fixed-size packets from a processor to its views. */
struct StreamSpecConstants
{
    std::string_view id;
    int reserved = 0;
    float rateInHz = 0.0f;
};

namespace auto_generated::streams
{
/** The analysis frames that the editor's plots and meters draw. */
inline constexpr StreamSpecConstants plotStream { "plot_stream", 2, 90.0f };

inline constexpr StreamSpecConstants all[] { plotStream };
} // namespace auto_generated::streams
} // namespace vexa
