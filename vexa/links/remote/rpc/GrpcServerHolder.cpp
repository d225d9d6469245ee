#include "vexa/links/remote/rpc/GrpcServerHolder.h"

#include "vexa/core/threading/MessageThreadTimer.h"
#include "vexa/links/remote/rpc/AsyncGRPCEvent.h"

#include <grpcpp/security/server_credentials.h>
#include <grpcpp/server.h>
#include <grpcpp/server_builder.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace vexa::network
{
namespace
{
constexpr int pollIntervalMs = 100;
constexpr std::chrono::milliseconds longestPoll { pollIntervalMs / 2 };
constexpr std::chrono::seconds shutdownDeadline { 1 };

/** Frees every event of a queue, until that has been shut down and is empty. */
void drainCompletionQueue (grpc::ServerCompletionQueue& queue)
{
    void* tag = nullptr;
    bool succeeded = false;

    while (queue.Next (&tag, &succeeded))
        AsyncGRPCEvent::fromTag (tag).handleEvent (true);
}
} // namespace

/** Handles the calls of all the servers in the process, on the message thread. */
class CompletionQueuesWithHandlerTimer
{
public:
    using QueuePointer = std::unique_ptr<grpc::ServerCompletionQueue>;

    CompletionQueuesWithHandlerTimer() { timer.start (pollIntervalMs); }

    void addQueue (QueuePointer queue,
                   CallSorter& sorter,
                   LaterAnswers& laterAnswers,
                   const std::vector<EndpointService*>& services)
    {
        const std::scoped_lock lock (mutex);
        queues.push_back ({ std::move (queue), &sorter, &laterAnswers, &services });
    }

    QueuePointer removeQueue (const grpc::ServerCompletionQueue* queue)
    {
        const std::scoped_lock lock (mutex);

        const auto entry = std::find_if (queues.begin(), queues.end(),
                                         [queue] (const auto& each) { return each.queue.get() == queue; });
        auto removed = std::move (entry->queue);
        queues.erase (entry);
        return removed;
    }

private:
    struct Entry
    {
        QueuePointer queue;
        CallSorter* sorter;
        LaterAnswers* laterAnswers;
        const std::vector<EndpointService*>* services;
    };

    void timerCallback()
    {
        const std::scoped_lock lock (mutex);

        // A handler may add or remove other servers. A queue that is passed over then has its turn with the next tick.
        for (std::size_t i = 0; i < queues.size(); ++i)
            poll (*queues[i].queue, *queues[i].sorter, *queues[i].laterAnswers, *queues[i].services);
    }

    // Of the server that it polls, which its handlers do not destroy, so not of the entry, which they may move.
    static void poll (grpc::ServerCompletionQueue& queue,
                      CallSorter& sorter,
                      LaterAnswers& laterAnswers,
                      const std::vector<EndpointService*>& services)
    {
        void* tag = nullptr;
        bool succeeded = false;
        const auto giveWayAt = std::chrono::steady_clock::now() + longestPoll;
        auto readAll = false;

        // Callers that keep calling would otherwise hold the message thread for as long as they like, and with it the
        // checks that let a view go; what is left waits for the next tick.
        while (std::chrono::steady_clock::now() < giveWayAt)
        {
            if (queue.AsyncNext (&tag, &succeeded, std::chrono::system_clock::now())
                != grpc::CompletionQueue::GOT_EVENT)
            {
                readAll = true;
                break;
            }

            AsyncGRPCEvent::fromTag (tag).handleEvent (! succeeded);
        }

        sorter.pollFinished();
        laterAnswers.answerThoseAboutToBeGivenUp();

        // A poll that gave way has not handled all that had reached the server.
        if (readAll)
            for (auto* service : services)
                service->pollFinished();
    }

    std::recursive_mutex mutex;
    std::vector<Entry> queues;
    MessageThreadTimer timer { [this] { timerCallback(); } };
};

//==============================================================================
GrpcServerHolder::GrpcServerHolder (const std::string& address, std::initializer_list<EndpointService*> servicesToServe)
    : services (servicesToServe)
{
    grpc::ServerBuilder builder;

    for (auto* service : services)
        builder.RegisterService (&service->getGrpcService());

    auto newQueue = builder.AddCompletionQueue();
    queue = newQueue.get();

    try
    {
        socketFile.emplace (address,
                            [&] (const std::string& addressToBind)
                            {
                                builder.AddListeningPort (addressToBind, grpc::InsecureServerCredentials());
                                server = builder.BuildAndStart();
                                return server != nullptr;
                            });
    }
    catch (...)
    {
        shutDown (std::move (newQueue));
        throw;
    }

    for (auto* service : services)
    {
        service->completionQueue = queue;
        service->callSorter = &callSorter;
        service->laterAnswers = laterAnswers.get();
        service->enqueueFirstJob();
    }

    poller->addQueue (std::move (newQueue), callSorter, *laterAnswers, services);
}

GrpcServerHolder::~GrpcServerHolder()
{
    socketFile.reset();
    shutDown (poller->removeQueue (queue));
}

void GrpcServerHolder::shutDown (std::unique_ptr<grpc::ServerCompletionQueue> ownedQueue)
{
    // The server waits until the events have let go of their calls, so they have to be freed meanwhile.
    callSorter.cancelAll();
    laterAnswers->stop();
    std::thread drain (drainCompletionQueue, std::ref (*ownedQueue));

    if (server != nullptr)
        server->Shutdown (std::chrono::system_clock::now() + shutdownDeadline);

    ownedQueue->Shutdown();
    drain.join();
    server.reset();
}
} // namespace vexa::network
