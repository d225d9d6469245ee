#pragma once

#include "vexa/proto/ForwardDeclarations.h"

// gRPC's headers are slow to compile, so ours name its classes through this one. The two exceptions, ServiceClient.h
// and AsyncServerSideRPCRequestEvent.h, are for the source files of the services alone.

namespace grpc
{
class Channel;
class ClientContext;
class CompletionQueue;
class Server;
class ServerCompletionQueue;
class Service;
class Status;

template <typename Response>
class ClientAsyncResponseReader;
} // namespace grpc

namespace google::protobuf
{
class Empty;
}

namespace vexa::proto::ipc::endpoint_link
{
class ActionListener;
class ConnectionManagement;
class ParameterListener;
class ResourceListener;
} // namespace vexa::proto::ipc::endpoint_link

namespace vexa::network
{
namespace wire = proto::ipc::endpoint_link;

class CallSorter;
class LaterAnswers;
class OutgoingCalls;

template <typename Service>
class ServiceClient;
} // namespace vexa::network
