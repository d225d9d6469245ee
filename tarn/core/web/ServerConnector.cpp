/*
 * Sends one blocking HTTP request at a time through libcurl and collects the answer in memory.
 * post() and get() build a Request and pass it through performAndReport() to perform(), which puts
 * the base address in front and hands it to the Handle. The Handle sets its easy handle up afresh,
 * runs it on a multi handle and lets the Download callbacks fill the caller's Response. cancel()
 * reaches a running transfer through an atomic flag and a wakeup; nothing clears that flag, so a
 * cancelled connector stays cancelled.
 */
#include "tarn/core/web/ServerConnector.h"

#include "tarn/core/utilities/TextConversions.h"

#include <curl/curl.h>

#include <atomic>
#include <iostream>

namespace tarn
{
namespace
{
/** Keeps libcurl initialised. It counts its users, so this does no harm to a host that uses it too. */
struct CurlLibrary
{
    CurlLibrary() noexcept : isInitialised (curl_global_init (CURL_GLOBAL_ALL) == CURLE_OK) {}

    ~CurlLibrary()
    {
        if (isInitialised)
            curl_global_cleanup();
    }

    const bool isInitialised;
};

// The first initialisation is not safe beside other threads in every version, so it happens as the plug-in is loaded.
const CurlLibrary curlLibraryUntilUnload;

/** Fills a response, and ends the transfer when that grows too large. */
struct Download
{
    static size_t receiveHeader (char* data, size_t, size_t numBytes, Download* download)
    {
        download->response.headers.emplace_back (data, numBytes);
        return download->accept (numBytes);
    }

    static size_t receiveBody (char* data, size_t, size_t numBytes, Download* download)
    {
        download->response.body.append (data, numBytes);
        return download->accept (numBytes);
    }

    // Returning anything but the number of bytes received makes libcurl end the transfer with an
    // error. Headers and body share one total, so 1 KB of headers leaves 63 KB for the body. The
    // chunk that crosses the limit has been stored by then.
    size_t accept (size_t numBytes)
    {
        totalBytes += numBytes;
        return totalBytes <= ServerConnector::maximumResponseSizeInBytes ? numBytes : 0;
    }

    ServerConnector::Response& response;
    size_t totalBytes = 0;
};
} // namespace

/** An easy handle, driven through a multi handle because only that can be woken from another thread. */
class ServerConnector::Handle
{
public:
    ~Handle()
    {
        curl_easy_cleanup (easy);
        curl_multi_cleanup (multi);
    }

    CURLcode perform (const std::string& address, const Request& request, Response& response)
    {
        if (easy == nullptr || multi == nullptr)
            return CURLE_FAILED_INIT;

        // The easy handle keeps a pointer to this local until its next reset, but calls back only
        // while runUntilDone() drives it.
        Download download { response };
        setOptions (address, request, download);

        curl_multi_add_handle (multi, easy);
        const auto result = runUntilDone();

        // Read after a failure too, since the status line may have arrived before the transfer
        // broke off.
        long statusCode = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &statusCode);
        response.statusCode = static_cast<int> (statusCode);

        curl_multi_remove_handle (multi, easy);
        return result;
    }

    // The flag is set before the wakeup, so the woken loop finds it. A wakeup that comes between
    // two polls makes the next one return at once, so it is not lost.
    void cancel() noexcept
    {
        isCancelled = true;
        curl_multi_wakeup (multi);
    }

private:
    void setOptions (const std::string& address, const Request& request, Download& download)
    {
        // Clears what the previous request set. Otherwise a GET that follows a POST would still be
        // sent as a POST.
        curl_easy_reset (easy);
        curl_easy_setopt (easy, CURLOPT_URL, address.c_str());
        curl_easy_setopt (easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt (easy, CURLOPT_NOSIGNAL, 1L); // Signal handlers are the host's.
        curl_easy_setopt (easy, CURLOPT_TIMEOUT_MS, long { request.timeLimitMs });
        curl_easy_setopt (easy, CURLOPT_CONNECTTIMEOUT_MS, long { request.connectTimeLimitMs });
        curl_easy_setopt (easy, CURLOPT_FOLLOWLOCATION, long { request.maximumNumRedirects > 0 });
        curl_easy_setopt (easy, CURLOPT_MAXREDIRS, long { request.maximumNumRedirects });
        curl_easy_setopt (easy, CURLOPT_HEADERFUNCTION, &Download::receiveHeader);
        curl_easy_setopt (easy, CURLOPT_HEADERDATA, &download);
        curl_easy_setopt (easy, CURLOPT_WRITEFUNCTION, &Download::receiveBody);
        curl_easy_setopt (easy, CURLOPT_WRITEDATA, &download);

        // This also turns the request into a POST. libcurl keeps the pointer without copying the
        // text, so the request must outlive the transfer, which it does because perform() blocks.
        if (request.formBody.has_value())
            curl_easy_setopt (easy, CURLOPT_POSTFIELDS, request.formBody->c_str());
    }

    CURLcode runUntilDone()
    {
        // Not a time limit for the request: the poll returns earlier on network activity, on a
        // wakeup or when a timeout of libcurl's own is due.
        constexpr int longestWaitMs = 1000;

        while (! isCancelled)
        {
            int numRunning = 0, numMessagesLeft = 0;

            if (curl_multi_perform (multi, &numRunning) != CURLM_OK)
                break;

            // Only one easy handle is ever attached, so the first message is its result. Looking
            // before the poll spares a finished transfer the wait.
            if (const auto* done = curl_multi_info_read (multi, &numMessagesLeft))
                return done->data.result;

            if (numRunning == 0 || curl_multi_poll (multi, nullptr, 0, longestWaitMs, nullptr) != CURLM_OK)
                break;
        }

        return CURLE_ABORTED_BY_CALLBACK;
    }

    // For a host that exits without deleting its plug-ins, while a request is running.
    const CurlLibrary library;

    // Declared after library, so libcurl is initialised before these are created and until the
    // destructor has freed them.
    CURL* const easy = curl_easy_init();
    CURLM* const multi = curl_multi_init();
    std::atomic<bool> isCancelled { false };
};

// baseAddress is declared before handle, so hasAddress() can already read it here. Without an
// address handle stays null, and whatever uses it must ask hasAddress() first.
ServerConnector::ServerConnector (std::string address)
    : baseAddress (std::move (address)),
      handle (hasAddress() ? std::make_unique<Handle>() : nullptr)
{}

ServerConnector::~ServerConnector() = default;

int ServerConnector::post (const std::string& path, const Parameters& parameters, Response& response)
{
    return performAndReport ({ .pathAndQuery = path, .formBody = encodeParameters (parameters) }, response);
}

int ServerConnector::get (const std::string& path, const Parameters& parameters, Response& response)
{
    return performAndReport ({ .pathAndQuery = path + "?" + encodeParameters (parameters) }, response);
}

std::optional<std::string> ServerConnector::perform (const Request& request, Response& response)
{
    response = {};

    const auto result = hasAddress() ? handle->perform (baseAddress + "/" + request.pathAndQuery, request, response)
                                     : CURLE_URL_MALFORMAT;

    if (result == CURLE_OK)
        return {};

    return curl_easy_strerror (result);
}

void ServerConnector::cancel() noexcept
{
    if (hasAddress())
        handle->cancel();
}

// Keys go in as they are, so they must need no encoding. The map sorts them: b=2 and a=1 become
// "a=1&b=2".
std::string ServerConnector::encodeParameters (const Parameters& parameters)
{
    std::string encoded;

    for (const auto& [key, value] : parameters)
        encoded += (encoded.empty() ? "" : "&") + key + "=" + percentEncode (value);

    return encoded;
}

// Any error gives 0, even if response.statusCode already holds 200 from a body that was cut off. A
// missing address is not logged.
int ServerConnector::performAndReport (const Request& request, Response& response)
{
    const auto error = perform (request, response);

    if (error.has_value() && hasAddress())
        std::cerr << "Error: " << *error << std::endl;

    return error.has_value() ? 0 : response.statusCode;
}
} // namespace tarn
