#pragma once
// Every test fails on a warning that it did not expect. A test that provokes one says so with ExpectWarning.
#include <string>
#include <vector>

namespace testing_support {

class ExpectWarning {
public:
    explicit ExpectWarning(std::string fragment);  // one warning containing this text must come before the end
    ~ExpectWarning();
    ExpectWarning(const ExpectWarning&) = delete;
    ExpectWarning& operator=(const ExpectWarning&) = delete;

private:
    std::string fragment_;
};

// The warnings and errors logged since the current test began.
const std::vector<std::string>& loggedWarnings();

}  // namespace testing_support
