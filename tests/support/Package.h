#pragma once
// The built package that the tests read: the folder that VODRA_PACKAGE names, else the package that the build put
// beside the test program (build/package for build/test_AREA), so that a test program runs as it is.
#include <string>

namespace testing_support {

// The package's folder, without a trailing slash.
std::string packageFolder();

}  // namespace testing_support
