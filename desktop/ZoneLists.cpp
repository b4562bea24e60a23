/*
 * Supplies the zone list and the server list as XML files in the game's writable folder, then
 * tells the game which one to read. With a local server set, the lists are generated on the spot;
 * otherwise they are downloaded on a worker thread. On both paths the file is dealt with before
 * refServerList() is called, and that call is made from the worker's per-frame delivery on the
 * game thread.
 */
#include "desktop/ZoneLists.h"

#include "Classes/foundation/PlatformCallbacks.h"
#include "desktop/PlatformWorker.h"
#include "engine/base/Log.h"
#include "engine/platform/Handlers.h"
#include "engine/res/Files.h"
#include "server/shell/Accounts.h"

#include <httplib.h>
#include <tinyxml2.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace desktop {

namespace {

using engine::platform::Value;

constexpr const char* kZoneListFile = "zoneCfg.xml";
constexpr const char* kServerListFile = "serverCfg2.xml";
constexpr const char* kLocalZone = "cn";
constexpr const char* kLocalZoneTip = "The realm of Vodra. Heroes from every land gather here.";
constexpr const char* kLantern = "Welcome to Vodra! Your hero fights on while you are away.";
constexpr const char* kAppVersion = "2.0.3";
// These two codes tell refServerList() which of the lists is ready, so they must match the file
// that was just written.
constexpr int kReadZoneList = 0;
constexpr int kReadServerList = 1;
constexpr int kSeconds = 10;

// Attribute values written by TinyXML-2, which escapes them.
std::string element(const char* name, const std::vector<std::pair<const char*, std::string>>& attributes) {
    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* e = document.NewElement(name);
    for (const auto& [key, value] : attributes) e->SetAttribute(key, value.c_str());
    document.InsertEndChild(e);
    // Without a file the printer collects the text in memory, and compact mode leaves out line
    // breaks and indentation.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

void writeList(const char* name, const std::string& text) {
    const std::string path = engine::Files::instance().writablePath() + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A file that could not be opened also leaves the stream in a failed state, so this test
    // catches that as well.
    if (!out) engine::log::warn("the list {} cannot be written", name);
}

// A failed download leaves no list behind: the game's reading then fails and asks again, instead of showing the
// last list (another zone's servers, or the copy from the package).
void keepDownload(const char* name, const std::string& text) {
    // A successful reply with an empty body is treated like a failed download. The error code
    // keeps remove() from throwing, and a file that does not exist is no problem.
    if (text.empty()) {
        std::error_code ignored;
        std::filesystem::remove(engine::Files::instance().writablePath() + name, ignored);
        return;
    }
    writeList(name, text);
}

// Empty when the download failed.
std::string download(const std::string& url) {
    const auto scheme = url.find("://");
    // The search for the path starts after "://", whose own slashes would otherwise be found
    // first. "host:80/list" splits into "host:80" and "/list"; an address without a path asks for
    // "/".
    const auto pathAt = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    const std::string host = pathAt == std::string::npos ? url : url.substr(0, pathAt);
    const std::string path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
    // The scheme stays in host when the address has one; plain HTTP is assumed otherwise.
    httplib::Client client(scheme == std::string::npos ? "http://" + host : host);
    client.set_connection_timeout(kSeconds);
    client.set_read_timeout(kSeconds);
    client.set_follow_location(true);
    const auto response = client.Get(path);
    if (!response || response->status != 200) {
        engine::log::info("a list could not be downloaded");
        return {};
    }
    return response->body;
}

// Both requests return to the game at once and report later through refServerList(). The worker is
// declared after the settings and so is destroyed first, which means a running download can still
// read them.
class ListService {
public:
    explicit ListService(ListServiceSettings settings) : settings_(std::move(settings)) {}

    void zoneList() {
        if (!settings_.localServer.empty()) {
            writeList(kZoneListFile, localZoneList(settings_.localServer));
            // The file is already written, but the notice still goes through later(), so the game
            // is not called back from inside its own request.
            worker_.later([] { platform_callbacks::refServerList(kReadZoneList); });
            return;
        }
        worker_.enqueue([this] {
            const std::string list = download(settings_.zonesUrl);
            // The download happens on the worker thread, but the file is replaced on the game
            // thread, right before the game is told to read it. The text is captured by value
            // because the job has ended by then.
            worker_.later([list] {
                keepDownload(kZoneListFile, list);
                platform_callbacks::refServerList(kReadZoneList);
            });
        });
    }

    void serverList(const std::string& zoneIp) {
        if (!settings_.localServer.empty()) {
            writeList(kServerListFile, localServerList(zoneIp));
            worker_.later([] { platform_callbacks::refServerList(kReadServerList); });
            return;
        }
        // zoneIp is copied into the job, since the caller's string may be gone when the download
        // starts.
        worker_.enqueue([this, zoneIp] {
            const std::string list = download("http://" + zoneIp + kServerListPath);
            worker_.later([list] {
                keepDownload(kServerListFile, list);
                platform_callbacks::refServerList(kReadServerList);
            });
        });
    }

private:
    ListServiceSettings settings_;
    PlatformWorker worker_;
};

// A missing argument or one that is not a string reads as empty text.
std::string text(std::span<const Value> args, std::size_t i) {
    const auto* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return s ? *s : std::string();
}

}  // namespace

// Builds a list with a single open zone, whose ip is the local server's address with its port,
// followed by the app version.
std::string localZoneList(const std::string& localServer) {
    return "<zones>\n" +
           element("zone",
                   {{"name", kLocalZone}, {"id", "1"}, {"ip", localServer}, {"tip", kLocalZoneTip}, {"isOpen", "1"}}) +
           element("Version", {{"name", kAppVersion}}) + "</zones>\n";
}

// Every entry of kGameServers gets the same ip, the one passed in; the entries differ in name,
// note and serial.
std::string localServerList(const std::string& zoneIp) {
    std::string list = "<servers>\n";
    for (const auto& server : server::shell::kGameServers) {
        list += element("server", {{"name", server.name},
                                   {"namedest", server.note},
                                   {"status", "1"},
                                   {"serial", std::to_string(server.serial)},
                                   {"ip", zoneIp}});
    }
    return list + element("tip", {{"text", kLantern}}) + "</servers>\n";
}

void installListService(engine::platform::Handlers& handlers, ListServiceSettings settings) {
    // The two handlers share one service, and with it one worker, so zone and server downloads run
    // one after another. The service ends when the last handler holding it is gone.
    auto service = std::make_shared<ListService>(std::move(settings));
    handlers.on("dowZoneList", [service](std::span<const Value>) {
        service->zoneList();
        return Value();
    });
    handlers.on("downloadServerList", [service](std::span<const Value> a) {
        service->serverList(text(a, 0));
        return Value();
    });
}

}  // namespace desktop
