#pragma once
// The six combat switches: the four equipment qualities and equipment as a whole, which the game server applies to
// battle loot, and the sound switch, which is local. All off until loaded.
#include "foundation/Signal.h"

#include <array>

class CMemoryStream;

class CombatSetData : public Trackable {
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
    // Asks the server for switches 0 to 4 (1010); the settings screen hears the reply.
    void ReadData();
    // Stores switches 0 to 4 on the server (1009). The reply is heard here, not by the screen, which the OK button
    // has closed by then: a refusal is shown and a success flushes the settings file.
    void sendServerConfig(int s1, int s2, int s3, int s4, int s5);
    int onSet(CMemoryStream* stream);
    bool savePending() const { return savePending_; }

private:
    std::array<bool, kCount> switches_{};
    bool savePending_ = false;
};
