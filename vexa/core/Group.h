#pragma once

#include "vexa/core/Identity.h"
#include "vexa/core/NamedProperty.h"

namespace vexa
{
/** A group that entities can join: an identity with properties. */
class Group : public Identity
{
public:
    /** Nobody's group. */
    Group() = default;

    explicit Group (const Identity& identity) : Identity (identity) {}

    /** The property nameProperty, or the UUID if there is none.
        @throws std::bad_variant_access if that property is not a text.
    */
    std::string getName() const;

    void setProperty (std::string_view name, const ValueVariant& value) { vexa::setProperty (properties, name, value); }
    void removeProperty (std::string_view name) { vexa::removeProperty (properties, name); }

    /** Unlike identities, groups are equal only if their properties are too. */
    bool operator== (const Group& other) const { return uuidHash == other.uuidHash && properties == other.properties; }

    proto::ipc::Group toProto() const;

    /** Of two properties with one name, the first stays. */
    static Group fromProto (const proto::ipc::Group& message);

    static constexpr std::string_view nameProperty = "VIPC_Group_name";

    PropertyList properties;
};
} // namespace vexa
