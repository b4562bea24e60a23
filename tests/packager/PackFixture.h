/*
 * Gives each packager test its own asset folder and runs the real packager on it as a separate
 * process. A test writes sources with write(), calls pack(), then checks the exit code and
 * captured output in PackRun or reads the results under out(). The folders all hang from root_,
 * which SetUp must fill first, so a derived fixture that overrides SetUp calls this one before it
 * writes anything.
 */
#pragma once
// A small asset folder in a temporary directory, and runs of the real packager over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace packtest {

namespace fs = std::filesystem;

struct PackRun {
    // Stays -1 unless the command exits normally, so a crashed run cannot pass for success.
    int code = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string. Binary mode keeps the bytes as they are,
// which the PNG checks need.
inline std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite, test name and process id together keep tests running in parallel out of each
        // other's folders.
        root_ = fs::temp_directory_path() / (std::string("vodra-pack-") + info->test_suite_name() + "-" + info->name() +
                                             "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(assets());
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path assets() const { return root_ / "assets"; }
    fs::path out() const { return root_ / "package"; }

    void write(const std::string& relative, const std::string& text) {
        const fs::path path = assets() / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // pack() starts.
        std::ofstream(path, std::ios::binary) << text;
    }

    // The place that the packager names in a diagnostic: the file as it was given, and the line.
    std::string place(const std::string& relative, int line) const {
        return (assets() / relative).string() + ":" + std::to_string(line) + ":";
    }

    PackRun pack() {
        const fs::path outFile = root_ / "stdout", errFile = root_ / "stderr";
        const std::string command = std::string("'") + VODRA_PACK + "' --assets '" + assets().string() + "' --out '" +
                                    out().string() + "' >'" + outFile.string() + "' 2>'" + errFile.string() + "'";
        PackRun run;
        const int status = std::system(command.c_str());
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = slurp(outFile);
        run.err = slurp(errFile);
        return run;
    }

private:
    fs::path root_;
};

}  // namespace packtest
