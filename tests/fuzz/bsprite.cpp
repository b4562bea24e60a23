// ".bsprite" files: the input is served by the file layer as an effect file and read as the animation cache reads
// it. A file that is accepted must keep the promises that building its animations relies on.
#include "FuzzSupport.h"

#include "ui/anim/BSAnimate.h"
#include "ui/anim/BSPriteReader.h"

#include "engine/res/Files.h"

namespace {

constexpr const char* kPath = "Art/SkillEf/fuzz.bsprite";

std::string_view served;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    static const bool overlay = [] {
        engine::Files::instance().setOverlay([](std::string_view name) -> std::optional<engine::Bytes> {
            if (name != kPath) return std::nullopt;
            return engine::Bytes(served.begin(), served.end());
        });
        return true;
    }();
    (void)overlay;
    served = fuzz::Input(data, size).rest();

    BSPriteReader reader(kPath, "fuzz", kAnimsSpecialEffect);
    if (!reader.isValid()) {
        FUZZ_CHECK(reader.firstPicture() == nullptr);
        FUZZ_CHECK(!reader.addAnimatList({}));
        return 0;
    }
    const BSPriteReader::Image* picture = reader.firstPicture();
    FUZZ_CHECK(picture != nullptr);
    FUZZ_CHECK(picture->format == BSPriteReader::kPng || picture->format == BSPriteReader::kJpeg);
    for (const auto& [id, anima] : reader.animations()) {
        long long total = 0;
        for (const auto& entry : anima.frames) {
            // What the cache looks up for every entry: its frame, the frame's first placement, and that module.
            const auto frame = reader.frames().find(entry.frameId);
            FUZZ_CHECK(frame != reader.frames().end() && !frame->second.modules.empty());
            FUZZ_CHECK(reader.modules().count(frame->second.modules.front().moduleId) == 1);
            total += entry.time;
            reader.zOrderFor(entry);
        }
        FUZZ_CHECK(anima.totalTime == total);
    }
    // One action for each animation (none here: the actions are optional) is taken; another count is refused.
    FUZZ_CHECK(!reader.addAnimatList(std::vector<BSAnimate*>(reader.animations().size() + 1, nullptr)));
    FUZZ_CHECK(reader.addAnimatList(std::vector<BSAnimate*>(reader.animations().size(), nullptr)));
    FUZZ_CHECK(reader.takeWaitingLists().size() == 1);
    return 0;
}
