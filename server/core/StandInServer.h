#pragma once
// The local stand-in game server: real HTTP on loopback only. It checks every request's signature and session,
// runs the command's handler inside one SQLite transaction, and answers in the reply wire format. It runs inside a
// host process (the desktop, the tests) or as vodra-server.
#include "Classes/net/NetKeys.h"
#include "server/core/Clock.h"
#include "server/core/Commands.h"
#include "server/core/Faults.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace server {

class Database;
class Sessions;

struct ServerOptions {
    std::filesystem::path dataDir;      // empty: everything in memory, nothing kept
    int port = 0;                       // 0: any free port
    std::uint64_t seed = 1;             // the random source of the game's rules
    std::optional<std::int64_t> clock;  // the clock's start (see Clock::parse); real time otherwise
    std::optional<net::Keys> keys;      // otherwise the environment's, or the data folder's key file
    bool withAreas = true;              // false: only the core, for tests of it
};

class StandInServer {
public:
    explicit StandInServer(ServerOptions options);
    ~StandInServer();
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    // False, with the reason in lastError(), when the keys, the database or the port cannot be had. Started again
    // after a stop, it listens on the port it had.
    bool start();
    // Stops listening, ends held replies and waits for the requests being answered. Idempotent.
    void stop();

    int port() const { return port_; }
    bool running() const { return thread_.joinable(); }
    const std::string& lastError() const { return lastError_; }
    const net::Keys& keys() const { return keys_; }

    CommandTable& commands() { return commands_; }
    void addSchema(std::string sql) { schema_.push_back(std::move(sql)); }
    Faults& faults() { return faults_; }
    // Ends the delays of the replies being held now: they are answered at once.
    void releaseHeld();
    Clock& clock() { return clock_; }

    // Runs `work` inside one transaction, as a request would (for hosts that prepare data, and tests).
    void transact(const std::function<void(Database&)>& work);

    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType;
    };
    // Answers one request target ("/service.aspx?d=..."), faults included. The HTTP handler's whole work.
    Answer answer(std::string_view target);

    // A signed request that a command handler (or the session check, or a set result) answered, for journeys and tests
    // to look at.
    struct LoggedRequest {
        std::uint64_t serial = 0;  // 1, 2, 3, ... in the order answered
        int command = 0;
        std::int64_t userId = 0;
        std::string sessionId;
        std::vector<std::pair<std::string, std::string>> fields;  // after the head, decoded, ActionID included
        int result = 0;
    };
    static constexpr std::size_t kRequestLogSize = 2000;
    // The logged requests after `serial`, oldest first; only the last kRequestLogSize are kept.
    std::vector<LoggedRequest> requestsAfter(std::uint64_t serial) const;

private:
    Answer answerOne(std::string_view target, std::uint64_t arrival);
    // Holds a reordered reply until a request that came after it has been answered, at most `longest`.
    bool waitToBeOvertaken(std::uint64_t arrival, std::chrono::milliseconds longest);
    std::string process(const Request& request, int command);
    void logRequest(const Request& request, int command, int result);
    bool waitOrStop(std::chrono::milliseconds delay);

    ServerOptions options_;
    net::Keys keys_;
    CommandTable commands_;
    std::vector<std::string> schema_;
    Faults faults_;
    Clock clock_;

    std::mutex requestMutex_;  // one request at a time: one connection, one transaction
    std::mt19937_64 random_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Sessions> sessions_;

    std::unique_ptr<httplib::Server> http_;
    std::thread thread_;
    int port_ = 0;
    std::string lastError_;

    mutable std::mutex logMutex_;
    std::deque<LoggedRequest> log_;
    std::uint64_t logged_ = 0;

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::uint64_t releases_ = 0;
    std::uint64_t arrived_ = 0;         // requests counted as they come
    std::uint64_t newestAnswered_ = 0;  // the latest arrival that has been answered
};

}  // namespace server
