#pragma once
// What the fuzz targets share: a silent log (damaged input warns by design; VODRA_FUZZ_LOG=1 shows it), a private
// scratch folder that is removed at exit, and a reader of the input's leading control bytes.
#include "engine/base/Log.h"

#include <stdlib.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace fuzz {

inline void silenceLog() {
    static const bool done = [] {
        if (const char* shown = std::getenv("VODRA_FUZZ_LOG"); shown && *shown == '1') return true;
        engine::log::setSink([](engine::log::Level, std::string_view) {});
        return true;
    }();
    (void)done;
}

// A fresh folder for this process (its name ends in "/"); parallel runs never share one.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vodra-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern + "/";
    }();
    // Registered once the folder's name exists, so that the removal runs before the name is destroyed.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

inline void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
}

// The input as a cursor: control bytes from the front, the rest as the document under test.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data)), size_(data ? size : 0) {}

    uint8_t byte() { return at_ < size_ ? static_cast<uint8_t>(data_[at_++]) : 0; }
    std::string_view take(size_t count) {
        if (count > size_ - at_) count = size_ - at_;
        std::string_view piece(data_ + at_, count);
        at_ += count;
        return piece;
    }
    std::string_view rest() { return take(size_ - at_); }

private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

// A broken promise of the code under test: stops the run so that the fuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

}  // namespace fuzz
