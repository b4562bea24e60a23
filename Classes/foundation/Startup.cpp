#include "foundation/Startup.h"

#include "foundation/ZipMember.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"

namespace {

constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 850;

}  // namespace

bool copyFile(const std::string& name, bool force, const std::string& entry) {
    auto& files = engine::Files::instance();
    const std::string destination = files.writablePath() + name;
    const long long held = engine::Files::fileSize(destination);
    // Unless forced, a copy of the same size is up to date, and the packaged file is not even read.
    if (force || held < 0 || files.size(name) != held) {
        const std::optional<engine::Bytes> packaged = files.read(name);
        if (!packaged) return false;
        // A forced copy that holds the same bytes already is not written again, nor flushed to disk at every start.
        const bool same =
            held == static_cast<long long>(packaged->size()) && engine::Files::readFile(destination) == packaged;
        const std::string_view content(reinterpret_cast<const char*>(packaged->data()), packaged->size());
        if (!same && !engine::Files::writeFileAtomically(destination, content)) {
            engine::log::warn("cannot copy {} into the writable folder", name);
            return false;
        }
    }
    if (entry.empty()) return true;
    // The member lands in the writable folder and nowhere else.
    if (!engine::Files::isSafePackageName(entry)) return false;
    const std::optional<engine::Bytes> member = readZipMember(destination, entry);
    if (!member) return true;  // a member that cannot be read is skipped
    const std::string_view content(reinterpret_cast<const char*>(member->data()), member->size());
    return engine::Files::writeFileAtomically(files.writablePath() + entry, content);
}

DesignResolution designResolutionFor(engine::Size) {
    // Every shape shows the whole design: the scene files fill all 850 points, the status bar at the top and the
    // bottom menu at the bottom, so a frame shorter than 850/480 gets bars at its sides instead of a design cut to
    // its height, which left both bars outside the window.
    return {{kDesignWidth, kDesignHeight}};
}
