#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

/** All that we ask of the operating system directly. There is one source file for each system, and none of them
    uses JUCE, so that each can be compiled anywhere with nothing but a cross-compiler. Texts are UTF-8.
*/
namespace vexa::platform
{
std::int32_t getProcessId() noexcept;

/** The host's executable, or nothing if the system won't tell. On Linux a path can hold any bytes at all. */
std::string getExecutablePath();

//==============================================================================
struct FileContents
{
    enum Outcome
    {
        read,
        missing,
        unreadable
    };

    Outcome outcome = unreadable;
    std::string bytes;
};

/** The bytes of a regular file that holds no more than maximumSizeInBytes. Anything else at the path, such as a pipe,
    a device or a folder, is unreadable, and never keeps the call waiting: what was opened is checked, not the path, so
    nothing can take the file's place in between.
*/
FileContents readRegularFile (const std::string& path, std::size_t maximumSizeInBytes);

/** Puts a file that holds the bytes in the place of the one at the path. They go to a new file beside it first, which
    takes the old one's place only once all of it has reached the disk. Returns false if any step fails, and then the
    path is left as it was. On Windows, where a program that has just opened either file refuses that last step for
    a moment, a refusal of that kind is tried again four times, 100 ms apart.
*/
bool replaceFile (const std::string& path, std::string_view bytes);

//==============================================================================
// The machine-wide registry, read-only and in its 64-bit view. Paths begin with "HKEY_LOCAL_MACHINE\".
// Linux has no registry, so nothing is ever found there.

/** Whether the whole path names a key that can be opened for reading. */
bool registryKeyExists (const std::string& keyPath);

/** The text of a string value, or the decimal text of a 32-bit number. Empty for any other type, or no value. */
std::string readRegistryValue (const std::string& keyPath, const std::string& valueName);

//==============================================================================
/** What juce::DatagramSocket::getRawSocketHandle() returns. Addresses below are dotted IPv4 texts. */
using SocketHandle = int;

inline constexpr auto loopbackInterface = "127.0.0.1";

/** The address to bind so that a socket hears the group, and nothing that is sent to the machine's other addresses. */
std::string getMulticastBindAddress (const std::string& groupAddress);

/** Makes a bound socket hear the group on the loopback interface, and on no other. */
bool joinGroupOnLoopback (SocketHandle socket, const std::string& groupAddress);

/** Makes a socket's multicast leave by the loopback interface, and come back to this machine's sockets. */
bool sendMulticastOnLoopback (SocketHandle socket);

/** Ends reception for good but leaves the handle open, so it is safe while another thread waits on the socket.
    On Linux that thread wakes at once; on Windows it may sleep on until a datagram comes or its time is up.
*/
void stopReceiving (SocketHandle socket) noexcept;

/** Whether this thread's last socket call failed only because it was interrupted. */
bool lastSocketCallWasInterrupted() noexcept;
} // namespace vexa::platform
