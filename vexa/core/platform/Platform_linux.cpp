#include "vexa/core/platform/Platform.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vexa::platform
{
namespace
{
template <typename Value>
bool setIpOption (SocketHandle socket, int option, const Value& value)
{
    return setsockopt (socket, IPPROTO_IP, option, &value, sizeof (value)) == 0;
}
} // namespace

std::int32_t getProcessId() noexcept
{
    return getpid();
}

std::string getExecutablePath()
{
    std::error_code ignored;
    return std::filesystem::read_symlink ("/proc/self/exe", ignored).string();
}

bool registryKeyExists (const std::string&)
{
    return false;
}

std::string readRegistryValue (const std::string&, const std::string&)
{
    return {};
}

std::string getMulticastBindAddress (const std::string& groupAddress)
{
    // A socket bound to 127.0.0.1 gets no multicast here.
    return groupAddress;
}

bool joinGroupOnLoopback (SocketHandle socket, const std::string& groupAddress)
{
    ip_mreq membership {};
    membership.imr_interface.s_addr = htonl (INADDR_LOOPBACK);

    // Otherwise the socket also hears the group on any interface where some other program has joined it.
    return setIpOption (socket, IP_MULTICAST_ALL, 0)
           && inet_pton (AF_INET, groupAddress.c_str(), &membership.imr_multiaddr) == 1
           && setIpOption (socket, IP_ADD_MEMBERSHIP, membership);
}

bool sendMulticastOnLoopback (SocketHandle socket)
{
    return setIpOption (socket, IP_MULTICAST_IF, in_addr { htonl (INADDR_LOOPBACK) })
           && setIpOption (socket, IP_MULTICAST_LOOP, 1);
}

void stopReceiving (SocketHandle socket) noexcept
{
    // On a datagram socket this reports ENOTCONN, and takes effect all the same.
    shutdown (socket, SHUT_RD);
}

bool lastSocketCallWasInterrupted() noexcept
{
    return errno == EINTR;
}
} // namespace vexa::platform
