#pragma once
// The stand-in server in a process of its own, so that the game's heap is measured without it. The bench starts
// itself again as the server; the two speak over a socket pair, one line a command and one line an answer.
#include "driver/GameVerbs.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace bench {

// The number under which the server's process finds its end of the socket pair.
inline constexpr int kChildFd = 3;

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();  // the server stops and its process is waited for
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts `program` as the server over the game's data folder, whose key file exists; false when it did not start.
    bool start(const std::string& program, const std::filesystem::path& dataFolder);
    int port() const { return port_; }

    void advanceClock(std::int64_t seconds);
    std::string prepareRole(const drive::RoleOrder& order);
    // The server's live heap, as liveHeapBytes counts it in its own process.
    double liveHeapBytes();

private:
    // One command and its answer; empty when the server is gone.
    std::string ask(const std::string& line);

    pid_t child_ = 0;
    int channel_ = -1;
    int port_ = 0;
};

}  // namespace bench
