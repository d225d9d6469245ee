#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/vexa/links/remote/PeerProcess.h"
#include "tests/vexa/links/remote/RemoteEntities.h"
#include "vexa/proto/vexa_ipc_GrpcEndpointLink.grpc.pb.h"

#include <gmock/gmock.h>
#include <google/protobuf/text_format.h>
#include <grpcpp/create_channel.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>
#include <grpcpp/server_posix.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace
{
using namespace vexa;
using namespace vexa::auto_generated;
using grpc::StatusCode;
using proto::auto_generated::AllParameterValues;
using proto::ipc::endpoint_link::Action;
using proto::ipc::endpoint_link::Parameter;
using proto::ipc::endpoint_link::Resource;
using test::waitUntil;
using testing::ElementsAre;
using Description = proto::ipc::EndpointDescription;

constexpr auto connectPath = "/vexa.proto.ipc.endpoint_link.ConnectionManagement/conncet_to";
constexpr auto disconnectPath = "/vexa.proto.ipc.endpoint_link.ConnectionManagement/disconnect_from";
constexpr auto actionPath = "/vexa.proto.ipc.endpoint_link.ActionListener/on_action_invocation";
constexpr auto parameterPath = "/vexa.proto.ipc.endpoint_link.ParameterListener/parameter_value_changed";
constexpr auto allParametersPath = "/vexa.proto.ipc.endpoint_link.ParameterListener/update_all_parameters";
constexpr auto resourcePath = "/vexa.proto.ipc.endpoint_link.ResourceListener/on_resource_value_change";

/** Calls a method as a stranger would, without our stubs, and delivers messages until the answer is there.

    @param caller  the name that the call gives, if any
    @param mark    the mark that it carries, if any, as our calls carry one
    @param link    the link that it names, if any
*/
StatusCode callWithBytes (const std::string& address,
                          const std::string& path,
                          const std::string& bytes,
                          const std::string& caller = {},
                          const std::string& mark = {},
                          const std::string& link = {})
{
    const grpc::Slice slice (bytes);
    grpc::ByteBuffer request (&slice, 1), response;
    grpc::GenericStub stub (grpc::CreateChannel (address, grpc::InsecureChannelCredentials()));
    grpc::CompletionQueue queue;
    grpc::ClientContext context;
    grpc::Status status;

    if (! caller.empty())
        context.AddMetadata (network::callerKey, caller);

    if (! mark.empty())
        context.AddMetadata (network::callMarkKey, mark);

    if (! link.empty())
        context.AddMetadata (network::linkKey, link);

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

StatusCode callWithBytes (const Endpoint& endpoint,
                          const std::string& path,
                          const std::string& bytes,
                          const std::string& caller = {},
                          const std::string& mark = {},
                          const std::string& link = {})
{
    return callWithBytes (endpoint.endpointAddress, path, bytes, caller, mark, link);
}

/** @param target  an endpoint, or the address of one */
template <typename Request>
StatusCode call (const auto& target,
                 const std::string& path,
                 const std::string& text,
                 const std::string& caller = {},
                 const std::string& mark = {})
{
    Request request;
    EXPECT_TRUE (google::protobuf::TextFormat::ParseFromString (text, &request)) << text;
    return callWithBytes (target, path, request.SerializeAsString(), caller, mark);
}

/** A view written from the schema alone, as simply as it goes: it applies calls in the order in which they reach it,
    and knows nothing of their places in line. It hears parameters and resources, and answers the rest with
    UNIMPLEMENTED. A processor that dials it stays connecting until the view accepts. */
class SimpleView
{
public:
    /** @param leftUnanswered  the id of a parameter or a resource; the first call that sets it is applied, but never
                               answered
        @param at              the address of one that has gone, if not a new one
    */
    explicit SimpleView (std::string leftUnanswered = {}, std::string at = {})
        : address (at.empty() ? "unix:///tmp/simple_view." + test::uniqueId() : std::move (at)),
          idLeftUnanswered (std::move (leftUnanswered))
    {
        sockaddr_un socketAddress { .sun_family = AF_UNIX };
        test::socketPathOf (address).copy (socketAddress.sun_path, sizeof (socketAddress.sun_path) - 1);
        bind (listener, reinterpret_cast<sockaddr*> (&socketAddress), sizeof (socketAddress));
        listen (listener, 1);

        grpc::ServerBuilder builder;
        builder.RegisterService (&parameterService);
        builder.RegisterService (&resourceService);
        queue = builder.AddCompletionQueue();
        server = builder.BuildAndStart();

        awaitParameter();
        awaitAllParameters();
        awaitResource();
        thread = std::thread ([this] { serve(); });
    }

    ~SimpleView()
    {
        server->Shutdown (std::chrono::system_clock::now());
        queue->Shutdown();
        thread.join();
        delete unansweredCall;
        close (listener);
        std::filesystem::remove (test::socketPathOf (address));
    }

    /** Takes the first connection that has come in, or fails if none does in time, in milliseconds. */
    [[nodiscard]] bool accept (int timeoutMs = 10'000)
    {
        if (pollfd incoming { listener, POLLIN, 0 }; poll (&incoming, 1, timeoutMs) != 1)
            return false;

        grpc::AddInsecureChannelFromFd (server.get(),
                                        ::accept4 (listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        return true;
    }

    /** The parameters as floats, and the resources as texts. */
    std::map<std::string, std::string> values() const
    {
        const std::scoped_lock lock (mutex);
        return state;
    }

    int numCalls() const
    {
        const std::scoped_lock lock (mutex);
        return calls;
    }

    int numCallsThatSet (const std::string& id) const
    {
        const std::scoped_lock lock (mutex);
        return numSettings.contains (id) ? numSettings.at (id) : 0;
    }

    /** Each value that the calls set, in the order in which they arrived. */
    std::vector<std::string> valuesSetBy (const std::string& id) const
    {
        const std::scoped_lock lock (mutex);
        return history.contains (id) ? history.at (id) : std::vector<std::string> {};
    }

    /** As a person using the view would, before the view tells the processor. */
    void setOwnValue (const std::string& id, float value)
    {
        const std::scoped_lock lock (mutex);
        state[id] = std::to_string (value);
    }

    const std::string address;

private:
    /** One awaited call of one method. */
    struct Call
    {
        std::function<void()> apply;
        grpc::ServerContext context;
        grpc::ServerAsyncResponseWriter<google::protobuf::Empty> responder { &context };
        bool answered = false;
    };

    template <typename Request, typename Apply>
    Call& await (std::shared_ptr<Request> request, Apply apply)
    {
        auto* call = new Call;
        call->apply = [this, request, apply]
        {
            const std::scoped_lock lock (mutex);
            ++calls;
            apply (*request);
        };
        return *call;
    }

    void awaitParameter()
    {
        const auto request = std::make_shared<Parameter>();
        auto& call = await (request, [this] (const Parameter& message)
                            { set (message.id(), std::to_string (message.as_float())); });
        parameterService.Requestparameter_value_changed (&call.context, request.get(), &call.responder, queue.get(),
                                                         queue.get(), &call);
        rearm[&call] = [this] { awaitParameter(); };
    }

    void awaitAllParameters()
    {
        const auto request = std::make_shared<AllParameterValues>();
        auto& call = await (request,
                            [this] (const AllParameterValues& message)
                            {
                                set ("speed", std::to_string (message.speed()));
                                set ("ducking", std::to_string (message.ducking()));
                            });
        parameterService.Requestupdate_all_parameters (&call.context, request.get(), &call.responder, queue.get(),
                                                       queue.get(), &call);
        rearm[&call] = [this] { awaitAllParameters(); };
    }

    void awaitResource()
    {
        const auto request = std::make_shared<Resource>();
        auto& call =
            await (request, [this] (const Resource& message) { set (message.id(), message.value().as_string()); });
        resourceService.Requeston_resource_value_change (&call.context, request.get(), &call.responder, queue.get(),
                                                         queue.get(), &call);
        rearm[&call] = [this] { awaitResource(); };
    }

    /** With the lock held. */
    void set (const std::string& id, std::string value)
    {
        history[id].push_back (value);
        state[id] = std::move (value);
        ++numSettings[id];
    }

    void serve()
    {
        void* tag = nullptr;
        bool succeeded = false;

        while (queue->Next (&tag, &succeeded))
        {
            auto* call = static_cast<Call*> (tag);

            if (! succeeded || call->answered)
            {
                rearm.erase (call);
                delete call;
                continue;
            }

            rearm.extract (call).mapped()();
            const auto wasSet = numCallsThatSet (idLeftUnanswered) > 0;
            call->apply();
            call->answered = true;

            if (! wasSet && numCallsThatSet (idLeftUnanswered) > 0)
                unansweredCall = call;
            else
                call->responder.Finish ({}, grpc::Status::OK, call);
        }
    }

    proto::ipc::endpoint_link::ParameterListener::AsyncService parameterService;
    proto::ipc::endpoint_link::ResourceListener::AsyncService resourceService;
    const int listener = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::unique_ptr<grpc::ServerCompletionQueue> queue;
    std::unique_ptr<grpc::Server> server;
    std::map<Call*, std::function<void()>> rearm;
    const std::string idLeftUnanswered;
    Call* unansweredCall = nullptr;
    std::thread thread;

    mutable std::mutex mutex;
    std::map<std::string, std::string> state;
    std::map<std::string, int> numSettings;
    std::map<std::string, std::vector<std::string>> history;
    int calls = 0;
};

/** Makes the calls all at once and as one client, and gives the answers. Delivers messages meanwhile, and after each
    delivery calls the observer.

    @param requests  the bytes of each call, and the name that it gives if any
*/
std::vector<StatusCode> callAllAtOnce (const Endpoint& endpoint,
                                       const std::string& path,
                                       const std::vector<std::pair<std::string, std::string>>& requests,
                                       const std::function<void()>& observer)
{
    struct Call
    {
        grpc::ClientContext context;
        grpc::ByteBuffer response;
        grpc::Status status;
        std::unique_ptr<grpc::GenericClientAsyncResponseReader> reader;
    };

    grpc::GenericStub stub (grpc::CreateChannel (endpoint.endpointAddress, grpc::InsecureChannelCredentials()));
    grpc::CompletionQueue queue;
    std::deque<Call> calls;
    const auto numCalls = (int) requests.size();

    for (const auto& [bytes, caller] : requests)
    {
        const grpc::Slice slice (bytes);
        const grpc::ByteBuffer request (&slice, 1);
        auto& call = calls.emplace_back();

        if (! caller.empty())
            call.context.AddMetadata (network::callerKey, caller);

        call.reader = stub.PrepareUnaryCall (&call.context, path, request, &queue);
        call.reader->StartCall();
        call.reader->Finish (&call.response, &call.status, &call);
    }

    int numAnswers = 0;

    const auto allAnswered = [&]
    {
        void* tag = nullptr;
        bool succeeded = false;

        while (queue.AsyncNext (&tag, &succeeded, std::chrono::system_clock::now()) == grpc::CompletionQueue::GOT_EVENT)
            ++numAnswers;

        observer();
        return numAnswers == numCalls;
    };

    if (! test::waitUntil (allAnswered, std::chrono::seconds (60)))
        for (auto& call : calls)
            call.context.TryCancel();

    queue.Shutdown();

    void* tag = nullptr;
    bool succeeded = false;

    while (queue.Next (&tag, &succeeded))
        ;

    std::vector<StatusCode> answers;

    for (const auto& call : calls)
        answers.push_back (call.status.error_code());

    return answers;
}

/** Announces views at addresses where nothing listens, all at once and as one client. */
std::vector<StatusCode>
announceViewsThatAreNotThere (const Endpoint& endpoint, int numViews, const std::function<void()>& observer)
{
    std::vector<std::pair<std::string, std::string>> announcements;

    for (int i = 0; i < numViews; ++i)
    {
        Description view;
        view.set_type (1);
        view.set_id (test::uniqueId());
        view.set_endpoint_address ("unix:///tmp/" + test::uniqueId() + ".ipc");
        announcements.emplace_back (view.SerializeAsString(), "");
    }

    return callAllAtOnce (endpoint, connectPath, announcements, observer);
}

/** The share of one core that this process takes while it only delivers messages. */
double idleLoad()
{
    const auto cpuTime = []
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        const auto seconds = [] (const timeval& time) { return (double) time.tv_sec + (double) time.tv_usec * 1e-6; };
        return seconds (usage.ru_utime) + seconds (usage.ru_stime);
    };

    const auto startTime = std::chrono::steady_clock::now();
    const auto startCpuTime = cpuTime();
    test::runMessageLoopFor (std::chrono::seconds (3));

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - startTime;
    return (cpuTime() - startCpuTime) / elapsed.count();
}

struct Wire : testing::Test
{
    std::atomic<grpc_connectivity_state> channelState { GRPC_CHANNEL_IDLE };
    test::TestProcessor processor;
    std::shared_ptr<network::ProcessorEndpoint> endpoint =
        test::serve (processor, [this] (auto&, auto state, auto&, auto&) { channelState = state; });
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

TEST_F (Wire, ViewsThatNeverConnectAreLetGoAndOnlyAFewAreKeptMeanwhile)
{
    constexpr int numViews = 2000;
    const auto loadBefore = idleLoad();
    std::size_t mostLinks = 0;

    const auto answers = announceViewsThatAreNotThere (
        *endpoint, numViews, [&] { mostLinks = std::max (mostLinks, processor.views.getViewLinks().size()); });

    EXPECT_LE (mostLinks, network::ProcessorEndpoint::maxViews);
    EXPECT_EQ (std::ranges::count (answers, StatusCode::OK)
                   + std::ranges::count (answers, StatusCode::RESOURCE_EXHAUSTED),
               numViews);

    // Of a core: far below what the views cost while they were kept, and far above how much the measure wanders.
    constexpr double mostAddedLoad = 0.05;

    EXPECT_TRUE (test::waitUntil ([&] { return processor.views.getViewLinks().empty(); }));
    EXPECT_LT (idleLoad() - loadBefore, mostAddedLoad);
}

TEST_F (Wire, ViewsThatNameTheirLinksLeaveLittleHeldOnceTheyHaveGoneHoweverLongTheirNames)
{
    // As long as a call may carry.
    constexpr std::size_t idLength = 1'000'000;
    const auto heapBefore = test::liveHeapBytes();

    for (std::size_t i = 0; i < network::ProcessorEndpoint::maxViews; ++i)
    {
        Description view;
        view.set_type (1);
        view.set_id (std::string (idLength, 'v') + std::to_string (i));
        view.set_endpoint_address ("unix:///tmp/" + test::uniqueId() + ".ipc");
        ASSERT_EQ (callWithBytes (*endpoint, connectPath, view.SerializeAsString(), {}, {}, test::uniqueId() + ":1"),
                   StatusCode::OK);
    }

    ASSERT_TRUE (test::waitUntil ([&] { return processor.views.getViewLinks().empty(); },
                                  network::UnreachablePeerCheck::patience + std::chrono::seconds (5)));

    // Far below what the views' ids took, and far above what a few of our own views' names take.
    constexpr double mostHeldInBytes = 1e6;
    EXPECT_LT ((double) test::liveHeapBytes() - (double) heapBefore, mostHeldInBytes);
}

TEST_F (Wire, AViewRefusedWhileEveryPlaceIsTakenLinksOnceOneIsFreeAndOneThatHasGoneDoesNot)
{
    constexpr auto numPlaces = (int) network::ProcessorEndpoint::maxViews;
    processor.parameters.speed.setValue (13.0f);
    ASSERT_EQ (std::ranges::count (announceViewsThatAreNotThere (*endpoint, numPlaces, [] {}), StatusCode::OK),
               numPlaces);

    test::RemoteView patient, gone;
    patient.linkTo (endpoint->endpointAddress);
    gone.linkTo (endpoint->endpointAddress);
    const auto hasValues = [] (const test::RemoteView& view)
    { return view.link->getParameters().getValue ("speed") == ParameterValue (13.0f); };

    // Refused a few times by now; a view that still went on asking after this would be linked with the patient one.
    test::runMessageLoopFor (std::chrono::seconds (1));
    ASSERT_FALSE (hasValues (gone));
    gone.link.reset();

    ASSERT_TRUE (test::waitUntil ([&] { return hasValues (patient); },
                                  network::UnreachablePeerCheck::patience + std::chrono::seconds (3)));

    // Longer than any pause between two announcements.
    const auto link = processor.views.getViewLinks().at (0);
    test::runMessageLoopFor (std::chrono::seconds (3));

    EXPECT_THAT (processor.views.getViewLinks(), ElementsAre (link));
    EXPECT_EQ (link->endpointLinkedTo().id, patient.endpoint->id);
    EXPECT_FALSE (link->isBroken());
}

TEST_F (Wire, AViewThatIsOutOfReachForLessThanASecondStaysLinked)
{
    const auto id = test::uniqueId();
    auto view = std::make_unique<test::RemoteView> (id);
    const auto announcement = "type: 1 id: '" + id + "' endpoint_address: '" + view->endpoint->endpointAddress + "'";

    ASSERT_EQ (call<Description> (*endpoint, connectPath, announcement), StatusCode::OK);
    ASSERT_TRUE (test::waitUntil ([&] { return channelState == GRPC_CHANNEL_READY; }));
    const auto link = processor.views.getViewLinks().at (0);

    view.reset();
    ASSERT_TRUE (test::waitUntil ([&] { return channelState != GRPC_CHANNEL_READY; }));
    test::runMessageLoopFor (std::chrono::milliseconds (800));

    // The same view as before, as far as the processor can tell. It only links to read what it receives.
    view = std::make_unique<test::RemoteView> (id);
    view->linkTo ("unix:///nowhere");
    test::runMessageLoopFor (network::UnreachablePeerCheck::patience + std::chrono::seconds (2));

    EXPECT_FALSE (link->isBroken());
    processor.parameters.speed.setValue (13.0f);
    EXPECT_TRUE (
        test::waitUntil ([&] { return view->link->getParameters().getValue ("speed") == ParameterValue (13.0f); }));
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

    // A view that gives no name with its calls, for whom the processor keeps gestures open.
    const test::RemoteView view;
    ASSERT_EQ (call<Description> (*endpoint, connectPath,
                                  "type: 1 id: '" + view.endpoint->id + "' endpoint_address: '"
                                      + view.endpoint->endpointAddress + "'"),
               StatusCode::OK);

    const std::pair<const char*, StatusCode> cases[] {
        { "id: 'volume' as_float: 1", StatusCode::NOT_FOUND },
        { "id: 'ducking' as_bool: true", StatusCode::OK },
        { "id: 'ducking'", StatusCode::OK },
        { "id: 'ducking' as_parameter_gesture_hint: end_of_gesture", StatusCode::OK },
        { "id: 'ducking' as_parameter_gesture_hint: start_of_gesture", StatusCode::OK },
        { "id: 'ducking' as_parameter_gesture_hint: start_of_gesture", StatusCode::OK },
        { "id: 'ducking' as_float: 42", StatusCode::OK },
        { "id: 'ducking' as_parameter_gesture_hint: 7", StatusCode::OK },
        { "id: 'ducking' as_parameter_gesture_hint: end_of_gesture", StatusCode::OK },
    };

    EXPECT_EQ (callWithBytes (*endpoint, parameterPath, "\xff\xff\xff"), StatusCode::INTERNAL);

    for (const auto& [request, status] : cases)
        EXPECT_EQ (call<Parameter> (*endpoint, parameterPath, request), status) << request;

    EXPECT_THAT (log.recorder.take(), ElementsAre ("begin ducking", "ducking 42", "end ducking"));

    EXPECT_EQ (call<AllParameterValues> (*endpoint, allParametersPath, "speed: 12"), StatusCode::OK);
    EXPECT_EQ (processor.parameters.speed.get(), 12.0f);
    EXPECT_EQ (processor.parameters.ducking.get(), parameters::ducking.defaultValue);
}

TEST_F (Wire, AMarkedValueIsAppliedOnlyIfNoCallOfItsLineMadeAsLateHasSetThatParameter)
{
    test::ParameterLog log (processor.parameterLink);

    const auto setDucking = [&] (const std::string& mark, int value) {
        return call<Parameter> (*endpoint, parameterPath, "id: 'ducking' as_float: " + std::to_string (value), {},
                                mark);
    };

    ASSERT_EQ (setDucking ("line:5", 40), StatusCode::OK);
    processor.parameters.ducking.setValue (50.0f);

    // Made again, as by a view that gave up on the answer; made before it; and then new calls, one without a mark.
    const std::pair<const char*, int> calls[] {
        { "line:5", 40 }, { "line:4", 30 }, { "line:6", 41 }, { "", 45 }, { "other:1", 46 },
    };

    for (const auto& [mark, value] : calls)
        EXPECT_EQ (setDucking (mark, value), StatusCode::OK) << mark;

    EXPECT_THAT (log.recorder.take(),
                 ElementsAre ("ducking 40", "ducking 50", "ducking 41", "ducking 45", "ducking 46"));
}

TEST_F (Wire, GesturesAreKeptForEachCallerAndTheGoodbyeOfAViewEndsItsOwn)
{
    test::ParameterLog log (processor.parameterLink);
    const auto begin = [] (std::string id) { return "id: '" + id + "' as_parameter_gesture_hint: start_of_gesture"; };
    const auto end = [] (std::string id) { return "id: '" + id + "' as_parameter_gesture_hint: end_of_gesture"; };
    const auto goodbye = [] (std::string id) { return "id: '" + id + "'"; };

    // Views that are there, so that the processor keeps them linked.
    const test::RemoteView viewA, viewB, viewD;
    const auto hello = [] (const test::RemoteView& view)
    { return "type: 1 id: '" + view.endpoint->id + "' endpoint_address: '" + view.endpoint->endpointAddress + "'"; };

    const auto& a = viewA.endpoint->id;
    const auto& b = viewB.endpoint->id;
    const auto& d = viewD.endpoint->id;

    // Who calls, and what the host hears of it. Callers that give no name are taken for one, which may be any linked
    // view that has given no name since it linked: D until it does, and A again after its goodbye and hello. Their
    // gestures end as the last such view goes or names itself, and they begin none while there is none. One that gives
    // a name begins nothing unless it is linked.
    const std::tuple<std::string, const char*, std::string, std::vector<std::string>> cases[] {
        { "c", parameterPath, begin ("ducking"), {} },
        { "", connectPath, hello (viewA), {} },
        { "", connectPath, hello (viewB), {} },
        { "", connectPath, hello (viewD), {} },
        { a, parameterPath, begin ("ducking"), { "begin ducking" } },
        { b, parameterPath, begin ("ducking"), {} },
        { a, parameterPath, begin ("ducking"), {} },
        { a, parameterPath, end ("ducking"), {} },
        { a, parameterPath, end ("ducking"), {} },
        { "", parameterPath, end ("ducking"), {} },
        { b, parameterPath, end ("ducking"), { "end ducking" } },
        { b, parameterPath, end ("ducking"), {} },
        { "", parameterPath, begin ("speed"), { "begin speed" } },
        { "", parameterPath, begin ("speed"), {} },
        { a, parameterPath, begin ("speed"), {} },
        { b, parameterPath, begin ("resolution"), { "begin resolution" } },
        { "", parameterPath, end ("speed"), {} },
        { "", disconnectPath, goodbye (a), { "end speed" } },
        { a, parameterPath, end ("speed"), {} },
        { a, parameterPath, begin ("speed"), {} },
        { "", connectPath, hello (viewA), {} },
        { a, parameterPath, begin ("speed"), { "begin speed" } },
        { "", parameterPath, begin ("lower_frequency"), { "begin lower_frequency" } },
        { "", disconnectPath, goodbye (""), {} },
        { "", disconnectPath, goodbye (b), { "end resolution" } },
        { b, parameterPath, begin ("ducking"), {} },
        { "", disconnectPath, goodbye (a), { "end speed" } },
        { "", parameterPath, end ("lower_frequency"), { "end lower_frequency" } },
        { "", parameterPath, begin ("ducking"), { "begin ducking" } },
        { "", connectPath, hello (viewA), {} },
        { a, parameterPath, begin ("speed"), { "begin speed" } },
        { "", disconnectPath, goodbye (d), { "end ducking" } },
        { "", parameterPath, end ("ducking"), {} },
        { "", parameterPath, begin ("ducking"), {} },
        { "", connectPath, hello (viewD), {} },
        { "", parameterPath, begin ("ducking"), { "begin ducking" } },
        { d, parameterPath, begin ("resolution"), { "end ducking", "begin resolution" } },
        { "", parameterPath, begin ("ducking"), {} },
        { "", disconnectPath, goodbye (a), { "end speed" } },
        { "", disconnectPath, goodbye (d), { "end resolution" } },
    };

    for (std::size_t i = 0; i < std::size (cases); ++i)
    {
        const auto& [caller, path, request, heard] = cases[i];
        EXPECT_EQ (std::string_view (path) == parameterPath ? call<Parameter> (*endpoint, path, request, caller)
                                                            : call<Description> (*endpoint, path, request, caller),
                   StatusCode::OK)
            << "case " << i;
        EXPECT_EQ (log.recorder.take(), heard) << "case " << i;
    }
}

TEST_F (Wire, BeginsUnderNamesThatNoViewHasLinkedWithHoldNothing)
{
    // Names are for the caller to give, as long as it likes.
    constexpr int numCalls = 5000;
    constexpr std::size_t nameSize = 1000;

    std::vector<std::pair<std::string, std::string>> begins;
    Parameter begin;
    begin.set_id ("ducking");
    begin.set_as_parameter_gesture_hint (proto::ipc::endpoint_link::start_of_gesture);

    for (int i = 0; i < numCalls; ++i)
    {
        auto name = std::to_string (i);
        name.resize (nameSize, 'x');
        begins.emplace_back (begin.SerializeAsString(), std::move (name));
    }

    test::ParameterLog log (processor.parameterLink);
    test::deliverPendingMessages();
    const auto heapBefore = test::liveHeapBytes();

    EXPECT_EQ (std::ranges::count (callAllAtOnce (*endpoint, parameterPath, begins, [] {}), StatusCode::OK), numCalls);

    // Once the processor has let go of the calls themselves.
    const auto held = [&] { return (double) test::liveHeapBytes() - (double) heapBefore; };
    EXPECT_TRUE (waitUntil ([&] { return held() < 1.0e6; }, std::chrono::seconds (5))) << held() << " bytes held";
    test::runMessageLoopFor (std::chrono::milliseconds (500));
    EXPECT_LT (held(), 1.0e6) << "bytes held";
    EXPECT_TRUE (log.recorder.events.empty());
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

TEST_F (Wire, AViewThatAppliesCallsAsTheyArriveEndsWithTheNewestValuesAsOursDoes)
{
    // Every resource, all the parameters, and the two changes.
    int callsToExpect = 3;
    auto_generated::forEachResourceSpec ([&] (const auto&) { ++callsToExpect; });

    for (int trial = 0; trial < 20; ++trial)
    {
        processor.parameters.speed.setValue (1.0f);
        processor.resources.setValue (resources::trackName, "old");
        test::deliverPendingMessages();

        SimpleView simple;
        test::RemoteView ours;
        ours.linkTo (endpoint->endpointAddress);
        ASSERT_EQ (
            call<Description> (*endpoint, connectPath, "id: 'simple' endpoint_address: '" + simple.address + "'"),
            StatusCode::OK);
        ASSERT_TRUE (waitUntil ([&] { return processor.views.getViewLinks().size() == 2; }));

        // While the processor is still connecting to the view.
        processor.parameters.speed.setValue (2.0f);
        processor.resources.setValue (resources::trackName, "new");
        test::deliverPendingMessages();
        ASSERT_TRUE (simple.accept());

        ASSERT_TRUE (waitUntil ([&] { return simple.numCalls() >= callsToExpect; })) << trial;
        EXPECT_EQ (simple.values().at ("speed"), std::to_string (2.0f)) << trial;
        EXPECT_EQ (simple.values().at ("plugin::track_name"), "new") << trial;

        EXPECT_TRUE (waitUntil (
            [&]
            {
                return ours.link->getParameters().getValue ("speed") == ParameterValue (2.0f)
                       && ours.link->getResourcesListener().getValue (resources::trackName) == "new";
            }))
            << trial;

        ASSERT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'simple'"), StatusCode::OK);
        ours.link.reset();
        ASSERT_TRUE (waitUntil ([&] { return processor.views.getViewLinks().empty(); }));
    }
}

// gRPC lets a call overtake the one that waited for the link to be ready, and calls of different methods overtake each
// other, on the way to a view that applies calls as they arrive. Such a view would end with older values.
TEST_F (Wire, AViewHearsNothingBesideTheCallThatWaitedForItsLinkOrTheOneThatSetsAllParametersUntilItHasAnsweredIt)
{
    // The first value that a view is sent when it links, and the call that sets all parameters.
    for (const std::string leftUnanswered : { "plugin::track_name", "speed" })
    {
        processor.parameters.speed.setValue (1.0f);
        processor.resources.setValue (resources::trackName, "old");
        test::deliverPendingMessages();

        SimpleView simple (leftUnanswered);
        ASSERT_EQ (
            call<Description> (*endpoint, connectPath, "id: 'simple' endpoint_address: '" + simple.address + "'"),
            StatusCode::OK);
        ASSERT_TRUE (simple.accept());
        ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet (leftUnanswered) == 1; }));
        const auto heardSoFar = simple.numCalls();

        processor.parameters.speed.setValue (2.0f);
        processor.resources.setValue (resources::trackName, "new");
        test::runMessageLoopFor (std::chrono::milliseconds (500));
        EXPECT_EQ (simple.numCalls(), heardSoFar) << leftUnanswered;

        // Once the call has waited for its answer as long as a call may.
        const auto endsWithTheNewest = [&]
        {
            const auto values = simple.values();
            return values.at ("plugin::track_name") == "new" && values.at ("speed") == std::to_string (2.0f);
        };

        EXPECT_TRUE (waitUntil ([&] { return simple.values().contains ("speed") && endsWithTheNewest(); }))
            << leftUnanswered;
        test::runMessageLoopFor (std::chrono::milliseconds (500));
        EXPECT_TRUE (endsWithTheNewest()) << leftUnanswered;
        EXPECT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'simple'"), StatusCode::OK);
    }
}

TEST_F (Wire, AViewWhoseFirstValuesWentUnansweredGetsThemAgainAsTheyAreNow)
{
    processor.parameters.speed.setValue (1.0f);
    SimpleView simple ("speed");
    ASSERT_EQ (call<Description> (*endpoint, connectPath, "id: 'simple' endpoint_address: '" + simple.address + "'"),
               StatusCode::OK);
    ASSERT_TRUE (simple.accept());

    // The values that a view is sent when it links.
    ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet ("speed") == 1; }));

    // Once the first has waited for its answer as long as a call may, this value, and then all of them again.
    processor.parameters.speed.setValue (2.0f);
    ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet ("speed") >= 3; }));

    // Calls leave in order, so nothing sent before this arrives after it.
    processor.parameters.lowerFrequency.setValue (100.0f);
    ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet ("lower_frequency") == 1; }));

    // All the values again, as they are now, but not the one that the view has answered.
    EXPECT_THAT (simple.valuesSetBy ("speed"),
                 ElementsAre (std::to_string (1.0f), std::to_string (2.0f), std::to_string (2.0f)));
    EXPECT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'simple'"), StatusCode::OK);
}

// What waited for a link that has been replaced would reach the view after what the new link brought.
TEST_F (Wire, AViewThatLinksAnewHearsNothingMoreOfItsEarlierLink)
{
    processor.parameters.ducking.setValue (50.0f);
    SimpleView simple ("speed");
    const auto link = "id: 'simple' endpoint_address: '" + simple.address + "'";
    ASSERT_EQ (call<Description> (*endpoint, connectPath, link), StatusCode::OK);
    ASSERT_TRUE (simple.accept());

    // The call that sets all parameters goes unanswered, and holds back this value.
    ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet ("speed") == 1; }));
    processor.parameters.ducking.setValue (60.0f);
    test::deliverPendingMessages();

    ASSERT_EQ (call<Description> (*endpoint, connectPath, link), StatusCode::OK);
    ASSERT_TRUE (simple.accept());
    processor.parameters.ducking.setValue (70.0f);
    ASSERT_TRUE (waitUntil ([&] { return simple.values().at ("ducking") == std::to_string (70.0f); }));
    const auto heardSoFar = simple.numCalls();

    // Past the time that the unanswered call waits for its answer.
    test::runMessageLoopFor (std::chrono::seconds (7));
    EXPECT_EQ (simple.values().at ("ducking"), std::to_string (70.0f));
    EXPECT_EQ (simple.numCalls(), heardSoFar);
    EXPECT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'simple'"), StatusCode::OK);
}

// A view that comes back at the same address links anew, while the channel of its earlier link still waits to deliver
// the call that started as it went.
TEST_F (Wire, AViewThatComesBackHearsNothingOfTheLinkBeforeIt)
{
    processor.parameters.ducking.setValue (50.0f);
    auto gone = std::make_unique<SimpleView>();
    const auto address = gone->address;
    const auto link = "id: 'simple' endpoint_address: '" + address + "'";
    ASSERT_EQ (call<Description> (*endpoint, connectPath, link), StatusCode::OK);
    ASSERT_TRUE (gone->accept());
    ASSERT_TRUE (waitUntil ([&] { return gone->numCallsThatSet ("speed") == 1; }));
    gone.reset();

    processor.parameters.ducking.setValue (60.0f);
    test::runMessageLoopFor (std::chrono::milliseconds (100));

    SimpleView simple ({}, address);
    ASSERT_EQ (call<Description> (*endpoint, connectPath, link), StatusCode::OK);
    ASSERT_TRUE (simple.accept());
    processor.parameters.ducking.setValue (70.0f);
    const auto holdsTheNewest = [&] { return simple.valuesSetBy ("ducking").back() == std::to_string (70.0f); };
    ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet ("ducking") > 0 && holdsTheNewest(); }));

    // Within the time that a call waits for its channel.
    std::ignore = simple.accept (3000);
    test::runMessageLoopFor (std::chrono::milliseconds (500));
    EXPECT_TRUE (holdsTheNewest()) << testing::PrintToString (simple.valuesSetBy ("ducking"));
    EXPECT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'simple'"), StatusCode::OK);
}

TEST_F (Wire, AViewThatAppliesCallsAsTheyArriveEndsWithTheProcessorsValueWhenItsOwnCrossesIt)
{
    // Its own value reaches the processor after the processor's has left for the view: either one that the processor
    // sets meanwhile, or those that it sends to a view that links.
    for (const std::string way : { "crossing", "linking" })
    {
        for (int trial = 0; trial < 5; ++trial)
        {
            processor.parameters.ducking.setValue (50.0f);
            test::deliverPendingMessages();
            SimpleView simple;
            ASSERT_EQ (
                call<Description> (*endpoint, connectPath, "id: 'simple' endpoint_address: '" + simple.address + "'"),
                StatusCode::OK);

            if (way == "crossing")
            {
                ASSERT_TRUE (simple.accept());
                ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet ("ducking") == 1; }));
                simple.setOwnValue ("ducking", 70.0f);
                processor.parameters.ducking.setValue (40.0f);
            }
            else
            {
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
                simple.setOwnValue ("ducking", 70.0f);
            }

            ASSERT_EQ (call<Parameter> (*endpoint, parameterPath, "id: 'ducking' as_float: 70"), StatusCode::OK);

            if (way == "linking")
                ASSERT_TRUE (simple.accept());

            // Once the view has heard from the processor.
            const auto agreed = [&]
            {
                return simple.numCallsThatSet ("ducking") > 0 && processor.parameters.ducking.get() == 70.0f
                       && simple.values().at ("ducking") == std::to_string (70.0f);
            };

            EXPECT_TRUE (waitUntil (agreed, std::chrono::seconds (5)))
                << way << ", trial " << trial << ": the view holds " << simple.values().at ("ducking");
            test::runMessageLoopFor (std::chrono::milliseconds (300));
            EXPECT_TRUE (agreed()) << way << ", trial " << trial;
            ASSERT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'simple'"), StatusCode::OK);
        }
    }
}

/** Sets a parameter as the view of that name, giving up after a while as our views do, and delivers messages until the
    answer is there. Returns how the call ended, and when. */
std::pair<StatusCode, std::chrono::milliseconds>
setGivingUpAfter (const Endpoint& endpoint, const std::string& caller, std::chrono::milliseconds patience)
{
    Parameter request;
    request.set_id ("upper_frequency");
    request.set_as_float (2000.0f);

    proto::ipc::endpoint_link::ParameterListener::Stub stub (
        grpc::CreateChannel (endpoint.endpointAddress, grpc::InsecureChannelCredentials()));
    grpc::CompletionQueue queue;
    grpc::ClientContext context;
    google::protobuf::Empty response;
    grpc::Status status;

    const auto start = std::chrono::steady_clock::now();
    context.AddMetadata (network::callerKey, caller);
    context.set_deadline (std::chrono::system_clock::now() + patience);
    stub.Asyncparameter_value_changed (&context, request, &queue)->Finish (&response, &status, nullptr);

    void* tag = nullptr;
    bool succeeded = false;
    const auto answer = std::async (std::launch::async, [&] { queue.Next (&tag, &succeeded); });
    std::ignore =
        test::waitUntil ([&] { return answer.wait_for (std::chrono::seconds (0)) == std::future_status::ready; });
    answer.wait();

    return { status.error_code(),
             std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start) };
}

TEST_F (Wire, AViewIsAnsweredEarlyOnlyOnceItHasHadASecondToReadTheValueSentBeforeTheAnswer)
{
    using std::chrono::milliseconds;

    struct Case
    {
        milliseconds patience;
        StatusCode status;
        milliseconds notBefore;
    };

    // The view reads the value that the processor sends back, but never answers it. So the answer to its own can only
    // come early, a second before it would give up, and not before it has had a second to read that value; one that
    // gives it less is answered half a second before it would give up, rather than made to send its value again.
    for (const auto& [patience, status, notBefore] :
         { Case { milliseconds (900), StatusCode::OK, milliseconds (400) },
           Case { milliseconds (1500), StatusCode::OK, milliseconds (1000) },
           Case { milliseconds (3000), StatusCode::OK, milliseconds (1900) } })
    {
        SimpleView simple ("upper_frequency");
        ASSERT_EQ (
            call<Description> (*endpoint, connectPath, "id: 'simple' endpoint_address: '" + simple.address + "'"),
            StatusCode::OK);
        ASSERT_TRUE (simple.accept());
        ASSERT_TRUE (waitUntil ([&] { return simple.numCallsThatSet ("speed") == 1; }));

        const auto [answer, after] = setGivingUpAfter (*endpoint, "simple", patience);
        EXPECT_EQ (answer, status) << patience.count() << " ms";
        EXPECT_GE (after, notBefore) << patience.count() << " ms";
        EXPECT_EQ (simple.numCallsThatSet ("upper_frequency"), 1) << patience.count() << " ms";
        ASSERT_EQ (call<Description> (*endpoint, disconnectPath, "id: 'simple'"), StatusCode::OK);
    }
}

// The simple view serves parameters as a processor does, and the processor has stalled.
TEST (ViewWire, AValueSentAgainIsTheOneThatTheProcessorSetSince)
{
    SimpleView processor ("ducking");
    test::RemoteView view;
    view.linkTo (processor.address);
    ASSERT_TRUE (processor.accept());
    auto& parameters = view.link->getParameters();

    parameters.setValue ("ducking", 33.0f);
    ASSERT_TRUE (waitUntil ([&] { return processor.numCallsThatSet ("ducking") == 1; }));
    ASSERT_EQ (call<Parameter> (*view.endpoint, parameterPath, "id: 'ducking' as_float: 50"), StatusCode::OK);

    // Once the first has waited for its answer as long as a call may.
    ASSERT_TRUE (waitUntil ([&] { return processor.numCallsThatSet ("ducking") >= 2; }));

    // Calls leave in order, so nothing sent before this arrives after it.
    parameters.setValue ("speed", 20.0f);
    ASSERT_TRUE (waitUntil ([&] { return processor.numCallsThatSet ("speed") == 1; }));
    EXPECT_EQ (processor.values().at ("ducking"), std::to_string (50.0f));

    // What it held back while its own call went unanswered.
    EXPECT_TRUE (waitUntil ([&] { return parameters.getValue ("ducking") == ParameterValue (50.0f); }));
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

//==============================================================================
TEST (RemoteProcessor, LeavesTheHostOutsideTheGestureOfAViewThatGivesNoNameOnceItGoesWhileANamedViewsGoesOn)
{
    const std::tuple<const char*, bool, bool> ways[] {
        { "goodbye, alone", true, false },
        { "vanished, alone", false, false },
        { "goodbye, beside a named view", true, true },
        { "vanished, beside a named view", false, true },
    };

    for (const auto& [way, saysGoodbye, besideANamedView] : ways)
    {
        // What the host hears.
        test::PeerProcess processor;
        std::vector<std::string> heardByHost;

        const auto gestureDepth = [&] (const std::string& id)
        {
            std::ranges::move (processor.takeLines(), std::back_inserter (heardByHost));
            return std::ranges::count (heardByHost, "begin " + id) - std::ranges::count (heardByHost, "end " + id);
        };

        const auto hasHeard = [&] (const std::string& line)
        { return gestureDepth ({}), std::ranges::count (heardByHost, line) > 0; };

        const auto callParameter = [&] (const std::string& request)
        { return call<Parameter> (processor.address, parameterPath, request); };

        test::RemoteView named;

        if (besideANamedView)
        {
            named.linkTo (processor.address);
            ASSERT_TRUE (
                waitUntil ([&] { return named.link->getParameters().getValue ("speed") == ParameterValue (12.0f); }))
                << way;
            named.link->getParameters().notifyGesture ("speed", ParameterGestureHint::startOfGesture);
            ASSERT_TRUE (waitUntil ([&] { return gestureDepth ("speed") == 1; })) << way;
        }

        auto nameless = std::make_unique<SimpleView>();
        const auto description = "type: 1 id: 'nameless' endpoint_address: '" + nameless->address + "'";
        ASSERT_EQ (call<Description> (processor.address, connectPath, description), StatusCode::OK) << way;
        ASSERT_TRUE (nameless->accept()) << way;

        ASSERT_EQ (callParameter ("id: 'ducking' as_parameter_gesture_hint: start_of_gesture"), StatusCode::OK);
        ASSERT_EQ (callParameter ("id: 'ducking' as_float: 72"), StatusCode::OK);
        ASSERT_TRUE (waitUntil ([&] { return hasHeard ("ducking 72"); })) << way;
        ASSERT_EQ (gestureDepth ("ducking"), 1) << way;

        const auto deadline =
            std::chrono::steady_clock::now() + network::UnreachablePeerCheck::patience + std::chrono::seconds (1);

        if (saysGoodbye)
            ASSERT_EQ (call<Description> (processor.address, disconnectPath, description), StatusCode::OK) << way;
        else
            nameless.reset();

        EXPECT_TRUE (waitUntil (
            [&] { return gestureDepth ("ducking") == 0; },
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now())))
            << way;

        // A stray end, and a value that arrives behind anything that the end made.
        EXPECT_EQ (callParameter ("id: 'ducking' as_parameter_gesture_hint: end_of_gesture"), StatusCode::OK);
        EXPECT_EQ (callParameter ("id: 'resolution' as_int32: 0"), StatusCode::OK);
        ASSERT_TRUE (waitUntil ([&] { return hasHeard ("resolution 0"); })) << way;
        EXPECT_EQ (gestureDepth ("ducking"), 0) << way;
        EXPECT_EQ (gestureDepth ("speed"), besideANamedView ? 1 : 0) << way;

        if (besideANamedView)
        {
            named.link->getParameters().notifyGesture ("speed", ParameterGestureHint::endOfGesture);
            EXPECT_TRUE (waitUntil ([&] { return gestureDepth ("speed") == 0; })) << way;
        }

        EXPECT_TRUE (processor.quit()) << way;
    }
}
