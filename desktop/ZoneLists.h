#pragma once
// The desktop's list downloads: the zone list and, for the chosen zone, its server list, written into the game's
// writable folder as "zoneCfg.xml" and "serverCfg2.xml" and then reported to the game. Against the local server
// the lists name it directly; against another server they are downloaded: the zone list from the address given,
// a zone's server list from "http://" + the zone's ip + "/servers.xml".
#include <string>

namespace engine::platform {
class Handlers;
}

namespace desktop {

struct ListServiceSettings {
    std::string localServer;  // "127.0.0.1:PORT" of the local server; empty when playing against another one
    std::string zonesUrl;     // the other server's zone list
};

inline constexpr const char* kServerListPath = "/servers.xml";

// The lists of the local server (what the files hold).
std::string localZoneList(const std::string& localServer);
std::string localServerList(const std::string& zoneIp);

// Answers "dowZoneList" and "downloadServerList".
void installListService(engine::platform::Handlers& handlers, ListServiceSettings settings);

}  // namespace desktop
