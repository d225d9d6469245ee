/*
 * Builds entity descriptions and derives changed copies from them. The constructor for plain texts
 * hashes them, adds the address, ID and executable path of this process, and delegates to the
 * constructor that takes every field as given. nobody() uses the former and withIdentity() the
 * latter.
 */
#include "vexa/core/EntityDescription.h"

#include "vexa/core/Utf8.h"
#include "vexa/core/platform/Platform.h"

namespace vexa
{
std::string getProcessExecutablePath()
{
    // The path goes into every saved state, and one bad byte in a text makes the whole message unreadable.
    return replaceInvalidUtf8 (platform::getExecutablePath());
}

EntityDescription::EntityDescription (const Identity& identity,
                                      std::string_view bundleIdText,
                                      std::string_view productVersionText,
                                      EntityKind entityKind,
                                      EndpointList entityEndpoints)
    : EntityDescription (identity,
                         HashedString(),
                         HashedString (bundleIdText),
                         HashedString (productVersionText),
                         entityKind,
                         loopbackAddress,
                         platform::getProcessId(),
                         HashedString (getProcessExecutablePath()))
{
    // A delegating constructor can't initialise members as well, so the endpoints are assigned
    // here.
    endpoints = std::move (entityEndpoints);
}

EntityDescription::EntityDescription (const Identity& identity,
                                      HashedString hashedWrapperType,
                                      HashedString hashedBundleId,
                                      HashedString hashedProductVersion,
                                      EntityKind entityKind,
                                      const IPAddress& address,
                                      std::int32_t idOfProcess,
                                      HashedString hashedExecutablePath)
    : Identity (identity),
      wrapperType (std::move (hashedWrapperType)),
      bundleId (std::move (hashedBundleId)),
      productVersion (std::move (hashedProductVersion)),
      kind (entityKind),
      ipAddress (address),
      processId (idOfProcess),
      executablePath (std::move (hashedExecutablePath))
{}

EntityDescription EntityDescription::nobody()
{
    // The result still carries this process's ID, address and path. Only the identity and the kind
    // mark it as nobody.
    return { Identity::nobody(), "", "", EntityKind::undefined };
}

EntityDescription EntityDescription::withWrapperType (std::string name) const
{
    auto copy = *this;
    // The new text is hashed here, so the copy's comparisons follow the new name.
    copy.wrapperType = HashedString (std::move (name));
    return copy;
}

EntityDescription EntityDescription::withIdentity (const Identity& identity) const
{
    // The texts are passed on with their hashes, which are not computed again. The timestamp comes
    // with the new identity.
    return { identity, wrapperType, bundleId, productVersion, kind, ipAddress, processId, executablePath };
}
} // namespace vexa
