#include "vexa/core/platform/Platform.h"

// Winsock has to come before windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string_view>
#include <type_traits>

namespace vexa::platform
{
namespace
{
constexpr DWORD longestExecutablePath = 2050; // UTF-16 units

std::string toUtf8 (std::wstring_view wide)
{
    const auto convert = [wide] (char* destination, int capacity) {
        return WideCharToMultiByte (CP_UTF8, 0, wide.data(), (int) wide.size(), destination, capacity, nullptr,
                                    nullptr);
    };

    std::string text ((size_t) convert (nullptr, 0), '\0');
    text.resize ((size_t) convert (text.data(), (int) text.size()));
    return text;
}

std::wstring toUtf16 (std::string_view text)
{
    // No text has more UTF-16 units than it has UTF-8 bytes.
    std::wstring wide (text.size(), L'\0');
    wide.resize (
        (size_t) MultiByteToWideChar (CP_UTF8, 0, text.data(), (int) text.size(), wide.data(), (int) wide.size()));
    return wide;
}

struct HandleCloser
{
    void operator() (HANDLE handle) const noexcept { CloseHandle (handle); }
};

using FileHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;

/** False on an error, or if there are more bytes than the limit. */
bool readToEnd (HANDLE handle, std::string& bytes, std::size_t maximumSizeInBytes)
{
    char chunk[4096];

    for (;;)
    {
        DWORD numRead = 0;

        if (! ReadFile (handle, chunk, sizeof (chunk), &numRead, nullptr))
            return false;

        if (numRead == 0)
            return true;

        bytes.append (chunk, numRead);

        if (bytes.size() > maximumSizeInBytes)
            return false;
    }
}

/** False on an error. A write that is cut short goes on with the rest, which then meets the error if there is one. */
bool writeAll (HANDLE handle, std::string_view bytes)
{
    constexpr std::size_t largestWriteInBytes = 1 << 30;

    while (! bytes.empty())
    {
        DWORD numWritten = 0;

        if (! WriteFile (handle, bytes.data(), (DWORD) std::min (bytes.size(), largestWriteInBytes), &numWritten,
                         nullptr)
            || numWritten == 0)
            return false;

        bytes.remove_prefix (numWritten);
    }

    return true;
}

/** A new file beside the path, which no other writer in this or another process can be given. */
HANDLE createFileBeside (const std::wstring& path, std::wstring& newPath)
{
    static std::atomic<unsigned> numCreated { 0 };
    constexpr int maximumNumAttempts = 100;

    for (int attempt = 0; attempt < maximumNumAttempts; ++attempt)
    {
        // One that a process of the same number left behind is passed over.
        newPath =
            path + L"." + std::to_wstring (GetCurrentProcessId()) + L"-" + std::to_wstring (numCreated++) + L".tmp";
        const auto handle =
            CreateFileW (newPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return handle;
    }

    return INVALID_HANDLE_VALUE;
}

/** Moves the new file over the old one. A virus scanner or an indexer that has just opened either of them makes the
    move fail for a moment with a sharing violation or a denied access, so those two are tried again, a few times and
    briefly; a lasting cause of either, such as a read-only target, fails after the last attempt.
*/
bool moveOver (const std::wstring& newPath, const std::wstring& path)
{
    constexpr int maximumNumAttempts = 5;
    constexpr DWORD pauseBetweenAttemptsInMs = 100;

    for (int attempt = 1;; ++attempt)
    {
        if (MoveFileExW (newPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;

        const auto error = GetLastError();
        const auto isOpenElsewhere = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;

        if (! isOpenElsewhere || attempt == maximumNumAttempts)
            return false;

        Sleep (pauseBetweenAttemptsInMs);
    }
}

struct KeyCloser
{
    void operator() (HKEY key) const noexcept { RegCloseKey (key); }
};

using RegistryKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

RegistryKey openKey (std::string_view path)
{
    constexpr std::string_view root = "HKEY_LOCAL_MACHINE\\";

    if (! path.starts_with (root))
        return {};

    HKEY key = nullptr;
    const auto subKey = toUtf16 (path.substr (root.size()));
    const auto result = RegOpenKeyExW (HKEY_LOCAL_MACHINE, subKey.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key);
    return RegistryKey (result == ERROR_SUCCESS ? key : nullptr);
}

template <typename Value>
bool setIpOption (SocketHandle socket, int option, const Value& value)
{
    return setsockopt ((SOCKET) socket, IPPROTO_IP, option, reinterpret_cast<const char*> (&value), sizeof (value))
           == 0;
}
} // namespace

std::int32_t getProcessId() noexcept
{
    return (std::int32_t) GetCurrentProcessId();
}

std::string getExecutablePath()
{
    wchar_t path[longestExecutablePath] {};
    return GetModuleFileNameW (nullptr, path, longestExecutablePath) != 0 ? toUtf8 (path) : std::string();
}

FileContents readRegularFile (const std::string& path, std::size_t maximumSizeInBytes)
{
    // Without the flag for backup semantics a folder does not open, and a pipe or a device opens at once or not at all.
    const auto opened =
        CreateFileW (toUtf16 (path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);

    if (opened == INVALID_HANDLE_VALUE)
    {
        const auto error = GetLastError();
        const auto isMissing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        return { isMissing ? FileContents::missing : FileContents::unreadable, {} };
    }

    const FileHandle handle (opened);
    FileContents contents;

    if (GetFileType (handle.get()) == FILE_TYPE_DISK && readToEnd (handle.get(), contents.bytes, maximumSizeInBytes))
        contents.outcome = FileContents::read;
    else
        contents.bytes.clear();

    return contents;
}

bool replaceFile (const std::string& path, std::string_view bytes)
{
    const auto widePath = toUtf16 (path);
    std::wstring newPath;
    const auto handle = createFileBeside (widePath, newPath);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const auto isWritten = writeAll (handle, bytes) && FlushFileBuffers (handle);

    if (CloseHandle (handle) && isWritten && moveOver (newPath, widePath))
        return true;

    DeleteFileW (newPath.c_str());
    return false;
}

bool registryKeyExists (const std::string& keyPath)
{
    return openKey (keyPath) != nullptr;
}

std::string readRegistryValue (const std::string& keyPath, const std::string& valueName)
{
    const auto key = openKey (keyPath);

    if (key == nullptr)
        return {};

    const auto name = toUtf16 (valueName);

    const auto read = [&] (DWORD acceptedType, void* destination, DWORD& sizeInBytes)
    {
        return RegGetValueW (key.get(), nullptr, name.c_str(), acceptedType, nullptr, destination, &sizeInBytes)
               == ERROR_SUCCESS;
    };

    if (DWORD number = 0, size = sizeof (number); read (RRF_RT_REG_DWORD, &number, size))
        return std::to_string ((std::int32_t) number);

    DWORD size = 0;

    if (! read (RRF_RT_REG_SZ | RRF_NOEXPAND, nullptr, size))
        return {};

    std::wstring text (size / sizeof (wchar_t) + 1, L'\0');
    return read (RRF_RT_REG_SZ | RRF_NOEXPAND, text.data(), size) ? toUtf8 (text.c_str()) : std::string();
}

std::string getMulticastBindAddress (const std::string&)
{
    // Windows refuses to bind a group's address, and delivers the group to the interface's own.
    return loopbackInterface;
}

bool joinGroupOnLoopback (SocketHandle socket, const std::string& groupAddress)
{
    ip_mreq membership {};
    membership.imr_interface.s_addr = htonl (INADDR_LOOPBACK);

    return inet_pton (AF_INET, groupAddress.c_str(), &membership.imr_multiaddr) == 1
           && setIpOption (socket, IP_ADD_MEMBERSHIP, membership);
}

bool sendMulticastOnLoopback (SocketHandle socket)
{
    return setIpOption (socket, IP_MULTICAST_IF, DWORD { htonl (INADDR_LOOPBACK) })
           && setIpOption (socket, IP_MULTICAST_LOOP, DWORD { 1 });
}

void stopReceiving (SocketHandle socket) noexcept
{
    shutdown ((SOCKET) socket, SD_RECEIVE);
}

bool lastSocketCallWasInterrupted() noexcept
{
    return WSAGetLastError() == WSAEINTR;
}
} // namespace vexa::platform
