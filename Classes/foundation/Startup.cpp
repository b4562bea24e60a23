#include "foundation/Startup.h"

#include "foundation/ZipMember.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"

namespace {

constexpr float kDesignWidth = 480;
constexpr float kDesignHeight = 850;
// Between these height-to-width ratios the design takes the frame's shape; the upper one is the float nearest
// 850/480, the design's own shape.
constexpr float kShapedFrom = 1.45f, kShapedBelow = 1.7708334f;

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

DesignResolution designResolutionFor(engine::Size frame) {
    const float ratio = frame.width > 0 ? frame.height / frame.width : 0;
    if (ratio < kShapedFrom || ratio >= kShapedBelow) return {{kDesignWidth, kDesignHeight}, {0, 0}};
    // The design fills the frame; the scene files, laid out on 480 x 850, lose a band that the screen manager
    // shares between their top and their foot, and their edge-anchored nodes follow the visible edges.
    const float height = kDesignWidth * ratio;
    return {{kDesignWidth, height}, {0, height - kDesignHeight}};
}
