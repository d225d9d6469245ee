#pragma once

#include "vexa/core/EndpointDescription.h"
#include "vexa/core/EntityKind.h"
#include "vexa/core/Group.h"

#include <array>
#include <map>

namespace vexa
{
/** An IPv4 address in the first four bytes, in network order. The other twelve are zero. */
using IPAddress = std::array<std::uint8_t, 16>;

inline constexpr IPAddress loopbackAddress { 127, 0, 0, 1 };

/** The path of the host's executable, always valid UTF-8. Empty if the system won't tell. */
std::string getProcessExecutablePath();

/** Everything that an entity (a processor, an open editor) tells the others about itself.

    A copy shares the endpoints with its source, and nothing else.
*/
class EntityDescription : public Identity
{
public:
    using EndpointList = std::vector<std::shared_ptr<EndpointDescription>>;

    struct Leadership
    {
        Timestamp electionTime;
        Group group;
    };

    /** Describes an entity of this process, as yet without a wrapper type. */
    EntityDescription (const Identity& identity,
                       std::string_view bundleIdText,
                       std::string_view productVersionText,
                       EntityKind entityKind,
                       EndpointList entityEndpoints = {});

    /** Describes an entity anywhere, without endpoints, properties, groups or leaderships. */
    EntityDescription (const Identity& identity,
                       HashedString hashedWrapperType,
                       HashedString hashedBundleId,
                       HashedString hashedProductVersion,
                       EntityKind entityKind,
                       const IPAddress& address,
                       std::int32_t idOfProcess,
                       HashedString hashedExecutablePath);

    /** Stands for the absence of an entity. Its kind is undefined. */
    static EntityDescription nobody();

    /** A complete copy, but for the wrapper type. */
    EntityDescription withWrapperType (std::string name) const;

    /** Another entity of the same product in the same process, without endpoints, properties, groups or leaderships. */
    EntityDescription withIdentity (const Identity& identity) const;

    bool isMemberOf (const Identity& group) const { return groups.contains (group.uuidHash); }

    void setProperty (std::string_view name, const ValueVariant& value) { vexa::setProperty (properties, name, value); }
    void removeProperty (std::string_view name) { vexa::removeProperty (properties, name); }

    /** @throws std::runtime_error if the kind is not one that we know. */
    std::string_view getKindName() const { return vexa::getKindName (kind); }

    proto::ipc::EntityDescriptionV2 toProto() const;

    /** Trusts the stored hashes. Whatever is absent reads as empty, with the hash 0. */
    static EntityDescription fromProto (const proto::ipc::EntityDescriptionV2& message);

    /** Reads the form of old projects, which has no wrapper type. Computes every hash anew, and ignores the groups
        and leaderships.
    */
    static EntityDescription fromProto (const proto::ipc::EntityDescriptionV1& message,
                                        std::string_view wrapperTypeText);

    /** The plug-in format as JUCE names it, such as "VST3". */
    HashedString wrapperType;
    HashedString bundleId;
    HashedString productVersion;
    EntityKind kind;
    IPAddress ipAddress;
    std::int32_t processId;
    HashedString executablePath;

    /** In a live entity's own description, each of these is one of its Endpoint objects. */
    EndpointList endpoints;

    PropertyList properties;

    /** The groups that the entity belongs to, and those that it leads, by the group's uuidHash. */
    std::map<std::uint64_t, Group> groups;
    std::map<std::uint64_t, Leadership> leaderships;
};
} // namespace vexa
