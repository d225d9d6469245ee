/*
 * Copies the three numbers to and from the message in full, without the eight-bit limit of
 * packed().
 */
#include "vexa/core/VersionNumber.h"

#include "vexa/proto/vexa_PluginState.pb.h"

namespace vexa
{
VersionNumber VersionNumber::fromProto (const proto::state::Version& version)
{
    return { static_cast<int> (version.major()), static_cast<int> (version.minor()), static_cast<int> (version.fix()) };
}

proto::state::Version VersionNumber::toProto() const
{
    proto::state::Version version;
    // The cast wraps a negative number: -1 becomes 4294967295.
    version.set_major (static_cast<std::uint32_t> (major));
    version.set_minor (static_cast<std::uint32_t> (minor));
    version.set_fix (static_cast<std::uint32_t> (fix));
    return version;
}
} // namespace vexa
