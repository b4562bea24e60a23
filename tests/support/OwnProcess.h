#pragma once
// For what happens once a process (the first launch, the shutdown): the checks run in a death test's process of
// their own, so that the tests after them keep a game that has not been through it.
//
//     GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process that runs only this test
//     EXPECT_EXIT(testing_support::exitWithChecks([&] { ... }, folder), testing::ExitedWithCode(0), "");
#include <filesystem>
#include <functional>

namespace testing_support {

// Runs the checks, removes the folder that the test wrote in, and ends the process at once with their outcome: 0
// when none failed. Nothing of the game that the checks left (its threads, its singletons) is taken down piece by
// piece, and no fixture tears down. That process reports nothing itself, so each failed check is written to its
// error output, which the failed death test shows.
[[noreturn]] void exitWithChecks(const std::function<void()>& checks, const std::filesystem::path& folder);

}  // namespace testing_support
