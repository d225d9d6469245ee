#include "tests/vexa/links/remote/PeerProcess.h"

#include "tests/support/MessageLoop.h"
#include "tests/vexa/links/remote/RemoteEntities.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

namespace test
{
PeerProcess::PeerProcess (std::string processorAddress, std::string endpointId)
{
    auto program = std::filesystem::read_symlink ("/proc/self/exe").replace_filename ("remote_link_peer").string();
    char* arguments[] { program.data(), processorAddress.data(), endpointId.data(), nullptr };

    int ends[2] {};
    socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
    pipe = ends[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, ends[1], STDOUT_FILENO);

    // A process group of its own, which this process ties to the session. The kernel hangs up a group that holds a
    // stopped process once nothing ties it to its session, so in ours a peer that a test has stopped would end as soon
    // as whatever started the tests left before they did.
    posix_spawnattr_t attributes;
    posix_spawnattr_init (&attributes);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup (&attributes, 0);

    const auto error = posix_spawn (&process, program.c_str(), &actions, &attributes, arguments, environ);
    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&actions);
    close (ends[1]);

    if (error != 0 || ! waitUntil ([this] { return readOutput(), ! lines.empty(); }))
        throw std::runtime_error ("Can't start " + program);

    address = lines.front();
    lines.erase (lines.begin());
}

PeerProcess::~PeerProcess()
{
    kill();
    close (pipe);
    unlink (socketPathOf (address).c_str());
}

void PeerProcess::send (char command) const
{
    ::send (pipe, &command, 1, MSG_NOSIGNAL);
}

void PeerProcess::sendSignal (int signal) const
{
    if (process > 0)
        ::kill (process, signal);
}

bool PeerProcess::waitFor (const std::string& line)
{
    return waitUntil ([&] { return readOutput(), std::ranges::count (lines, line) > 0; });
}

std::vector<std::string> PeerProcess::takeLines()
{
    readOutput();
    return std::exchange (lines, {});
}

bool PeerProcess::quit()
{
    shutdown (pipe, SHUT_WR);
    return waitForEnd() == 0;
}

void PeerProcess::kill()
{
    sendSignal (SIGKILL);
    waitForEnd();
}

void PeerProcess::readOutput()
{
    for (char character = 0; recv (pipe, &character, 1, MSG_DONTWAIT) == 1;)
    {
        if (character == '\n')
            lines.push_back (std::exchange (unfinishedLine, {}));
        else
            unfinishedLine += character;
    }
}

int PeerProcess::waitForEnd()
{
    int status = -1;

    if (process > 0 && waitUntil ([&] { return waitpid (process, &status, WNOHANG) == process; }))
        process = 0;

    return status;
}
} // namespace test
