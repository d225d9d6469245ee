#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test
{
/** A running remote_link_peer. Whatever becomes of it, neither the process nor its socket outlasts this object. */
class PeerProcess
{
public:
    /** A view of that processor or, without an address, a processor, which serves at the address of that endpoint id
        if one is given. Returns once the peer is serving. */
    explicit PeerProcess (std::string processorAddress = {}, std::string endpointId = {});
    ~PeerProcess();

    void send (char command) const;
    void sendSignal (int signal) const;

    /** Delivers messages until the peer has printed that line. */
    [[nodiscard]] bool waitFor (const std::string& line);

    /** The lines since the last call. */
    std::vector<std::string> takeLines();

    /** Both deliver messages until the process has ended. quit() says whether it did so in good order. */
    [[nodiscard]] bool quit();
    void kill();

    std::string address;

private:
    void readOutput();
    int waitForEnd();

    pid_t process = 0;
    int pipe = -1;
    std::string unfinishedLine;
    std::vector<std::string> lines;
};
} // namespace test
