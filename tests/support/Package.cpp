/*
 * Finds the package from the environment or else from the running program's own path.
 */
#include "support/Package.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace testing_support {

std::string packageFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* named = std::getenv("VODRA_PACKAGE"); named && *named) return named;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "package";
    return (program.parent_path() / "package").string();
}

}  // namespace testing_support
