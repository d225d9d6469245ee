/*
 * Translates values, properties, identities, groups and entity descriptions into protobuf messages
 * and back. Variants are the foundation: properties, actions and resources wrap them, and groups
 * and descriptions combine properties with identities. Hashes travel as they are stored, except
 * when the old form of a description is read, where they are computed from the texts.
 */
#include "vexa/core/ProtoConversions.h"

#include "vexa/core/EntityDescription.h"
#include "vexa/proto/vexa_ipc_GrpcEndpointLink.pb.h"
#include "vexa/proto/vexa_ipc_ServiceDiscovery.pb.h"

namespace vexa
{
namespace
{
using NamedValues = google::protobuf::RepeatedPtrField<proto::NamedValue>;

// A visitor with one overload for each type that a value can hold. For std::monostate it writes
// nothing, so the message stays unset, and fromProtoVariant() turns that into a default value
// again.
struct VariantWriter
{
    void operator() (std::monostate) const {}
    void operator() (float value) const { message.set_as_float (value); }
    void operator() (int value) const { message.set_as_int32 (value); }
    void operator() (bool value) const { message.set_as_bool (value); }
    void operator() (const std::string& text) const { message.set_as_string (text); }
    void operator() (const std::vector<float>& list) const { fill (*message.mutable_as_float_vec(), list); }
    void operator() (const std::vector<int>& list) const { fill (*message.mutable_as_int_vec(), list); }
    void operator() (const std::vector<std::string>& list) const { fill (*message.mutable_as_string_vec(), list); }

    void operator() (const std::vector<std::byte>& list) const
    {
        auto& booleans = *message.mutable_as_bool_vec();

        // Lists of booleans are held as bytes. Any byte but zero is sent as true, so a 2 comes
        // back as a 1.
        for (const auto element : list)
            booleans.add_vec (element != std::byte {});
    }

    // Calling the mutable accessor has already selected the list in the message, so an empty list
    // arrives as an empty list and not as an unset value.
    static void fill (auto& listMessage, const auto& list)
    {
        listMessage.mutable_vec()->Add (list.begin(), list.end());
    }

    proto::Variant& message;
};

template <typename Element>
std::vector<Element> readList (const auto& listMessage)
{
    std::vector<Element> list;
    list.reserve ((size_t) listMessage.vec_size());

    // The cast serves the booleans: a true becomes std::byte 1, and a false becomes 0.
    for (const auto& element : listMessage.vec())
        list.push_back (static_cast<Element> (element));

    return list;
}

void writeProperties (NamedValues& messages, const PropertyList& properties)
{
    for (const auto& property : properties)
        *messages.Add() = toProtoNamedValue (property);
}

// What to do when a message repeats a name. From a=1, b=2, a=3, the first policy makes a=1, b=2
// and the second a=3, b=2. The order is that of first appearance in both. Groups use the first
// policy, descriptions the second.
enum class RepeatedName
{
    keepsFirstValue,
    takesLastValue
};

PropertyList readProperties (const NamedValues& messages, RepeatedName repeatedName)
{
    PropertyList properties;

    // Searching the list for each name would take minutes on a message that is nothing but names.
    std::map<std::string_view, size_t> positions;

    for (const auto& message : messages)
    {
        // The size of the list is the index that a new property is about to get. For a repeated
        // name, try_emplace leaves the first index in place. The keys view the names in the
        // messages, which stay put, whereas the strings in the list move when it grows.
        const auto [entry, isNew] = positions.try_emplace (message.name(), properties.size());

        if (isNew)
            properties.push_back ({ message.name(), fromProtoVariant (message.value()) });
        else if (repeatedName == RepeatedName::takesLastValue)
            properties[entry->second].value = fromProtoVariant (message.value());
    }

    return properties;
}

std::uint32_t packAddress (const IPAddress& address)
{
    return std::uint32_t { address[0] } << 24 | std::uint32_t { address[1] } << 16 | std::uint32_t { address[2] } << 8
           | address[3];
}

IPAddress unpackAddress (std::uint32_t packed)
{
    // Each cast keeps the lowest eight bits, so 0x7f000001 gives 127, 0, 0, 1 again. The bytes not
    // listed become zero.
    return { (std::uint8_t) (packed >> 24), (std::uint8_t) (packed >> 16), (std::uint8_t) (packed >> 8),
             (std::uint8_t) packed };
}

/** Reads the fields that the two forms of a description have in common, but for the texts. */
EntityDescription readDescription (const auto& message,
                                   HashedString wrapperType,
                                   HashedString bundleId,
                                   HashedString productVersion,
                                   HashedString executablePath)
{
    // The kind is cast without a check, so a character from an unknown peer is kept as it is, and
    // getKindName() throws for it later.
    EntityDescription description (Identity::fromProto (message.identity()), std::move (wrapperType),
                                   std::move (bundleId), std::move (productVersion), (EntityKind) (char) message.type(),
                                   unpackAddress (message.ip_address()), message.process_id(),
                                   std::move (executablePath));

    for (const auto& endpoint : message.endpoints())
        description.endpoints.push_back (EndpointDescription::fromProto (endpoint));

    // Only this common part is read here. Groups and leaderships are left to the callers.
    description.properties = readProperties (message.properties(), RepeatedName::takesLastValue);
    return description;
}
} // namespace

//==============================================================================
proto::Variant toProtoVariant (const ValueVariant& value)
{
    proto::Variant message;

    // std::visit would throw for a variant that lost its value in a failed assignment. Such a
    // variant is sent as unset.
    if (! value.valueless_by_exception())
        std::visit (VariantWriter { message }, value);

    return message;
}

proto::Variant toProtoVariant (const ValueVariant* value)
{
    // Accepting null lets a caller pass on the result of findProperty() directly. A missing
    // property then becomes an unset message.
    return value != nullptr ? toProtoVariant (*value) : proto::Variant();
}

ValueVariant fromProtoVariant (const proto::Variant& message)
{
    switch (message.value_case())
    {
        case proto::Variant::kAsFloat: return message.as_float();
        case proto::Variant::kAsInt32: return message.as_int32();
        case proto::Variant::kAsBool: return message.as_bool();
        case proto::Variant::kAsString: return message.as_string();
        case proto::Variant::kAsFloatVec: return readList<float> (message.as_float_vec());
        case proto::Variant::kAsIntVec: return readList<int> (message.as_int_vec());
        case proto::Variant::kAsBoolVec: return readList<std::byte> (message.as_bool_vec());
        case proto::Variant::kAsStringVec: return readList<std::string> (message.as_string_vec());
        case proto::Variant::VALUE_NOT_SET: break;
    }

    // Reached when the message has no value set, and yields a default variant.
    return {};
}

proto::NamedValue toProtoNamedValue (const NamedProperty& property)
{
    proto::NamedValue message;
    message.set_name (property.name);
    *message.mutable_value() = toProtoVariant (property.value);
    return message;
}

proto::ipc::endpoint_link::Action toProtoAction (std::string_view id, const std::vector<ValueVariant>& arguments)
{
    proto::ipc::endpoint_link::Action message;
    message.set_id (std::string (id));

    // Arguments are told apart by position alone, so an empty one is still added, as an unset
    // variant, to keep the later ones in place.
    for (const auto& argument : arguments)
        *message.add_args() = toProtoVariant (argument);

    return message;
}

proto::ipc::endpoint_link::Resource toProtoResource (std::string_view id, const ValueVariant& value)
{
    proto::ipc::endpoint_link::Resource message;
    message.set_id (std::string (id));
    *message.mutable_value() = toProtoVariant (value);
    return message;
}

//==============================================================================
proto::HashedString HashedString::toProto() const
{
    proto::HashedString message;
    message.set_string (text);
    message.set_xxh3_hash (hash);
    return message;
}

HashedString HashedString::fromProto (const proto::HashedString& message)
{
    // An absent field therefore gets the hash 0 and differs from a default HashedString, whose
    // hash is hashOfEmptyText.
    return { message.string(), message.xxh3_hash() };
}

proto::ipc::Identity Identity::toProto() const
{
    proto::ipc::Identity message;
    message.set_uuid (uuid);
    message.set_uuid_hash (uuidHash);
    message.set_timestamp (toMessageTime (timestamp));
    return message;
}

Identity Identity::fromProto (const proto::ipc::Identity& message)
{
    // Passing the message's time matters, since the constructor would otherwise stamp the identity
    // with the current time. A hash of 0 reads as nobody, whatever the UUID says.
    return Identity ({ message.uuid(), message.uuid_hash() }, fromMessageTime (message.timestamp()));
}

proto::ipc::Group Group::toProto() const
{
    // The qualified call below picks the conversion of the base class. Without the qualifier,
    // Group::toProto() would call itself.
    proto::ipc::Group message;
    *message.mutable_identity() = Identity::toProto();
    writeProperties (*message.mutable_properties(), properties);
    return message;
}

Group Group::fromProto (const proto::ipc::Group& message)
{
    Group group (Identity::fromProto (message.identity()));
    group.properties = readProperties (message.properties(), RepeatedName::keepsFirstValue);
    return group;
}

proto::ipc::EndpointDescription EndpointDescription::toProto() const
{
    proto::ipc::EndpointDescription message;
    message.set_type (type);
    message.set_id (id);
    message.set_endpoint_address (endpointAddress);
    *message.mutable_owning_entity_identity() = owningEntityIdentity.toProto();
    return message;
}

std::shared_ptr<EndpointDescription> EndpointDescription::fromProto (const proto::ipc::EndpointDescription& message)
{
    return std::make_shared<EndpointDescription> (message.type(), message.id(), message.endpoint_address(),
                                                  Identity::fromProto (message.owning_entity_identity()));
}

//==============================================================================
proto::ipc::EntityDescriptionV2 EntityDescription::toProto() const
{
    proto::ipc::EntityDescriptionV2 message;
    *message.mutable_identity() = Identity::toProto();
    *message.mutable_wrapper_type() = wrapperType.toProto();
    *message.mutable_bundle_id() = bundleId.toProto();
    *message.mutable_product_version() = productVersion.toProto();
    // Going through unsigned char keeps the code between 0 and 255, even where char is signed.
    message.set_type ((unsigned char) kind);
    message.set_ip_address (packAddress (ipAddress));
    message.set_process_id (processId);
    *message.mutable_executable_path() = executablePath.toProto();

    // Every pointer is dereferenced, so the list must not contain null.
    for (const auto& endpoint : endpoints)
        *message.add_endpoints() = endpoint->toProto();

    writeProperties (*message.mutable_properties(), properties);

    // The map's key is not sent, as the reader takes it from the group's identity. Groups go out
    // in ascending order of their hashes, however they were added.
    for (const auto& [hash, group] : groups)
        *message.add_groups() = group.toProto();

    for (const auto& [hash, leadership] : leaderships)
    {
        // Only the identity of the group is written, so the properties of a led group don't
        // survive the trip.
        auto& entry = *message.add_leaderships();
        *entry.mutable_group() = leadership.group.Identity::toProto();
        entry.set_election_time (toMessageTime (leadership.electionTime));
    }

    return message;
}

EntityDescription EntityDescription::fromProto (const proto::ipc::EntityDescriptionV2& message)
{
    auto description = readDescription (
        message, HashedString::fromProto (message.wrapper_type()), HashedString::fromProto (message.bundle_id()),
        HashedString::fromProto (message.product_version()), HashedString::fromProto (message.executable_path()));

    // If a group appears twice, the last one stays, while of two leaderships of one group the
    // first stays. For a leadership, the group is rebuilt from its identity alone.
    for (const auto& group : message.groups())
        description.groups.insert_or_assign (group.identity().uuid_hash(), Group::fromProto (group));

    for (const auto& leadership : message.leaderships())
        description.leaderships.try_emplace (leadership.group().uuid_hash(),
                                             Leadership { fromMessageTime (leadership.election_time()),
                                                          Group (Identity::fromProto (leadership.group())) });

    return description;
}

EntityDescription EntityDescription::fromProto (const proto::ipc::EntityDescriptionV1& message,
                                                std::string_view wrapperTypeText)
{
    // The old form holds these as plain texts, so the constructors used here hash them.
    auto description =
        readDescription (message, HashedString (wrapperTypeText), HashedString (message.bundleid()),
                         HashedString (message.product_version()), HashedString (message.executable_path()));

    // readDescription() has copied the hash from the message, and this replaces it with that of
    // the UUID's text.
    description.uuidHash = HashedString::hashOf (description.uuid);

    // The owners need the same treatment. Identities are compared by hash alone, so an endpoint's
    // owner could otherwise differ from the entity with the same UUID.
    for (const auto& endpoint : description.endpoints)
        endpoint->owningEntityIdentity.uuidHash = HashedString::hashOf (endpoint->owningEntityIdentity.uuid);

    return description;
}
} // namespace vexa
