/*
 * Finds and reads whole files, and replaces them in one step, through POSIX calls. A name with a
 * leading slash is used as a path; any other must pass isSafePackageName and is put behind
 * packageRoot_. The overlay is asked between that check and the disk, in the same order by read,
 * exists, size and diskPath, so they must be changed together. The root should be set before the
 * first lookup, since an empty one leaves names relative to the working directory. A missing file
 * shows as an empty result, false or -1.
 */
#include "engine/res/Files.h"

#include "engine/base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {

std::string withSlash(std::string path) {
    // An empty path stays empty; a slash added to it would name the root of the file system.
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

}  // namespace

Files& Files::instance() {
    static Files files;
    return files;
}

void Files::setPackageRoot(std::string path) { packageRoot_ = withSlash(std::move(path)); }

void Files::setWritablePath(std::string path) {
    writablePath_ = withSlash(std::move(path));
    std::error_code ignored;
    // Failure is not reported here; it shows when a later write into the folder fails.
    std::filesystem::create_directories(writablePath_, ignored);
}

bool Files::isSafePackageName(std::string_view name) {
    // A zero byte would end the name early at the system's calls, which would then open another file (or a folder).
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        // Whole components are compared, so "a/..b" passes while "a/../b" is refused at its second
        // part.
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string Files::packagePath(std::string_view name) const {
    if (!isSafePackageName(name)) return {};
    std::string path = packageRoot_ + std::string(name);
    return fileExists(path) ? path : std::string();
}

std::optional<Bytes> Files::read(std::string_view name) const {
    const bool absolute = !name.empty() && name.front() == '/';
    if (!absolute && !isSafePackageName(name)) return std::nullopt;
    // The overlay answers first for every name, an absolute one included.
    if (overlay_) {
        // An empty file from the overlay is still an answer; only nullopt passes the name on to
        // the disk.
        if (auto bytes = overlay_(name)) return bytes;
    }
    return readFile(absolute ? std::string(name) : packageRoot_ + std::string(name));
}

std::optional<std::string> Files::readText(std::string_view name) const {
    auto bytes = read(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

bool Files::exists(std::string_view name) const {
    const bool absolute = !name.empty() && name.front() == '/';
    if (!absolute && !isSafePackageName(name)) return false;
    if (overlayHas_ ? overlayHas_(name) : overlay_ && overlay_(name)) return true;
    return fileExists(absolute ? std::string(name) : packageRoot_ + std::string(name));
}

std::string Files::diskPath(std::string_view name) const {
    const bool absolute = !name.empty() && name.front() == '/';
    if (!absolute && !isSafePackageName(name)) return {};
    if (overlay_ && (overlayHas_ ? overlayHas_(name) : overlay_(name).has_value())) return {};
    std::string path = absolute ? std::string(name) : packageRoot_ + std::string(name);
    return fileSize(path) >= 0 ? path : std::string();
}

long long Files::size(std::string_view name) const {
    const bool absolute = !name.empty() && name.front() == '/';
    if (!absolute && !isSafePackageName(name)) return -1;
    // overlayHas_ spares a read for names the overlay lacks. If it says yes but the overlay then
    // gives nothing, the disk answers, just as in read.
    if (overlay_ && (!overlayHas_ || overlayHas_(name))) {
        if (auto bytes = overlay_(name)) return static_cast<long long>(bytes->size());
    }
    return fileSize(absolute ? std::string(name) : packageRoot_ + std::string(name));
}

std::optional<Bytes> Files::readFile(const std::string& path) {
    // Only a regular file is read: a folder opens too, and reports a size that no buffer can hold.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<Bytes> result;
    // The open descriptor is examined and not the path, so the file that is checked is the very
    // one that is read.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        Bytes bytes(static_cast<size_t>(info.st_size));
        size_t done = 0;
        // One read may return fewer bytes than asked, and a signal may interrupt it. If the file
        // ends early because it shrank, done falls short and the result is nullopt, not a partly
        // filled buffer. A file of size 0 skips the loop and gives empty Bytes.
        while (done < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        if (done == bytes.size()) result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

// Writes a neighbour named path + ".tmp" and renames it over the target, so readers see either the
// old content or the new. Being in the same folder keeps the rename within one file system. The
// temporary's name is fixed, so a path needs one writer at a time. The first error is kept in
// failure and skips the later steps.
bool Files::writeFileAtomically(const std::string& path, std::string_view content, bool ownerOnly) {
    std::string temporary = path + ".tmp";
    // A stale temporary from an earlier crash goes first, so the new file gets the mode asked for. Whatever stands
    // there and cannot be removed (a folder) makes the exclusive create fail, and the old file stays as it is.
    ::unlink(temporary.c_str());
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, ownerOnly ? 0600 : 0644);
    if (fd < 0) {
        log::warn("cannot write {}: {}", path, std::strerror(errno));
        return false;
    }
    int failure = 0;
    for (size_t done = 0; failure == 0 && done < content.size();) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that accepts nothing counts as an I/O error, or the loop could spin forever.
        if (n <= 0)
            failure = n < 0 ? errno : EIO;
        else
            done += static_cast<size_t>(n);
    }
    // The content must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at missing data.
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    // The descriptor is closed after a failure too, without hiding the earlier cause.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
    if (failure != 0) {
        log::warn("cannot write {}: {}", path, std::strerror(failure));
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is only durable once the folder is synced.
    std::string folder = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent folder, so the current one is synced. The outcome is ignored,
    // as the file has already been replaced.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool Files::fileExists(const std::string& path) {
    struct stat info {};
    // c_str() would end at a zero byte and test another path, hence the first check. Links are
    // followed, and a folder does not count.
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// An empty file gives 0, so callers must compare with -1 or test for >= 0.
long long Files::fileSize(const std::string& path) {
    struct stat info {};
    if (path.find('\0') != std::string::npos || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(info.st_size);
}

}  // namespace engine
