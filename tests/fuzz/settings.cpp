// The settings file: the input is "playerClient.cfg" in the writable folder, read as the game reads it (remembered
// passwords included). Writing what was read and reading it again gives the same settings, and a value set from the
// input comes back unchanged after a flush and a new read, in the clear or sealed.
//
// Input: one byte with the length of the value to set, that value, then the file.
#include "FuzzSupport.h"

#include "foundation/ClientCfg.h"

#include "engine/res/Files.h"

namespace {

constexpr const char* kFileName = "playerClient.cfg";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    const std::string& folder = fuzz::scratchFolder();
    if (engine::Files::instance().writablePath() != folder) engine::Files::instance().setWritablePath(folder);
    fuzz::Input input(data, size);
    const std::string value(input.take(input.byte()));
    const std::string_view text = input.rest();

    const CFGReader2 parsed = CFGReader2::parse(text);
    FUZZ_CHECK(CFGReader2::parse(parsed.text()).sections() == parsed.sections());

    fuzz::writeFile(folder + kFileName, text);
    ClientCfg& settings = ClientCfg::getInstance();
    settings.reload();
    for (const auto& [section, keys] : parsed.sections()) {
        for (const auto& [key, stored] : keys) {
            settings.getString(section, key);
            settings.getInt(section, key, 0);
            settings.getInt64(section, key, 0);
            settings.getDWORD(section, key, 0);
        }
    }

    if (value.empty()) return 0;
    settings.setString("fuzz", "plain", value);
    settings.setString("login", "_Prase", value);
    FUZZ_CHECK(settings.flush());
    settings.reload();
    FUZZ_CHECK(settings.getString("fuzz", "plain") == value);
    FUZZ_CHECK(settings.getString("login", "_Prase") == value);
    return 0;
}
