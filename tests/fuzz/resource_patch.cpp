// Patches of the resource pack: the input is a patch file, applied to a small pack of version 1 that is put back in
// place before each input. A refused patch must leave the pack as it was; an accepted one gives a pack that opens,
// at the patch's version.
#include "FuzzSupport.h"
#include "PackNames.h"

#include "foundation/OpkArchive.h"
#include "foundation/ResourcePack.h"

#include "engine/res/Files.h"

#include <map>

namespace {

constexpr uint32_t kPackVersion = 1;

// The pack's bytes, made once.
const std::string& packBytes(const std::string& folder) {
    static const std::string bytes = [&] {
        std::map<std::string, engine::Bytes> content;
        for (std::string_view name : fuzz::kPackNames) {
            const std::string text = "the content of " + std::string(name) + "\n";
            content[std::string(name)] = engine::Bytes(text.begin(), text.end());
        }
        const std::string path = folder + "original.opk";
        if (!c_opk_archive::create(path, kPackVersion, content)) std::abort();
        auto read = engine::Files::readFile(path);
        if (!read) std::abort();
        return std::string(read->begin(), read->end());
    }();
    return bytes;
}

uint32_t word(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && at + i < bytes.size(); ++i) {
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    const std::string& folder = fuzz::scratchFolder();
    engine::Files& files = engine::Files::instance();
    if (files.writablePath() != folder) {
        files.setWritablePath(folder);
        files.setPackageRoot(folder + "no-package/");
    }
    const std::string packPath = folder + ResourcePack::kFileName;
    const std::string patchPath = folder + "update.patch";
    const std::string_view patch = fuzz::Input(data, size).rest();
    fuzz::writeFile(packPath, packBytes(folder));
    fuzz::writeFile(patchPath, patch);

    ResourcePack& pack = ResourcePack::instance();
    pack.reInitResource();
    FUZZ_CHECK(pack.isOpen() && pack.version() == kPackVersion);
    if (pack.patchResource(patchPath)) {
        FUZZ_CHECK(pack.isOpen());
        FUZZ_CHECK(pack.version() == word(patch, 4));
        for (std::string_view name : fuzz::kPackNames) files.read(name);
        // What was written opens again from the file.
        pack.reInitResource();
        FUZZ_CHECK(pack.isOpen() && pack.version() == word(patch, 4));
    } else {
        const auto now = engine::Files::readFile(packPath);
        FUZZ_CHECK(now && std::string(now->begin(), now->end()) == packBytes(folder));
        FUZZ_CHECK(pack.isOpen() && pack.version() == kPackVersion);
        for (std::string_view name : fuzz::kPackNames) FUZZ_CHECK(files.read(name).has_value());
    }
    pack.closeResourceFile();
    return 0;
}
