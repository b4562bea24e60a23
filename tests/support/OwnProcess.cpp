/*
 * Runs the checks with googletest's failures collected instead of reported, prints the failed ones
 * to stderr, and turns their number into the exit code 0 or 1.
 */
#include "support/OwnProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

void exitWithChecks(const std::function<void()>& checks, const std::filesystem::path& folder) {
    testing::TestPartResultArray results;
    {
        testing::ScopedFakeTestPartResultReporter collect(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        checks();
    }
    int failed = 0;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed()) continue;
        ++failed;
        std::fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?", result.line_number(),
                     result.message());
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // std::_Exit runs no static destructors or atexit handlers and need not flush streams, so the
    // folder and the output are dealt with before it.
    std::fflush(stderr);
    std::_Exit(failed ? 1 : 0);
}

}  // namespace testing_support
