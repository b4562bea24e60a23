// The zone list and the server list that the login reads from the writable folder: the input is written as both
// files, and both are read as the server list screen has them read (no screen open here).
#include "FuzzSupport.h"

#include "foundation/MyHandler.h"
#include "shell/SeverList.h"

#include "engine/res/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    const std::string& folder = fuzz::scratchFolder();
    if (engine::Files::instance().writablePath() != folder) engine::Files::instance().setWritablePath(folder);
    const std::string_view text = fuzz::Input(data, size).rest();
    fuzz::writeFile(folder + SeverList::kZoneListFile, text);
    fuzz::writeFile(folder + SeverList::kServerListFile, text);

    SeverList& lists = *SeverList::getInstance();
    lists.refZoneList();
    lists.needDownLoad();
    lists.getPayCallUrl(1);
    if (lists.repateServerList()) {
        for (const Server& server : lists.servers()) {
            const Server* found = lists.get_server(server.serial);
            FUZZ_CHECK(server.serial == -1 ? found == nullptr : found && found->serial == server.serial);
        }
        if (!lists.servers().empty()) {
            lists.setCurServerId(lists.servers().back().serial);
            lists.getCurIp();
            lists.getCurSerName();
        }
    } else {
        FUZZ_CHECK(lists.servers().empty());
    }
    // A list that could not be read has asked for itself again; no frame runs here to do it.
    MyHandler::getInstance()->clear();
    return 0;
}
