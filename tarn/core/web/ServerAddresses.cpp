/*
 * Keeps one process-wide pair of server addresses behind a mutex and hands out copies, so callers
 * never hold a reference to the shared strings.
 */
#include "tarn/core/web/ServerAddresses.h"

#include <mutex>

namespace tarn
{
namespace
{
std::mutex addressesMutex;

ServerAddresses& currentAddresses()
{
    static ServerAddresses addresses { VELLMIREL_ANALYTICS_ADDRESS, VELLMIREL_WEB_HOST };
    return addresses;
}
} // namespace

ServerAddresses getServerAddresses()
{
    const std::scoped_lock scope (addressesMutex);
    const auto& [analytics, webHost] = currentAddresses();
    // Trimming on the way out covers configured and replaced addresses alike.
    return { analytics.trimCharactersAtEnd ("/"), webHost.trimCharactersAtEnd ("/") };
}

void setServerAddresses (const ServerAddresses& addresses)
{
    const std::scoped_lock scope (addressesMutex);
    currentAddresses() = addresses;
}
} // namespace tarn
