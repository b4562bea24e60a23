#include "engine/platform/CrashWriter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"

namespace engine::crash {
namespace {

struct Watched {
    int signal;
    const char* name;
};
constexpr std::array kWatched = {Watched{SIGSEGV, "SIGSEGV"}, Watched{SIGABRT, "SIGABRT"}, Watched{SIGBUS, "SIGBUS"},
                                 Watched{SIGFPE, "SIGFPE"}, Watched{SIGILL, "SIGILL"}};

constexpr int kMaxFrames = 128;
constexpr size_t kAltStackSize = 64 * 1024;  // room to write the file after a stack overflow
constexpr size_t kNumberRoom = 48;           // the pid, a counter and the suffix, appended in the handler
constexpr int kMaxNameTries = 100;
constexpr mode_t kFileMode = 0600;

// Everything the handler touches, made at install time.
struct State {
    std::vector<char> path;  // the folder and the name's stem, with room behind for the numbers
    size_t stemLength = 0;
    Callback callback = nullptr;
    void* context = nullptr;
    std::array<struct sigaction, kWatched.size()> previous{};
    std::array<void*, kMaxFrames> frames{};
    std::vector<char> altStack;
};

State* state = nullptr;
std::atomic<bool> installed{false};
std::atomic<bool> crashing{false};  // lock-free, so usable in the handler
static_assert(std::atomic<bool>::is_always_lock_free);

// Async-signal-safe text helpers: no allocation, no locale.
void put(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

// Writes `value` in `base` at `out`, returns the number of characters.
size_t formatNumber(char* out, unsigned long long value, unsigned base) {
    char digits[24];
    size_t n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value != 0);
    for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    return n;
}

void putNumber(int fd, unsigned long long value, unsigned base = 10) {
    char text[24];
    put(fd, std::string_view(text, formatNumber(text, value, base)));
}

// Completes the prepared name with the pid (a forked child differs from its parent) and a counter for a name that
// is already taken, and opens the file.
int openNewFile() {
    char* path = state->path.data();
    for (int attempt = 0; attempt < kMaxNameTries; ++attempt) {
        size_t at = state->stemLength;
        at += formatNumber(path + at, static_cast<unsigned long long>(::getpid()), 10);
        if (attempt > 0) {
            path[at++] = '-';
            at += formatNumber(path + at, static_cast<unsigned long long>(attempt), 10);
        }
        std::memcpy(path + at, ".txt", sizeof(".txt"));
        int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool writeReport(int signal, const char* name, const siginfo_t* info) {
    int fd = openNewFile();
    if (fd < 0) return false;
    put(fd, "Vodra stopped on signal ");
    putNumber(fd, static_cast<unsigned long long>(signal));
    put(fd, " (");
    put(fd, name);
    put(fd, ")");
    if (info && signal != SIGABRT) {
        put(fd, " at address 0x");
        putNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
    }
    put(fd, ", process ");
    putNumber(fd, static_cast<unsigned long long>(::getpid()));
    put(fd, "\nBacktrace:\n");
    int frames = ::backtrace(state->frames.data(), kMaxFrames);
    ::backtrace_symbols_fd(state->frames.data(), frames, fd);
    bool ok = frames > 0;
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

void restoreDefault(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void onSignal(int signal, siginfo_t* info, void* context) {
    size_t slot = 0;
    while (slot < kWatched.size() && kWatched[slot].signal != signal) ++slot;
    if (slot == kWatched.size()) return;

    const struct sigaction& before = state->previous[slot];
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction) {
            before.sa_sigaction(signal, info, context);
            return;
        }
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
        return;
    }

    // A second fault while writing, or another thread crashing at the same time, just ends the process.
    if (crashing.exchange(true)) {
        restoreDefault(signal);
        ::raise(signal);
        return;
    }
    bool written = writeReport(signal, kWatched[slot].name, info);
    if (state->callback) (void)state->callback(state->path.data(), state->context, written);
    restoreDefault(signal);
    ::raise(signal);  // delivered with the default action once this handler returns
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    size_t n = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(text.data(), n);
}

}  // namespace

bool install(const std::string& folder, Callback callback, void* context) {
    if (installed.exchange(true)) {
        log::warn("the crash writer is already installed");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) log::warn("crash writer: cannot create the folder {}: {}", folder, error.message());

    auto prepared = std::make_unique<State>();
    std::string stem = folder;
    if (!stem.empty() && stem.back() != '/') stem += '/';
    stem += "crash-" + timeStamp() + "-";
    prepared->stemLength = stem.size();
    prepared->path.assign(stem.begin(), stem.end());
    prepared->path.resize(stem.size() + kNumberRoom, '\0');
    prepared->callback = callback;
    prepared->context = context;
    // The first call loads the unwinder, which allocates: do it now rather than in the handler.
    ::backtrace(prepared->frames.data(), kMaxFrames);

    // A stack overflow leaves no room to run the handler: give it a stack of its own (on this, the game's thread).
    prepared->altStack.resize(kAltStackSize);
    stack_t stack{};
    stack.ss_sp = prepared->altStack.data();
    stack.ss_size = prepared->altStack.size();
    if (::sigaltstack(&stack, nullptr) != 0) log::warn("crash writer: no alternate signal stack");

    state = prepared.release();  // lives for the rest of the process, as the handler may run at any time
    struct sigaction action {};
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < kWatched.size(); ++i) ::sigaction(kWatched[i].signal, &action, &state->previous[i]);
    return true;
}

}  // namespace engine::crash
