// The resource pack: the input is the pack file in the writable folder, opened as the game opens it and read
// through the file layer by the names that the seeds hold.
#include "FuzzSupport.h"
#include "PackNames.h"

#include "foundation/ResourcePack.h"

#include "engine/res/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    const std::string& folder = fuzz::scratchFolder();
    engine::Files& files = engine::Files::instance();
    if (files.writablePath() != folder) {
        files.setWritablePath(folder);
        files.setPackageRoot(folder + "no-package/");  // so that only the pack can answer
    }
    fuzz::writeFile(folder + ResourcePack::kFileName, fuzz::Input(data, size).rest());

    ResourcePack& pack = ResourcePack::instance();
    pack.reInitResource();
    for (std::string_view name : fuzz::kPackNames) {
        const bool listed = pack.contains(name);
        const auto bytes = files.read(name);
        FUZZ_CHECK(!bytes || listed);  // nothing else could have answered
        // The other spellings of a packaged name reach the same entry.
        FUZZ_CHECK(pack.contains("/" + std::string(name)) == listed);
        FUZZ_CHECK(pack.contains("assets/" + std::string(name)) == listed);
    }
    pack.version();
    pack.closeResourceFile();
    FUZZ_CHECK(!files.read(fuzz::kPackNames[0]));
    return 0;
}
