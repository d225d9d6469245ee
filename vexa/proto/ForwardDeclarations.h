#pragma once

// The generated headers are slow to compile, so our own headers name the messages through this one,
// and only the source files that look inside a message include "vexa/proto/<schema file>.pb.h".

namespace vexa::proto
{
class HashedString;
class NamedValue;
class Variant;

namespace auto_generated
{
class AllParameterValues;
}

namespace ipc
{
class Beacon;
class Beacon_Header;
class EndpointDescription;
class EntityDescriptionV1;
class EntityDescriptionV2;
class Group;
class Identity;

namespace endpoint_link
{
class Action;
class Parameter;
class Resource;
} // namespace endpoint_link
} // namespace ipc

namespace state
{
class PluginState;
class ServiceDiscoveryV1;
class ServiceDiscoveryV2;
class Tree;
} // namespace state
} // namespace vexa::proto
