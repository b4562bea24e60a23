#include "shell/ShellHooks.h"

#include "net/NetReader.h"
#include "ui/TipUi.h"

namespace shell_hooks {

namespace {

Hooks defaults() {
    Hooks h;
    h.openRoleCreation = [] {};
    h.openWorld = [] {};
    // Until the role record reads the summary, a summary is accepted when its reply is.
    h.readRoleSummary = [](CMemoryStream* stream) {
        CNetReader* reader = CNetReader::getInstance();
        if (!reader->pushNetStreamEx(stream)) {
            TipUi::getInstance()->pushStr(reader->getErrMsg().empty() ? kTextRequestFailed : reader->getErrMsg());
            return -1;
        }
        if (reader->getResult() != 0) TipUi::getInstance()->pushStr(reader->getErrMsg());
        return reader->getResult();
    };
    h.readOffline = [] {};
    h.sendActivityList = [] {};
    h.roleValues = [] { return RoleValues{}; };
    h.setMailBadge = [](bool) {};
    return h;
}

}  // namespace

Hooks& hooks() {
    static Hooks installed = defaults();
    return installed;
}

void resetHooks() { hooks() = defaults(); }

}  // namespace shell_hooks
