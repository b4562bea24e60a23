/*
 * Keeps the combat switches in memory, writes each change to the client's settings, and exchanges
 * the server's copy through two commands. setData() changes only the local side;
 * sendServerConfig() sends the five values its caller passes, not the stored switches. An accepted
 * reply to that send flushes the settings.
 */
#include "battle/CombatSetData.h"

#include "foundation/ClientCfg.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetWriter.h"
#include "shell/jniManager.h"
#include "ui/Screen.h"

namespace {

constexpr const char* kSection = "CombatSet";
constexpr std::array<const char*, CombatSetData::kCount> kKeys = {"_WhiteEquip",  "_GreenEquip", "_BlueEquip",
                                                                  "_PurpleEquip", "_NoEquip",    "_Audio"};
constexpr int kOn = 1;
enum : int { kCmdStore = 1009, kCmdRead = 1010 };
constexpr float kWait = 15;
constexpr int kPlatformDoesNotDecide = -1;

// The cast folds both bounds into one comparison: -1 becomes a very large unsigned number and
// fails like an index that is too high.
bool inRange(int index) { return static_cast<unsigned>(index) < static_cast<unsigned>(CombatSetData::kCount); }

}  // namespace

CombatSetData* CombatSetData::getInstance() {
    static CombatSetData data;
    return &data;
}

bool CombatSetData::isData(int index) const { return inRange(index) && switches_[static_cast<size_t>(index)]; }

void CombatSetData::setData(int index, bool on) {
    if (!inRange(index)) return;
    switches_[static_cast<size_t>(index)] = on;
    ClientCfg::getInstance().setInt(kSection, kKeys[static_cast<size_t>(index)], on ? 1 : 0);
}

void CombatSetData::ReadMusic() {
    // An answer other than -1 overrides the saved setting, and only 1 means on: with 0 the sound
    // is off even if 1 was saved. For -1 the saved value decides, and a missing one counts as on.
    const int platform = jniManager::isMunsc();
    switches_[kAudio] = platform == kPlatformDoesNotDecide
                            ? ClientCfg::getInstance().getInt(kSection, "_Audio", kOn) == kOn
                            : platform == kOn;
}

void CombatSetData::ReadData() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdRead, kWait);
}

void CombatSetData::sendServerConfig(int s1, int s2, int s3, int s4, int s5) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("set1", s1);
    CNetWriter::writeInt32("set2", s2);
    CNetWriter::writeInt32("set3", s3);
    CNetWriter::writeInt32("set4", s4);
    CNetWriter::writeInt32("set5", s5);
    // While a reply is outstanding the handler is still registered, so a second send must not
    // register it again.
    if (!savePending_) NetClient::getInstance()->register_net_cmd(kCmdStore, this, &CombatSetData::onSet);
    savePending_ = true;
    HttpUrl::getInstance()->sendMesg(kCmdStore, kWait);
}

int CombatSetData::onSet(CMemoryStream* stream) {
    // Cleared together with the registration, whether or not the reply is accepted, so that the
    // next send registers the handler anew.
    savePending_ = false;
    NetClient::getInstance()->unregister_net_cmd(kCmdStore, this, &CombatSetData::onSet);
    if (ui::acceptReplyQuietly(stream)) ClientCfg::getInstance().flush();
    return 0;
}
