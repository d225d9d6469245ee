#pragma once

#include "vexa/core/NamedProperty.h"
#include "vexa/proto/ForwardDeclarations.h"

// Between values and their messages. Identities, groups and descriptions have toProto() and fromProto() of their own,
// whose bodies share this header's source file so that the generated headers are compiled only once for all of them.

namespace vexa
{
proto::Variant toProtoVariant (const ValueVariant& value);

/** Null gives the empty value. */
proto::Variant toProtoVariant (const ValueVariant* value);

ValueVariant fromProtoVariant (const proto::Variant& message);

proto::NamedValue toProtoNamedValue (const NamedProperty& property);

proto::ipc::endpoint_link::Action toProtoAction (std::string_view id, const std::vector<ValueVariant>& arguments);

proto::ipc::endpoint_link::Resource toProtoResource (std::string_view id, const ValueVariant& value);
} // namespace vexa
