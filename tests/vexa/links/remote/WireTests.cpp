#include "tests/support/MessageLoop.h"
#include "tests/vexa/links/remote/RemoteEntities.h"
#include "vexa/proto/vexa_ipc_GrpcEndpointLink.pb.h"

#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>

#include <future>

namespace
{
using namespace vexa;
using namespace vexa::auto_generated;
using grpc::StatusCode;
using proto::auto_generated::AllParameterValues;
using proto::ipc::endpoint_link::Action;
using proto::ipc::endpoint_link::Parameter;
using proto::ipc::endpoint_link::Resource;
using testing::ElementsAre;
using Description = proto::ipc::EndpointDescription;

constexpr auto connectPath = "/vexa.proto.ipc.endpoint_link.ConnectionManagement/conncet_to";
constexpr auto disconnectPath = "/vexa.proto.ipc.endpoint_link.ConnectionManagement/disconnect_from";
constexpr auto actionPath = "/vexa.proto.ipc.endpoint_link.ActionListener/on_action_invocation";
constexpr auto parameterPath = "/vexa.proto.ipc.endpoint_link.ParameterListener/parameter_value_changed";
constexpr auto allParametersPath = "/vexa.proto.ipc.endpoint_link.ParameterListener/update_all_parameters";
constexpr auto resourcePath = "/vexa.proto.ipc.endpoint_link.ResourceListener/on_resource_value_change";

/** Calls a method as a stranger would, without our stubs, and delivers messages until the answer is there. */
StatusCode callWithBytes (const Endpoint& endpoint, const std::string& path, const std::string& bytes)
{
    const grpc::Slice slice (bytes);
    grpc::ByteBuffer request (&slice, 1), response;
    grpc::GenericStub stub (grpc::CreateChannel (endpoint.endpointAddress, grpc::InsecureChannelCredentials()));
    grpc::CompletionQueue queue;
    grpc::ClientContext context;
    grpc::Status status;

    const auto call = stub.PrepareUnaryCall (&context, path, request, &queue);
    call->StartCall();
    call->Finish (&response, &status, nullptr);

    void* tag = nullptr;
    bool succeeded = false;
    const auto answer = std::async (std::launch::async, [&] { queue.Next (&tag, &succeeded); });

    if (! test::waitUntil ([&] { return answer.wait_for (std::chrono::seconds (0)) == std::future_status::ready; }))
        context.TryCancel();

    answer.wait();
    return status.error_code();
}

template <typename Request>
StatusCode call (const Endpoint& endpoint, const std::string& path, const std::string& text)
{
    Request request;
    EXPECT_TRUE (google::protobuf::TextFormat::ParseFromString (text, &request)) << text;
    return callWithBytes (endpoint, path, request.SerializeAsString());
}

struct Wire : testing::Test
{
    test::TestProcessor processor;
    std::shared_ptr<network::ProcessorEndpoint> endpoint = test::serve (processor);
};

TEST_F (Wire, ConnectingAndDisconnectingTwiceLeavesNothingBehind)
{
    const auto view = "type: 1 id: 'view' endpoint_address: 'unix:///nowhere'";

    ASSERT_EQ (call<Description> (*endpoint, connectPath, view), StatusCode::OK);
    const auto first = processor.views.getViewLinks().at (0);

    ASSERT_EQ (call<Description> (*endpoint, connectPath, view), StatusCode::OK);
    ASSERT_EQ (processor.views.getViewLinks().size(), 1u);
    const auto second = processor.views.getViewLinks().at (0);
    EXPECT_TRUE (first->isBroken());

    EXPECT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'stranger'"), StatusCode::OK);
    EXPECT_FALSE (second->isBroken());

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ (call<Description> (*endpoint, disconnectPath, view), StatusCode::OK);

    EXPECT_TRUE (second->isBroken());
    EXPECT_TRUE (processor.views.getViewLinks().empty());
}

TEST_F (Wire, ACallerCannotHaveTheProcessorDialAnotherMachine)
{
    ASSERT_EQ (call<Description> (*endpoint, connectPath, "id: 'view' endpoint_address: 'unix:///nowhere'"),
               StatusCode::OK);
    const auto link = processor.views.getViewLinks().at (0);

    for (const std::string address : { "", "192.0.2.1:80", "dns:///example.com", "unix-abstract:name" })
        EXPECT_EQ (call<Description> (*endpoint, connectPath, "id: 'view' endpoint_address: '" + address + "'"),
                   StatusCode::INVALID_ARGUMENT)
            << address;

    EXPECT_THAT (processor.views.getViewLinks(), ElementsAre (link));
}

TEST_F (Wire, AMalformedSocketAddressLeadsNowhere)
{
    for (const auto& address :
         std::vector<std::string> { "unix:", "unix://host/x", "unix:%zz?#", "unix:/" + std::string (200, 'x') })
        EXPECT_EQ (call<Description> (*endpoint, connectPath, "id: 'view' endpoint_address: '" + address + "'"),
                   StatusCode::OK)
            << address;

    EXPECT_EQ (processor.views.getViewLinks().size(), 1u);
}

TEST_F (Wire, OtherPathsReachNothing)
{
    for (const auto* path : { "/vexa.proto.ipc.endpoint_link.ConnectionManagement/connect_to",
                              "/vexa.proto.ipc.endpoint_link.StreamConsumer/prepare",
                              "/vexa.proto.ipc.endpoint_link.StreamConsumer/handle", resourcePath })
        EXPECT_EQ (callWithBytes (*endpoint, path, ""), StatusCode::UNIMPLEMENTED) << path;
}

TEST_F (Wire, ParametersAreAppliedAndBadOnesChangeNothing)
{
    test::ParameterLog log (processor.parameterLink);

    const std::pair<const char*, StatusCode> cases[] {
        { "id: 'volume' as_float: 1", StatusCode::NOT_FOUND },
        { "id: 'ducking' as_bool: true", StatusCode::OK },
        { "id: 'ducking'", StatusCode::OK },
        { "id: 'ducking' as_parameter_gesture_hint: start_of_gesture", StatusCode::OK },
        { "id: 'ducking' as_float: 42", StatusCode::OK },
        { "id: 'ducking' as_parameter_gesture_hint: 7", StatusCode::OK },
    };

    EXPECT_EQ (callWithBytes (*endpoint, parameterPath, "\xff\xff\xff"), StatusCode::INTERNAL);

    for (const auto& [request, status] : cases)
        EXPECT_EQ (call<Parameter> (*endpoint, parameterPath, request), status) << request;

    EXPECT_THAT (log.recorder.take(), ElementsAre ("begin ducking", "ducking 42", "end ducking"));

    EXPECT_EQ (call<AllParameterValues> (*endpoint, allParametersPath, "speed: 12"), StatusCode::OK);
    EXPECT_EQ (processor.parameters.speed.get(), 12.0f);
    EXPECT_EQ (processor.parameters.ducking.get(), parameters::ducking.defaultValue);
}

TEST_F (Wire, AnActionIsCheckedBeforeAnyHandlerSeesItAndAHandlerMayThrow)
{
    std::vector<int> confirmed;

    endpoint->getActionsReceiver().registerHandler (actions::confirmNotification.id, "test",
                                                    [&] (const ActionArguments& arguments)
                                                    {
                                                        if (confirmed.emplace_back (std::get<int> (arguments[0])) == 13)
                                                            throw 13;
                                                    });

    const std::pair<std::string, StatusCode> cases[] {
        { "", StatusCode::INVALID_ARGUMENT },
        { "args { as_string: '1' }", StatusCode::INVALID_ARGUMENT },
        { "args { as_int32: 13 }", StatusCode::INTERNAL },
        { "args { as_int32: 42 } args { as_float: 1.5 }", StatusCode::OK },
    };

    for (const auto& [arguments, status] : cases)
        EXPECT_EQ (call<Action> (*endpoint, actionPath, "id: 'notifications::confirm_notification' " + arguments),
                   status)
            << arguments;

    EXPECT_EQ (call<Action> (*endpoint, actionPath, "id: 'unheard of'"), StatusCode::OK);
    EXPECT_THAT (confirmed, ElementsAre (13, 42));
}

TEST (ViewWire, ResourcesAreStoredAndBadOnesChangeNothing)
{
    test::RemoteView view;
    view.linkTo ("unix:///nowhere");

    std::vector<std::string> names;
    auto& listener = view.link->getResourcesListener();
    listener.registerListener (resources::trackName, "test", [&] (const auto& name) { names.push_back (name); });

    const std::pair<const char*, StatusCode> cases[] {
        { "id: 'plugin::track_name' value { as_string: 'Bass' }", StatusCode::OK },
        { "id: 'plugin::track_name' value { as_int32: 1 }", StatusCode::INVALID_ARGUMENT },
        { "id: 'plugin::track_name'", StatusCode::INVALID_ARGUMENT },
        { "id: 'weather' value { as_string: 'Rain' }", StatusCode::NOT_FOUND },
    };

    for (const auto& [request, status] : cases)
        EXPECT_EQ (call<Resource> (*view.endpoint, resourcePath, request), status) << request;

    EXPECT_THAT (names, ElementsAre ("", "Bass"));
    EXPECT_EQ (listener.getValue (resources::trackName), "Bass");
}
} // namespace
