/*
 * Serves HTTP to tests from one background thread, which takes connections one after another: it
 * reads a request, asks the handler for a reply, records the request and then answers, stalls or
 * hangs up. The mutex guards the recorded requests, which tests read from their own thread. The
 * destructor ends the loop by shutting the listening socket down.
 */
#include "tests/support/LoopbackServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <system_error>

namespace test
{
namespace
{
std::optional<LoopbackServer::Request> readRequest (int connection)
{
    // Reads single bytes so that the header loop stops exactly at the blank line and leaves the
    // body in the socket. The empty() test is always passed and only lets the append sit inside
    // the condition.
    const auto readByteInto = [connection] (std::string& text)
    {
        char byte = 0;
        return recv (connection, &byte, 1, 0) == 1 && ! (text += byte).empty();
    };

    LoopbackServer::Request request;

    while (! request.headers.ends_with ("\r\n\r\n"))
        if (! readByteInto (request.headers))
            return {};

    std::istringstream (request.headers) >> request.method >> request.path;

    // stoul stops at the line end, so "Content-Length: 12" gives 12. Without the field the body is
    // taken as empty.
    constexpr std::string_view lengthField = "Content-Length: ";
    const auto field = request.headers.find (lengthField);
    const auto length =
        field == std::string::npos ? 0 : std::stoul (request.headers.substr (field + lengthField.size()));

    while (request.body.size() < length)
        if (! readByteInto (request.body))
            return {};

    return request;
}

void writeReply (int connection, const LoopbackServer::Reply& reply)
{
    const auto text = "HTTP/1.1 " + std::to_string (reply.status) + " Status\r\nConnection: close\r\nContent-Length: "
                      + std::to_string (reply.body.size()) + "\r\n\r\n" + reply.body;
    // If the client has already hung up, MSG_NOSIGNAL keeps SIGPIPE from ending the whole test
    // program.
    send (connection, text.data(), text.size(), MSG_NOSIGNAL);
}
} // namespace

LoopbackServer::LoopbackServer (std::function<Reply (const Request&)> handlerToUse)
    : handler (std::move (handlerToUse)),
      listener (socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    // A proxy named in the developer's environment must not come between a test and this server.
    setenv ("no_proxy", "127.0.0.1", 1);

    // The port stays 0, which makes the system choose a free one. getsockname() then writes it
    // back into local for the address.
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t size = sizeof (local);
    auto* generic = reinterpret_cast<sockaddr*> (&local);

    if (bind (listener, generic, size) != 0 || listen (listener, SOMAXCONN) != 0
        || getsockname (listener, generic, &size) != 0)
        throw std::system_error (errno, std::generic_category(), "LoopbackServer");

    address = "http://127.0.0.1:" + std::to_string (ntohs (local.sin_port));
    // Starts last, when the members that serve() uses are ready. Clients that connect earlier wait
    // in the socket's queue.
    thread = std::thread ([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    // Shutting down makes the blocked accept4() fail, which ends the loop. Closing waits for the
    // join, so the thread never uses a descriptor number that has been given out again.
    shutdown (listener, SHUT_RDWR);
    thread.join();
    close (listener);
}

std::vector<LoopbackServer::Request> LoopbackServer::getRequests (const std::string& method) const
{
    const std::scoped_lock lock (mutex);
    auto matching = requests;
    std::erase_if (matching, [&] (const Request& request) { return ! method.empty() && request.method != method; });
    return matching;
}

void LoopbackServer::serve()
{
    std::vector<int> stalled;

    for (int connection = 0; (connection = accept4 (listener, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;)
    {
        Reply reply { .manner = Reply::hangUp };

        if (const auto request = readRequest (connection))
        {
            // The handler runs without the lock, so it may call getRequests(), which doesn't list
            // the current request yet. Recording before the reply means that a client with its
            // answer finds its request there.
            reply = handler (*request);

            const std::scoped_lock lock (mutex);
            requests.push_back (*request);
        }

        if (reply.manner == Reply::answer)
        {
            // The delay holds up every later connection too, and the destructor.
            std::this_thread::sleep_for (reply.delay);
            writeReply (connection, reply);
        }

        if (reply.manner == Reply::stall)
            stalled.push_back (connection);
        else
            close (connection);
    }

    // Stalled connections stay open until the server is being destroyed.
    for (const auto connection : stalled)
        close (connection);
}
} // namespace test
