#pragma once
// The zone list and the server list that the platform side downloads into the writable folder ("zoneCfg.xml",
// "serverCfg2.xml"), the player's current choice of zone and server, the server remembered in the settings, and the
// app's version against the newest one. The server list screen (tag 10) shows what is read here.
#include "engine/base/Object.h"

#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The current choice, also the remembered one.
struct _Zones {
    std::string zoneName;
    std::string zoneHost;  // where the platform asks for the zone's server list
    int serverId = -1;     // -1: no server chosen
};

// One zone of the zone list.
struct _ZoneE {
    std::string name;
    std::string tip;
    std::string ip;
    int id = 0;
    bool isOpen = false;
};

// One server of the server list.
struct Server {
    std::string name;
    std::string namedest;
    int status = 0;
    int serial = 0;  // the server id
    int merge = 0;
    int serverType = 0;
    std::string ip;  // the request service is "http://" + ip + "/service.aspx"
    std::string unused;
};

class SeverList : public engine::Object {
public:
    static SeverList* getInstance();

    static constexpr const char* kClientVersion = "Ver.2.0.3";
    static constexpr const char* kZoneListFile = "zoneCfg.xml";
    static constexpr const char* kServerListFile = "serverCfg2.xml";
    static constexpr float kRetrySeconds = 5.0f;
    static constexpr float kReadDelay = 0.1f;
    enum Step { kReadServerList = 0, kDownloadServerList = 1, kDownloadZoneList = 2 };

    // Opens the server list screen and asks the platform for the zone list; 0 when already open.
    int open();
    void close();
    bool isOpened() const { return opened_; }

    // Reads the zone list now and hands its zones to the screen; a list that cannot be read is fetched again 5 s
    // later.
    void refZoneList();
    // Reads the server list 0.1 s later.
    void RefreshServerList();
    void onHandle(int step);
    // Reads the server list; false (and a new download 5 s later) when it cannot be read.
    bool repateServerList();

    const _Zones& getCurSer() const { return current_; }
    void setCurSer(const _Zones& choice);
    void setCurServerId(int id) { current_.serverId = id; }
    // The first listed server with this serial; null for none (always for -1).
    const Server* get_server(int id) const;
    std::string getCurSerName() const;
    std::string getCurIp() const;
    const std::string& getLanternMsg() const { return lantern_; }
    std::string getPayCallUrl(int id) const;
    const std::list<Server>& servers() const { return servers_; }

    // Whether the zone list names a newer app than this one.
    bool needDownLoad() const;

    // The remembered choice in the settings ("server": "_ZuiJingId", "_zone"); not flushed here.
    void setZJSer(const _Zones& choice);
    _Zones getZJSer() const;

    int mdSwitch() const { return md_; }
    const std::string& serverVersion() const { return serverVersion_; }
    const std::string& clientVersion() const { return clientVersion_; }

private:
    SeverList() = default;

    bool opened_ = false;
    int md_ = 0;
    _Zones current_;
    std::string serverVersion_;
    std::string clientVersion_;
    std::string lantern_;
    std::list<Server> servers_;
    std::map<int, std::string> payCallbacks_;
};

// Version texts "Ver.A.B.C": the value that orders them, from the characters at 4, 6 and 8; none for a text too
// short to hold them.
std::optional<int> versionValue(const std::string& version);
