#pragma once

#include "vexa/links/remote/rpc/AsyncGRPCEvent.h"
#include "vexa/links/remote/rpc/CallOrder.h"
#include "vexa/links/remote/rpc/EndpointService.h"
#include "vexa/links/remote/rpc/LaterAnswers.h"

#include <google/protobuf/empty.pb.h>
#include <grpcpp/server_context.h>
#include <grpcpp/support/async_unary_call.h>

#include <functional>
#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace vexa::network
{
/** Waits for one call of a unary method, has it handled, and answers it. Its successor waits for the next.

    A handler refuses a call by throwing: the caller gets NOT_FOUND for std::out_of_range, INVALID_ARGUMENT for
    std::invalid_argument, RESOURCE_EXHAUSTED for std::length_error and INTERNAL for anything else. It may take
    what the call carries as metadata (see CallMetadata). A call of a link that the owner does not take calls of
    reaches no handler.

    @tparam requestMethod  the generated member of the service that asks for the method's next call
*/
template <typename Service, typename Request, auto requestMethod>
class AsyncServerSideRPCRequestEvent final : public AsyncGRPCEvent, private LaterAnswers::Call
{
public:
    using Handler = std::function<void (const Request&, const CallMetadata&)>;

    template <typename Callable>
    static void arm (const EndpointService& owner, Service& service, Callable handler)
    {
        if constexpr (std::is_invocable_v<Callable&, const Request&, const CallMetadata&>)
            armWith (owner, service, std::move (handler));
        else
            armWith (owner, service,
                     [handler = std::move (handler)] (const Request& request, const CallMetadata&)
                     { handler (request); });
    }

    void handleEvent (bool cancelled) override
    {
        if (finished || cancelled)
        {
            delete this;
            return;
        }

        arm (owner, service, handler);
        owner.callSorter->admit (getPlace(),
                                 [this] (bool isCancelled) { isCancelled ? handleEvent (true) : answer(); });
    }

private:
    AsyncServerSideRPCRequestEvent (const EndpointService& part, Service& served, Handler requestHandler)
        : owner (part),
          service (served),
          handler (std::move (requestHandler))
    {}

    static void armWith (const EndpointService& owner, Service& service, Handler handler)
    {
        auto* event = new AsyncServerSideRPCRequestEvent (owner, service, std::move (handler));
        auto* queue = owner.completionQueue;
        (service.*requestMethod) (&event->context, &event->request, &event->responder, queue, queue, event->asTag());
    }

    std::string_view getPlace() const { return getMetadata (callPlaceKey); }

    std::string_view getMetadata (std::string_view key) const
    {
        const auto& metadata = context.client_metadata();
        const auto entry = metadata.find (grpc::string_ref (key.data(), key.size()));
        return entry != metadata.end() ? std::string_view (entry->second.data(), entry->second.size()) : "";
    }

    // The handler may put the answer off; see LaterAnswers.
    void answer()
    {
        owner.laterAnswers->handle (*this, [this] { return callHandler(); });
    }

    void finish (const grpc::Status& status) override
    {
        finished = true;
        responder.Finish (google::protobuf::Empty(), status, asTag());
    }

    std::chrono::system_clock::time_point callerGivesUpAt() const override { return context.deadline(); }

    grpc::Status callHandler() const
    {
        const auto link = getMetadata (linkKey);

        if (! link.empty() && owner.takesCallsOf != nullptr && ! owner.takesCallsOf (link))
            return { grpc::StatusCode::FAILED_PRECONDITION, "The call belongs to a link that is not served here" };

        try
        {
            handler (request, { getMetadata (callerKey), link, getMetadata (callMarkKey) });
            return grpc::Status::OK;
        }
        catch (const std::out_of_range& error)
        {
            return { grpc::StatusCode::NOT_FOUND, error.what() };
        }
        catch (const std::invalid_argument& error)
        {
            return { grpc::StatusCode::INVALID_ARGUMENT, error.what() };
        }
        catch (const std::length_error& error)
        {
            return { grpc::StatusCode::RESOURCE_EXHAUSTED, error.what() };
        }
        catch (...)
        {
            return { grpc::StatusCode::INTERNAL, "The handler failed" };
        }
    }

    const EndpointService& owner;
    Service& service;
    bool finished = false;
    grpc::ServerContext context;
    Request request;
    grpc::ServerAsyncResponseWriter<google::protobuf::Empty> responder { &context };
    const Handler handler;
};
} // namespace vexa::network
