#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace vexa
{
class EntityDescription;
}

namespace vexa::network
{
/** Where an entity's remote endpoint listens: "unix:///tmp/<bundle identifier>.<kind>.<endpoint id>.ipc".

    @throws std::runtime_error     if the entity is of no kind that we know
    @throws std::invalid_argument  if the identifier or the id would make the address mean another path
*/
std::string makeEndpointAddress (const EntityDescription& owner, std::string_view endpointId);

/** The file by which a server's unix-domain socket is found. Only the user who owns it can connect. */
class SocketFile
{
public:
    /** Replaces a socket that a dead process has left behind, but nothing else.

        @param address  "unix://" and an absolute path
        @param listen   makes a socket listen at the address that it is given, and says whether that worked
        @throws std::runtime_error if the address cannot be bound
    */
    SocketFile (const std::string& address, const std::function<bool (const std::string&)>& listen);

    /** Removes the file, unless another has taken its place since. */
    ~SocketFile();

    SocketFile (const SocketFile&) = delete;
    SocketFile& operator= (const SocketFile&) = delete;

private:
    const std::filesystem::path path;
    std::pair<dev_t, ino_t> boundFile {};
};
} // namespace vexa::network
