/*
 * Reads, stores and removes login pairs in one section of the settings. The game account's keys
 * are built from the zone of the server selected at the moment of the call, so choosing a server
 * of another zone switches the pair, while the platform account has two fixed keys for all zones.
 */
#include "shell/RememberedAccount.h"

#include "foundation/ClientCfg.h"
#include "shell/SeverList.h"

namespace remembered {

namespace {
constexpr const char* kSection = "login";
constexpr const char* kHomeZone = "cn";
constexpr const char* kUser = "_User";
constexpr const char* kPassword = "_Prase";
constexpr const char* kPlatformUser = "_gameUsername";
constexpr const char* kPlatformPassword = "_gamePassword";

// Nothing is cached, so the key follows the current server. An empty zone name differs from "cn"
// too and gives "_User_".
std::string zoneKey(const char* base) {
    const std::string& zone = SeverList::getInstance()->getCurSer().zoneName;
    return zone == kHomeZone ? std::string(base) : std::string(base) + "_" + zone;
}
}  // namespace

std::string gameUserKey() { return zoneKey(kUser); }
std::string gamePasswordKey() { return zoneKey(kPassword); }

Account gameAccount() {
    ClientCfg& settings = ClientCfg::getInstance();
    return {settings.getString(kSection, gameUserKey()), settings.getString(kSection, gamePasswordKey())};
}

void setGameAccount(const Account& account) {
    ClientCfg& settings = ClientCfg::getInstance();
    settings.setString(kSection, gameUserKey(), account.user);
    settings.setString(kSection, gamePasswordKey(), account.password);
}

// Removes the current zone's pair only; the platform pair and other zones keep theirs.
void forgetGameAccount() {
    ClientCfg& settings = ClientCfg::getInstance();
    settings.removeKey(kSection, gameUserKey());
    settings.removeKey(kSection, gamePasswordKey());
}

Account platformAccount() {
    ClientCfg& settings = ClientCfg::getInstance();
    return {settings.getString(kSection, kPlatformUser), settings.getString(kSection, kPlatformPassword)};
}

void setPlatformAccount(const Account& account) {
    ClientCfg& settings = ClientCfg::getInstance();
    settings.setString(kSection, kPlatformUser, account.user);
    settings.setString(kSection, kPlatformPassword, account.password);
}

}  // namespace remembered
