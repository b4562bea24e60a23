#include "battle/CombatSetData.h"

#include "foundation/ClientCfg.h"
#include "shell/jniManager.h"

namespace {

constexpr const char* kSection = "CombatSet";
constexpr std::array<const char*, CombatSetData::kCount> kKeys = {"_WhiteEquip",  "_GreenEquip", "_BlueEquip",
                                                                  "_PurpleEquip", "_NoEquip",    "_Audio"};
constexpr int kOn = 1;
constexpr int kPlatformDoesNotDecide = -1;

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
    const int platform = jniManager::isMunsc();
    switches_[kAudio] = platform == kPlatformDoesNotDecide
                            ? ClientCfg::getInstance().getInt(kSection, "_Audio", kOn) == kOn
                            : platform == kOn;
}
