/*
 * Creates a unique directory, points the file layer's writable path at it, and on destruction
 * restores the earlier path and deletes the directory with its content. Several can be alive at
 * once: the newest is the writable one, and they must be destroyed in reverse order for the paths
 * to unwind.
 */
#pragma once
// A fresh folder for one test, made the writable folder of the file layer and removed afterwards.
#include "engine/res/Files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace foundation_test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vodra-foundation-XXXXXX").string();
        // mkdtemp writes the real name over the X's in `pattern`, so the path is built from it
        // only after the call.
        path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
        previous_ = engine::Files::instance().writablePath();
        engine::Files::instance().setWritablePath(path_);
    }
    ~TempFolder() {
        engine::Files::instance().setWritablePath(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same directory a second time and restore the path twice.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends in "/".
    const std::string& path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + std::string(name); }

    void write(std::string_view name, std::string_view content) const {
        std::ofstream(path_ + std::string(name), std::ios::binary) << content;
    }
    std::string read(std::string_view name) const {
        auto bytes = engine::Files::readFile(path_ + std::string(name));
        return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    }

private:
    std::string path_;
    std::string previous_;
};

}  // namespace foundation_test
