/*
 * Records what the log emits at Warning level or above during a test and compares it with the
 * texts the test said to expect. A static object installs the log sink and a googletest listener
 * before main runs. The listener empties both lists as a test starts and fails the test at its end
 * for each line that no expected text matches; ExpectWarning makes the opposite check as it goes
 * out of scope.
 */
#include "support/Warnings.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace testing_support {
namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> warnings;
    std::vector<std::string> expected;
};

State& state() {
    static State s;
    return s;
}

class WarningListener : public ::testing::EmptyTestEventListener {
    // Called before the fixture is built, as OnTestEnd is after it is destroyed, so warnings from
    // SetUp and TearDown count too.
    void OnTestStart(const ::testing::TestInfo&) override {
        std::lock_guard lock(state().mutex);
        state().warnings.clear();
        state().expected.clear();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::vector<std::string> unexpected;
        {
            std::lock_guard lock(state().mutex);
            for (const auto& w : state().warnings) {
                bool wanted = std::any_of(state().expected.begin(), state().expected.end(),
                                          [&](const std::string& f) { return w.find(f) != std::string::npos; });
                if (!wanted) unexpected.push_back(w);
            }
        }
        for (const auto& w : unexpected) ADD_FAILURE() << "unexpected warning: " << w;
    }
};

struct Install {
    Install() {
        engine::log::setSink([](engine::log::Level level, std::string_view line) {
            if (level < engine::log::Level::Warning) return;
            std::lock_guard lock(state().mutex);
            state().warnings.emplace_back(line);
        });
        ::testing::UnitTest::GetInstance()->listeners().Append(new WarningListener);
    }
};

const Install installed;

}  // namespace

ExpectWarning::ExpectWarning(std::string fragment) : fragment_(std::move(fragment)) {
    std::lock_guard lock(state().mutex);
    state().expected.push_back(fragment_);
}

// Searches everything logged since the test began. The text stays in the expected list afterwards,
// so a later match in the same test is accepted.
ExpectWarning::~ExpectWarning() {
    std::lock_guard lock(state().mutex);
    bool seen = std::any_of(state().warnings.begin(), state().warnings.end(),
                            [&](const std::string& w) { return w.find(fragment_) != std::string::npos; });
    if (!seen) ADD_FAILURE() << "expected a warning containing: " << fragment_;
}

const std::vector<std::string>& loggedWarnings() { return state().warnings; }

}  // namespace testing_support
