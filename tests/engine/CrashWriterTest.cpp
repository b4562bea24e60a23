/*
 * Forks a child for each crash, because the process under test has to die, and lets the parent
 * judge what is left behind. The child installs the crash writer and then crashes, its callback
 * sends a success flag and the report's path through a pipe, and the parent reads the pipe to its
 * end, collects the wait status and examines the report file. The second test checks the opposite
 * case, a fault that an earlier SIGSEGV handler repairs, which must leave the child running and
 * the folder empty.
 */
#include "engine/platform/CrashWriter.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Write end of the pipe, set in the child before the writer is installed; in the parent it stays
// -1.
int callbackPipe = -1;

// Runs in the signal handler: reports what it was given through the pipe.
bool reportToParent(const char* path, void*, bool written) {
    ::write(callbackPipe, written ? "1" : "0", 1);
    ::write(callbackPipe, path, std::char_traits<char>::length(path));
    return written;
}

// A page mapped with PROT_NONE is a valid address without access, so the store raises SIGSEGV;
// volatile keeps the compiler from dropping it.
void faultOnProtectedPage() {
    auto* page =
        static_cast<volatile char*>(::mmap(nullptr, ::getpagesize(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    page[0] = 1;
}

// Reading a mapped page beyond the end of its file raises SIGBUS.
void readPastEndOfFile() {
    // The temporary file has length zero, so the whole mapped page lies beyond its end.
    FILE* empty = std::tmpfile();
    auto* page = static_cast<volatile char*>(::mmap(nullptr, ::getpagesize(), PROT_READ, MAP_SHARED, fileno(empty), 0));
    std::exit(page[0]);
}

volatile bool keepGoing = true;  // never cleared; hides the endless recursion from the compiler
int overflowStack() {
    // Each call takes at least 4096 bytes, so a stack of 8 MiB is used up after about 2000 calls.
    volatile char frame[4096];
    frame[0] = 1;
    if (!keepGoing) return 0;
    return overflowStack() + frame[0];  // not a tail call
}

struct Crash {
    const char* name;
    int signal;
    void (*crash)();
    bool sanitizerOwnsIt;  // the address sanitizer reports these itself and exits
};

// GoogleTest finds this by argument lookup and prints the short name where it would otherwise dump
// the struct's bytes.
void PrintTo(const Crash& crash, std::ostream* out) { *out << crash.name; }

// A stack overflow arrives as SIGSEGV too, but its handler needs a stack of its own, since the
// faulting one has no room left.
const Crash kCrashes[] = {
    {"segv", SIGSEGV, faultOnProtectedPage, true},
    {"stack_overflow", SIGSEGV, [] { std::exit(overflowStack()); }, true},
    {"abort", SIGABRT, [] { std::abort(); }, false},
    {"bus", SIGBUS, readPastEndOfFile, true},
    {"fpe", SIGFPE, [] { ::raise(SIGFPE); }, true},
    {"ill", SIGILL, [] { ::raise(SIGILL); }, false},
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

class CrashWriterTest : public ::testing::TestWithParam<Crash> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vodra-crash-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_P(CrashWriterTest, WritesABacktraceCallsBackAndDiesOfTheSignal) {
    const Crash& crash = GetParam();
    if (kUnderAddressSanitizer && crash.sanitizerOwnsIt) GTEST_SKIP() << "the address sanitizer handles this signal";
    const fs::path folder = root_ / "log";  // does not exist yet

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        callbackPipe = fds[1];
        // The child leaves through _exit, so it never runs the test program's own exit work. Codes
        // 3, 4 and 5 tell a failed install, an accepted second install and a crash that returned
        // apart in the parent's message.
        if (!engine::crash::install(folder.string(), reportToParent)) ::_exit(3);
        if (engine::crash::install(folder.string(), reportToParent)) ::_exit(4);  // only the first call counts
        crash.crash();
        ::_exit(5);
    }
    ::close(fds[1]);
    std::string reported;
    char chunk[256];
    // The read ends when no write end is open any more. The parent has closed its copy, so the
    // child's death ends the loop.
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) reported.append(chunk, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), crash.signal);

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("crash-", 0), 0u);
    // The leading 1 is the callback's written flag; the rest must be the very path found in the
    // folder.
    EXPECT_EQ(reported, "1" + files[0].string());

    std::ifstream in(files[0]);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    EXPECT_NE(text.find("signal " + std::to_string(crash.signal) + " ("), std::string::npos) << text;
    EXPECT_NE(text.find("Backtrace:\n"), std::string::npos);
    EXPECT_GT(std::count(text.begin(), text.end(), '\n'), 3) << "no frames:\n" << text;
}

// A virtual machine faults on purpose and mends the fault in its own handler: that is no crash.
volatile char* guardedPage = nullptr;
// Returning from the handler runs the faulting instruction again, which succeeds once the page is
// writable.
void mendFault(int, siginfo_t* info, void*) {
    if (info->si_addr == guardedPage)
        ::mprotect(const_cast<char*>(guardedPage), ::getpagesize(), PROT_READ | PROT_WRITE);
}

// The mending handler has to be set before install, so that the writer finds it as the previous
// one. As a TEST_F this has no parameter, so GetParam must not be called here.
TEST_F(CrashWriterTest, LeavesAFaultToTheHandlerThatWasThereBefore) {
    if (kUnderAddressSanitizer) GTEST_SKIP() << "the address sanitizer owns SIGSEGV";
    const fs::path folder = root_ / "log";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct sigaction mend {};
        mend.sa_sigaction = mendFault;
        mend.sa_flags = SA_SIGINFO;
        ::sigaction(SIGSEGV, &mend, nullptr);
        guardedPage = static_cast<volatile char*>(
            ::mmap(nullptr, ::getpagesize(), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        engine::crash::install(folder.string());
        guardedPage[0] = 7;
        ::_exit(guardedPage[0] == 7 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // is_empty throws for a missing folder, so this also requires that the folder was created in
    // the child.
    EXPECT_TRUE(fs::is_empty(folder));
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Signals, CrashWriterTest, ::testing::ValuesIn(kCrashes),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
