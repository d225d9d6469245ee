#include "vexa/core/platform/Platform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace vexa::platform
{
namespace
{
/** False on an error, or if there are more bytes than the limit. */
bool readToEnd (int handle, std::string& bytes, std::size_t maximumSizeInBytes)
{
    char chunk[4096];

    for (;;)
    {
        const auto numRead = read (handle, chunk, sizeof (chunk));

        if (numRead == 0)
            return true;

        if (numRead < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        bytes.append (chunk, static_cast<std::size_t> (numRead));

        if (bytes.size() > maximumSizeInBytes)
            return false;
    }
}

/** False on an error. A write that is cut short goes on with the rest, which then meets the error if there is one. */
bool writeAll (int handle, std::string_view bytes)
{
    while (! bytes.empty())
    {
        const auto numWritten = write (handle, bytes.data(), bytes.size());

        if (numWritten < 0 && errno == EINTR)
            continue;

        if (numWritten <= 0)
            return false;

        bytes.remove_prefix (static_cast<std::size_t> (numWritten));
    }

    return true;
}

/** A new file beside the path, which no other writer in this or another process can be given. */
int createFileBeside (const std::string& path, std::string& newPath)
{
    static std::atomic<unsigned> numCreated { 0 };
    constexpr int maximumNumAttempts = 100;

    for (int attempt = 0; attempt < maximumNumAttempts; ++attempt)
    {
        // One that a process of the same number left behind is passed over.
        newPath = path + "." + std::to_string (getpid()) + "-" + std::to_string (numCreated++) + ".tmp";
        const auto handle = open (newPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (handle >= 0 || errno != EEXIST)
            return handle;
    }

    return -1;
}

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

FileContents readRegularFile (const std::string& path, std::size_t maximumSizeInBytes)
{
    // Without O_NONBLOCK, opening a pipe would wait for a writer, and a terminal for its line.
    const auto handle = open (path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);

    if (handle < 0)
        return { errno == ENOENT ? FileContents::missing : FileContents::unreadable, {} };

    FileContents contents;
    struct stat status = {};

    if (fstat (handle, &status) == 0 && S_ISREG (status.st_mode)
        && readToEnd (handle, contents.bytes, maximumSizeInBytes))
        contents.outcome = FileContents::read;
    else
        contents.bytes.clear();

    close (handle);
    return contents;
}

bool replaceFile (const std::string& path, std::string_view bytes)
{
    std::string newPath;
    const auto handle = createFileBeside (path, newPath);

    if (handle < 0)
        return false;

    const auto isWritten = writeAll (handle, bytes) && fsync (handle) == 0;

    // Some file systems only tell of a failed write as the file is closed.
    if (close (handle) == 0 && isWritten && rename (newPath.c_str(), path.c_str()) == 0)
        return true;

    unlink (newPath.c_str());
    return false;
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
