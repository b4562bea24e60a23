#include "bench/ServerProcess.h"

#include "bench/Allocations.h"
#include "bench/Figures.h"
#include "bench/Game.h"
#include "desktop/LocalServer.h"
#include "server/core/Clock.h"
#include "server/core/StandInServer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

extern char** environ;

namespace bench {
namespace {

// Must stay greater than kChildFd (3), so that the dup2 in start() has two different numbers to
// work with.
constexpr int kAboveChildFds = 10;
constexpr char kSeparator = '\t';

// Gives at least one word, because the rest after the last tab is added even when it is empty: ""
// gives one empty word. The readers of words[0] below rely on that.
std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    for (std::size_t tab; (tab = line.find(kSeparator, at)) != std::string_view::npos; at = tab + 1)
        words.emplace_back(line.substr(at, tab - at));
    words.emplace_back(line.substr(at));
    return words;
}

// Without a signal when the other side has gone: the write fails instead.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // A send may take only part of the text, so the loop goes on from the first byte not yet
        // taken.
        const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += std::size_t(n);
    }
    return true;
}

// One line without its line feed; nothing at the end of the stream.
std::optional<std::string> readLine(int fd) {
    std::string line;
    char c = 0;
    for (;;) {
        // One byte at a time, so nothing after the line feed is taken from the socket and no
        // buffer has to live on between calls.
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        // A line cut off by the end of the stream is dropped, not returned in part.
        if (n != 1) return std::nullopt;
        if (c == '\n') return line;
        line += c;
    }
}

std::string answerTo(server::StandInServer& host, const std::vector<std::string>& words) {
    const std::string& verb = words[0];
    if (verb == "advance" && words.size() == 2) {
        host.clock().advance(std::atoll(words[1].c_str()));
        return "ok";
    }
    if (verb == "heap") return std::to_string(liveHeapBytes());
    // The verb and five fields, in the order in which prepareRole() writes them; a change to one
    // side needs the same change on the other.
    if (verb == "prepare" && words.size() == 6) {
        const drive::RoleOrder order{words[1], words[2], std::atoi(words[3].c_str()), words[4], words[5]};
        const std::string error = drive::prepareRoleOn(host, order);
        return error.empty() ? "ok" : "fail " + error;
    }
    return "fail no such command";
}

}  // namespace

ServerProcess::~ServerProcess() {
    if (channel_ < 0) return;
    // The result doesn't matter: closing the channel ends the child's loop as well. The close has
    // to come before waitpid, or a child that missed the quit would be waited for without end.
    writeAll(channel_, "quit\n");
    ::close(channel_);
    int status = 0;
    if (child_ > 0) ::waitpid(child_, &status, 0);
}

bool ServerProcess::start(const std::string& program, const std::filesystem::path& dataFolder) {
    int ends[2];
    // Close-on-exec keeps the bench's end out of the child. With a copy of that end the child
    // would never see the stream close.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    channel_ = ends[0];
    // The child's end waits above the number it is given, so that handing it over never closes it first.
    const int childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kAboveChildFds);
    ::close(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, childEnd, kChildFd);
    std::vector<std::string> words = {program, "--server-child", dataFolder.string()};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const bool spawned =
        childEnd >= 0 && posix_spawn(&child_, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The bench gives up its copy of the child's end, so that readLine() sees the end of the
    // stream if the child dies.
    if (childEnd >= 0) ::close(childEnd);
    if (!spawned) {
        child_ = 0;
        ::close(channel_);
        channel_ = -1;
        return false;
    }
    // Blocks until the child reports or exits. A failure line holds no tab, so it splits into one
    // word and port_ stays 0.
    const std::optional<std::string> hello = readLine(channel_);
    const std::vector<std::string> said = split(hello.value_or(""));
    if (said.size() == 2 && said[0] == "port") port_ = std::atoi(said[1].c_str());
    if (port_ <= 0) std::fprintf(stderr, "bench: the server process did not start: %s\n", hello.value_or("").c_str());
    // On a false return here the channel is still open, so the destructor ends the child and waits
    // for it.
    return port_ > 0;
}

std::string ServerProcess::ask(const std::string& line) {
    if (channel_ < 0 || !writeAll(channel_, line + "\n")) return {};
    return readLine(channel_).value_or("");
}

void ServerProcess::advanceClock(std::int64_t seconds) {
    // The answer is dropped, but waiting for it means that the command has been handled when this
    // returns.
    ask("advance" + std::string(1, kSeparator) + std::to_string(seconds));
}

std::string ServerProcess::prepareRole(const drive::RoleOrder& order) {
    std::string line = "prepare";
    for (const std::string& word : {order.user, order.token, std::to_string(order.serial), order.preset, order.name}) {
        // A tab would shift the fields after it and a line feed would end the command early,
        // leaving one answer too many in the channel.
        if (word.find_first_of("\t\n") != std::string::npos) return "a field of the role holds a tab or a line feed";
        line += kSeparator + word;
    }
    const std::string answer = ask(line);
    // Success is an empty string here, as in prepareRoleOn(), while "ok" is only the word on the
    // wire.
    if (answer == "ok") return {};
    return answer.empty() ? "the server process is gone" : answer;
}

// With the server gone the answer is empty, which atof turns into 0.
double ServerProcess::liveHeapBytes() { return std::atof(ask("heap").c_str()); }

// The server's side, in the process that start() made: it serves until told to quit or until the game's end closes.
int serverChild(const std::string& dataFolder, int channel) {
    const auto keys = desktop::localKeys(dataFolder);
    desktop::LocalServer local;
    if (!keys || !local.start(dataFolder, *keys)) {
        writeAll(channel, "fail the server did not start\n");
        return 1;
    }
    // Before the port line, so the presets are in place when the first prepare arrives.
    addBenchPresets();
    if (!writeAll(channel, "port" + std::string(1, kSeparator) + std::to_string(local.port()) + "\n")) return 1;
    while (const std::optional<std::string> line = readLine(channel)) {
        const std::vector<std::string> words = split(*line);
        if (words[0] == "quit") break;
        if (!writeAll(channel, answerTo(*local.standIn(), words) + "\n")) break;
    }
    local.stop();
    return 0;
}

}  // namespace bench
