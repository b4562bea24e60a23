#pragma once
// The six combat switches: the four equipment qualities and equipment as a whole, which the game server applies to
// battle loot, and the sound switch, which is local. All off until loaded.
#include <array>

class CombatSetData {
public:
    enum Switch { kWhiteEquip = 0, kGreenEquip, kBlueEquip, kPurpleEquip, kNoEquip, kAudio, kCount };

    static CombatSetData* getInstance();

    // False for an index outside 0 to 5.
    bool isData(int index) const;
    // Stores the switch and its settings key (not flushed); other indexes do nothing.
    void setData(int index, bool on);
    // The sound switch: the platform's music switch when it has one, else the settings file (on when absent).
    void ReadMusic();
    // The platform's music callback: no effect.
    void setMusicEnabled(bool) {}

private:
    std::array<bool, kCount> switches_{};
};
