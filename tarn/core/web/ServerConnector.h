#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarn
{
/** A small HTTP client for one server. A request blocks its thread, and only one runs at a time.

    With an empty base address, every request fails without touching the network.
*/
class ServerConnector
{
public:
    using Parameters = std::map<std::string, std::string>;

    struct Request
    {
        std::string pathAndQuery;
        std::optional<std::string> formBody {}; ///< Makes it a POST. Must be encoded already.
        int timeLimitMs = 3000;
        int connectTimeLimitMs = 3000;
        int maximumNumRedirects = 0;
    };

    struct Response
    {
        int statusCode = 0;               ///< 0 until a response has arrived.
        std::vector<std::string> headers; ///< One per line, with its line end.
        std::string body;
    };

    /** A response whose headers and body come to more than this is a failure. */
    static constexpr size_t maximumResponseSizeInBytes = 64 * 1024;

    /** @param baseAddress  without a trailing slash */
    explicit ServerConnector (std::string baseAddress);
    virtual ~ServerConnector();

    bool hasAddress() const noexcept { return ! baseAddress.empty(); }

    /** These return the HTTP status. If the transfer fails, they say why on the standard error stream and return 0. */
    int post (const std::string& path, const Parameters& parameters, Response& response);
    int get (const std::string& path, const Parameters& parameters, Response& response);

    /** Returns why the transfer failed, or nothing if it was completed. The response holds whatever has arrived. */
    std::optional<std::string> perform (const Request& request, Response& response);

    /** Any thread. Makes the request in progress fail at once, and every later one. */
    void cancel() noexcept;

    /** "key=value&key=value", with the values percent-encoded. */
    static std::string encodeParameters (const Parameters& parameters);

private:
    class Handle;

    int performAndReport (const Request& request, Response& response);

    const std::string baseAddress;
    const std::unique_ptr<Handle> handle;
};
} // namespace tarn
