/*
 * Loads an animation file in the constructor: four tables follow one another, each led by a 16-bit
 * count, and land in maps keyed by id. Each count or length is held against the bytes left before
 * memory is taken for it. References between tables are checked only once all four are read. A
 * failure after opening goes through reject(). On a valid reader, addAnimatList() parks actions
 * until takeWaitingLists() hands them over.
 */
#include "ui/anim/BSPriteReader.h"

#include "foundation/FileInputStream.h"
#include "ui/anim/BSAnimate.h"

#include "engine/base/Log.h"

namespace {

// Record sizes in the file, so that a count is checked against what is left before anything is allocated.
constexpr size_t kModuleBytes = 13;
// Id and placement count, two bytes each. The placements that follow are checked separately, once
// their number is known.
constexpr size_t kFrameHeadBytes = 4;
constexpr size_t kPlacementBytes = 7;
constexpr size_t kAnimationHeadBytes = 4;
constexpr size_t kEntryBytes = 9;
// Id (2), format (1) and data length (4); the encoded data comes behind it.
constexpr size_t kPictureHeadBytes = 7;

// Counts come from 16-bit fields and the largest record is 13 bytes, so the product is at most
// 851,955 and cannot wrap.
bool fits(const FileInputStream& in, size_t count, size_t each) { return count * each <= in.remaining(); }

}  // namespace

BSPriteReader::BSPriteReader(const char* path, const std::string& name, eAnimsType kind)
    : path_(path ? path : ""), name_(name), kind_(kind) {
    valid_ = initWithFile();
}

// Defined here because waiting_ holds references to BSAnimate, which the header only
// forward-declares.
BSPriteReader::~BSPriteReader() = default;

// Empties all tables, so the getters show nothing half read. It leaves valid_ alone: the caller
// must return false.
void BSPriteReader::reject(const std::string& why) {
    engine::log::warn("{}: {}; the animation file is not used", path_, why);
    modules_.clear();
    frames_.clear();
    animations_.clear();
    pictures_.clear();
}

bool BSPriteReader::initWithFile() {
    FileInputStream in(path_.c_str(), kLittleEndian);
    if (!in.isOpen()) {
        engine::log::warn("{}: no such animation file", path_);
        return false;
    }
    size_t count = in.readU16();
    // failed() is asked first, because a count that could not be read means nothing. A count of 10
    // needs 130 bytes left.
    if (in.failed() || !fits(in, count, kModuleBytes)) {
        reject("the module table runs past the end");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        int id = in.readU16();
        // Starts from a fresh record, so a repeated id replaces the earlier module. The reads
        // below must keep the file's field order.
        Module& m = modules_[id] = Module{};
        m.extra1 = in.readU8();
        m.extra2 = in.readU16();
        m.x = in.readU16();
        m.y = in.readU16();
        m.width = in.readU16();
        m.height = in.readU16();
    }

    count = in.readU16();
    if (in.failed() || !fits(in, count, kFrameHeadBytes)) {
        reject("the frame table runs past the end");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        int id = in.readU16();
        size_t placements = in.readU16();
        // Checked again for each frame: the table check covered only the heads, and reserve()
        // below relies on this number.
        if (in.failed() || !fits(in, placements, kPlacementBytes)) {
            reject(fmt::format("frame {} runs past the end", id));
            return false;
        }
        Frame frame;
        frame.modules.reserve(placements);
        for (size_t k = 0; k < placements; ++k) {
            FrameModule p;
            p.moduleId = in.readU16();
            p.x = in.readS16();
            p.y = in.readS16();
            p.flags = in.readU8();
            frame.modules.push_back(p);
        }
        frames_[id] = std::move(frame);
    }

    count = in.readU16();
    if (in.failed() || !fits(in, count, kAnimationHeadBytes)) {
        reject("the animation table runs past the end");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        int id = in.readU16();
        size_t entries = in.readU16();
        if (in.failed() || !fits(in, entries, kEntryBytes)) {
            reject(fmt::format("animation {} runs past the end", id));
            return false;
        }
        Anima anima;
        anima.frames.reserve(entries);
        for (size_t k = 0; k < entries; ++k) {
            AnimFrame e;
            e.frameId = in.readU16();
            e.time = in.readU16();
            e.x = in.readS16();
            e.y = in.readS16();
            e.flags = in.readU8();
            // Summed in 64 bits: 65,535 entries of 65,535 tenths make 4,294,836,225, more than a
            // 32-bit int holds.
            anima.totalTime += e.time;
            anima.frames.push_back(e);
        }
        animations_[id] = std::move(anima);
    }

    count = in.readU16();
    if (in.failed() || !fits(in, count, kPictureHeadBytes)) {
        reject("the picture table runs past the end");
        return false;
    }
    for (size_t i = 0; i < count; ++i) {
        int id = in.readU16();
        int format = in.readU8();
        uint32_t length = in.readU32();
        // The length is a 32-bit number from the file, so it is checked before resize() could ask
        // for gigabytes.
        if (in.failed() || length > in.remaining()) {
            reject(fmt::format("picture {} runs past the end", id));
            return false;
        }
        if (format != kPng && format != kJpeg) {
            reject(fmt::format("picture {} has the unknown format {}", id, format));
            return false;
        }
        Image image;
        image.format = format;
        image.data.resize(length);
        in.readBlock(reinterpret_cast<char*>(image.data.data()), length);
        pictures_[id] = std::move(image);
    }
    if (in.failed()) {
        reject("the file ends inside a table");
        return false;
    }
    if (pictures_.empty()) {
        reject("it holds no picture");
        return false;
    }

    // Frames may only place known modules. This waits until here because ids are resolved against
    // finished tables.
    for (const auto& [id, frame] : frames_) {
        for (const auto& p : frame.modules) {
            if (!modules_.count(p.moduleId)) {
                reject(fmt::format("frame {} places module {}, which is not defined", id, p.moduleId));
                return false;
            }
        }
    }
    for (const auto& [id, anima] : animations_) {
        for (const auto& e : anima.frames) {
            auto frame = frames_.find(e.frameId);
            if (frame == frames_.end()) {
                reject(fmt::format("animation {} shows frame {}, which is not defined", id, e.frameId));
                return false;
            }
            // An empty frame is accepted as long as no animation shows it.
            if (frame->second.modules.empty()) {
                reject(fmt::format("animation {} shows frame {}, which places nothing", id, e.frameId));
                return false;
            }
        }
    }
    return true;
}

// The map is sorted by id, so its first entry has the lowest. The id is written only when there is
// a picture.
const BSPriteReader::Image* BSPriteReader::firstPicture(int* id) const {
    if (pictures_.empty()) return nullptr;
    if (id) *id = pictures_.begin()->first;
    return &pictures_.begin()->second;
}

bool BSPriteReader::addAnimatList(const std::vector<BSAnimate*>& actions) {
    if (!valid_ || actions.size() != animations_.size()) return false;
    std::vector<engine::Ref<BSAnimate>> list;
    list.reserve(actions.size());
    size_t next = 0;
    for (const auto& [id, anima] : animations_) {
        BSAnimate* action = actions[next++];
        // A null action keeps its place in the list, so later actions stay paired with their
        // animations. A total of 25 tenths gives 2.5 seconds.
        if (action) action->setDuration(float(anima.totalTime) * kSecondsPerTime);
        list.emplace_back(action);
    }
    waiting_.push_back(std::move(list));
    return true;
}

// Moving out leaves waiting_ empty, so each list is handed over once.
std::vector<std::vector<engine::Ref<BSAnimate>>> BSPriteReader::takeWaitingLists() { return std::move(waiting_); }
