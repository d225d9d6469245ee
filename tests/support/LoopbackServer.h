#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test
{
/** A real HTTP server on a free port of 127.0.0.1, which keeps every request it receives. */
class LoopbackServer
{
public:
    struct Request
    {
        std::string method, path, headers, body;
    };

    struct Reply
    {
        enum Manner
        {
            answer,
            stall, ///< Keeps the connection open and says nothing.
            hangUp
        };

        int status = 200;
        std::string body {};
        Manner manner = answer;
        std::chrono::milliseconds delay {}; ///< Before an answer, as a slow server takes.
    };

    /** The handler runs on the server's own thread. */
    explicit LoopbackServer (std::function<Reply (const Request&)> handler);
    ~LoopbackServer();

    /** "http://127.0.0.1:port" */
    const std::string& getAddress() const noexcept { return address; }

    /** All requests so far, or those of one method. */
    std::vector<Request> getRequests (const std::string& method = {}) const;

private:
    void serve();

    const std::function<Reply (const Request&)> handler;
    const int listener;
    std::string address;

    mutable std::mutex mutex;
    std::vector<Request> requests;

    std::thread thread;
};
} // namespace test
