#include "support/OwnProcess.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace testing_support {

void exitWithChecks(const std::function<void()>& checks) {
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
    // At once: the game that the checks left (its threads, its singletons) is not taken down piece by piece.
    std::fflush(stderr);
    std::_Exit(failed ? 1 : 0);
}

}  // namespace testing_support
