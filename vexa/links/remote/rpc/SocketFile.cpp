#include "vexa/links/remote/rpc/SocketFile.h"

#include "vexa/core/EntityDescription.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace vexa::network
{
namespace
{
namespace fs = std::filesystem;
using namespace std::string_view_literals;

constexpr auto scheme = "unix://"sv;

// An address is a URI, in which an escape can spell a slash, and the others end the path.
constexpr auto reservedCharacters = "/%,?#\0"sv;

[[noreturn]] void throwCannotBind (const fs::path& path, int error)
{
    throw std::system_error (error, std::generic_category(), "Can't listen at " + path.string());
}

fs::path toPath (const std::string& address)
{
    if (! address.starts_with (scheme))
        throwCannotBind (address, EAFNOSUPPORT);

    const auto path = address.substr (scheme.size());

    if (path.size() >= sizeof (sockaddr_un::sun_path))
        throwCannotBind (path, ENAMETOOLONG);

    return path;
}

/** Tells a file from one that has taken its place: device and inode, or nothing when there is no file. */
std::optional<std::pair<dev_t, ino_t>> identify (const fs::path& path)
{
    struct stat status = {};

    if (lstat (path.c_str(), &status) != 0)
        return std::nullopt;

    return std::pair { status.st_dev, status.st_ino };
}

bool isAbandonedSocket (const fs::path& path)
{
    if (std::error_code ignored; ! fs::is_socket (fs::symlink_status (path, ignored)))
        return false;

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    path.native().copy (address.sun_path, sizeof (address.sun_path) - 1);

    const auto probe = socket (AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const bool refused =
        connect (probe, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0 && errno == ECONNREFUSED;

    close (probe);
    return refused;
}

/** A folder next to a file, which no other user can enter. */
class PrivateFolder
{
public:
    explicit PrivateFolder (const fs::path& neighbour) : name (neighbour.parent_path() / "vexa.XXXXXX")
    {
        if (mkdtemp (name.data()) == nullptr)
            throwCannotBind (neighbour, errno);
    }

    ~PrivateFolder()
    {
        std::error_code ignored;
        fs::remove_all (name, ignored);
    }

    std::string name;
};
} // namespace

std::string makeEndpointAddress (const EntityDescription& owner, std::string_view endpointId)
{
    const auto name = owner.bundleId.text + "." + std::string (owner.getKindName()) + "." + std::string (endpointId);

    if (name.find_first_of (reservedCharacters) != std::string::npos)
        throw std::invalid_argument ("Not a name for an endpoint's socket: " + name);

    return std::string (scheme) + "/tmp/" + name + ".ipc";
}

// gRPC would create the file with whatever rights the host's umask leaves, and take the place of a live socket without
// a word. So it binds out of sight, and the socket gets its public name once it is safe.
SocketFile::SocketFile (const std::string& address, const std::function<bool (const std::string&)>& listen)
    : path (toPath (address))
{
    const PrivateFolder folder (path);
    const auto hiddenPath = folder.name + "/unpublished.ipc";

    if (! listen (std::string (scheme) + hiddenPath))
        throwCannotBind (path, EADDRNOTAVAIL);

    if (isAbandonedSocket (path))
        unlink (path.c_str());

    const auto bound = identify (hiddenPath);

    if (! bound || chmod (hiddenPath.c_str(), S_IRUSR | S_IWUSR) != 0 || link (hiddenPath.c_str(), path.c_str()) != 0)
        throwCannotBind (path, errno);

    boundFile = *bound;
}

SocketFile::~SocketFile()
{
    if (identify (path) == boundFile)
        unlink (path.c_str());
}
} // namespace vexa::network
