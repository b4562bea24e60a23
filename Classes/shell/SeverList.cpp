/*
 * Reads the zone and server lists from XML files in the writable folder and keeps the current
 * choice of zone and server. Opening the screen asks for the zone list; refZoneList passes its
 * zones to the screen, and a chosen zone leads to a server list that repateServerList reads. If a
 * file cannot be read, MyHandler calls onHandle after a delay to download it again. The last
 * joined server is kept in the client settings together with its zone.
 */
#include "shell/SeverList.h"

#include "foundation/ClientCfg.h"
#include "foundation/MyHandler.h"
#include "shell/ServerListUi.h"
#include "shell/jniManager.h"
#include "ui/UiMger.h"

#include "engine/base/Log.h"
#include "engine/res/Files.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>

namespace {

constexpr const char* kSection = "server";
constexpr const char* kKeyServerId = "_ZuiJingId";
constexpr const char* kKeyZone = "_zone";
constexpr std::size_t kVersionLength = 9;  // "Ver.A.B.C"
constexpr std::size_t kVersionDigits[] = {4, 6, 8};
constexpr const char* kPayCallbackMissing = "0";

// A missing attribute reads as empty, since a string must not be built from a null pointer.
std::string text(const tinyxml2::XMLElement& element, const char* name) {
    const char* value = element.Attribute(name);
    return value ? value : "";
}

// Signed decimal 32-bit; anything else leaves the fallback.
int number(const tinyxml2::XMLElement& element, const char* name, int fallback = 0) {
    const char* value = element.Attribute(name);
    if (!value) return fallback;
    const char* end = value + std::strlen(value);
    int parsed = 0;
    // The whole text must be a number: 7 is read as 7, while 7a, a leading space, a plus sign, an
    // empty text or a value beyond 32 bits gives the fallback.
    const auto [stop, error] = std::from_chars(value, end, parsed);
    return error == std::errc() && stop == end ? parsed : fallback;
}

// The document's root, or null when the file is missing, broken or holds no element.
const tinyxml2::XMLElement* load(tinyxml2::XMLDocument& document, const char* file) {
    const std::string path = engine::Files::instance().writablePath() + file;
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) return nullptr;
    // The root belongs to the document, so the caller's document has to outlive every use of it.
    return document.RootElement();
}

}  // namespace

std::optional<int> versionValue(const std::string& version) {
    if (version.size() < kVersionLength) return std::nullopt;
    int value = 0;
    // Uses character codes, not digit values: Ver.1.2.3 gives 49, 50, 51 and so 495051, and
    // Ver.1.3.0 gives 495148, which is greater. The order is right for single-digit parts, whose
    // codes all have two digits.
    for (std::size_t at : kVersionDigits) value = value * 100 + static_cast<unsigned char>(version[at]);
    return value;
}

SeverList* SeverList::getInstance() {
    static engine::Ref<SeverList> instance(new SeverList);
    return instance.get();
}

int SeverList::open() {
    if (opened_) return 0;
    // The screen must be up before setVersion, which does nothing without it.
    UiMger::getInstance().openui(kTagServerListUi);
    clientVersion_ = kClientVersion;
    ServerListUi::setVersion(clientVersion_);
    jniManager::dowZoneList();
    opened_ = true;
    return 1;
}

void SeverList::close() {
    // Lists and choice survive closing, so getCurIp and getPayCallUrl still answer afterwards.
    UiMger::getInstance().closeui(kTagServerListUi);
    ClientCfg::getInstance().flush();
    opened_ = false;
}

void SeverList::refZoneList() {
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = load(document, kZoneListFile);
    if (!root) {
        engine::log::info("the zone list cannot be read; it is asked for again");
        servers_.clear();
        MyHandler::getInstance()->connect(this, &SeverList::onHandle, kDownloadZoneList, kRetrySeconds);
        return;
    }
    std::vector<_ZoneE> zones;
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string_view name = e->Name();
        if (name == "zone") {
            // The zones are passed to the screen and not stored here. Only isOpen equal to 1
            // counts as open; a missing or unreadable value means closed.
            zones.push_back(
                {text(*e, "name"), text(*e, "tip"), text(*e, "ip"), number(*e, "id"), number(*e, "isOpen") == 1});
        } else if (name == "Version") {
            // The prefix brings the number into the form that versionValue expects: 1.2.3 becomes
            // the nine characters Ver.1.2.3.
            serverVersion_ = "Ver." + text(*e, "name");
        } else if (name == "md") {
            md_ = number(*e, "flag");
        } else if (name == "callback") {
            const int id = number(*e, "name");
            // An id of 0 also stands for a missing or unreadable one, so it is skipped. A repeated
            // id replaces the earlier address.
            if (id != 0) payCallbacks_[id] = text(*e, "address");
        }
    }
    ServerListUi::setZoneList(zones);
}

void SeverList::RefreshServerList() {
    MyHandler::getInstance()->connect(this, &SeverList::onHandle, kReadServerList, kReadDelay);
}

void SeverList::onHandle(int step) {
    switch (step) {
        case kDownloadServerList:
            jniManager::DowServerList(current_.zoneHost);
            break;
        case kDownloadZoneList:
            jniManager::dowZoneList();
            break;
        // The delayed read from RefreshServerList arrives here.
        default:
            repateServerList();
            break;
    }
}

bool SeverList::repateServerList() {
    // Ends the life of all pointers that get_server has given out.
    servers_.clear();
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    const tinyxml2::XMLElement* root = load(document, kServerListFile);
    if (!root) {
        engine::log::info("the server list cannot be read; it is asked for again");
        servers_.clear();
        MyHandler::getInstance()->connect(this, &SeverList::onHandle, kDownloadServerList, kRetrySeconds);
        return false;
    }
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string_view name = e->Name();
        if (name == "server") {
            // The values are matched to Server's fields by position, so their order must follow
            // the struct.
            servers_.push_back({text(*e, "name"),
                                text(*e, "namedest"),
                                number(*e, "status"),
                                number(*e, "serial"),
                                number(*e, "merge"),
                                number(*e, "serverType"),
                                text(*e, "ip"),
                                {}});
        } else if (name == "tip") {
            lantern_ = text(*e, "text");
        }
    }
    // Called once all servers are in, because the screen reads them back from this object.
    ServerListUi::updataList();
    return true;
}

void SeverList::setCurSer(const _Zones& choice) { current_ = choice; }

// The pointer is good only until the list is next cleared, so look the server up again rather than
// keeping it. With duplicate serials the first entry wins.
const Server* SeverList::get_server(int id) const {
    if (id == -1) return nullptr;
    for (const Server& server : servers_)
        if (server.serial == id) return &server;
    return nullptr;
}

std::string SeverList::getCurSerName() const {
    const Server* server = get_server(current_.serverId);
    return server ? server->name : std::string();
}

std::string SeverList::getCurIp() const {
    const Server* server = get_server(current_.serverId);
    return server ? server->ip : std::string();
}

std::string SeverList::getPayCallUrl(int id) const {
    const auto found = payCallbacks_.find(id);
    return found == payCallbacks_.end() ? kPayCallbackMissing : found->second;
}

bool SeverList::needDownLoad() const {
    const auto client = versionValue(clientVersion_);
    const auto server = versionValue(serverVersion_);
    // If either version cannot be read the answer is no, so a missing version does not hold up
    // joining.
    return client && server && *client < *server;
}

void SeverList::setZJSer(const _Zones& choice) {
    ClientCfg& settings = ClientCfg::getInstance();
    settings.setInt(kSection, kKeyServerId, choice.serverId);
    settings.setString(kSection, kKeyZone, choice.zoneName);
}

_Zones SeverList::getZJSer() const {
    ClientCfg& settings = ClientCfg::getInstance();
    _Zones remembered;
    remembered.zoneName = settings.getString(kSection, kKeyZone, "");
    // The id means something only with its zone: without a stored zone it is -1, whatever id is in
    // the settings.
    remembered.serverId = remembered.zoneName.empty() ? -1 : settings.getInt(kSection, kKeyServerId, -1);
    return remembered;
}
