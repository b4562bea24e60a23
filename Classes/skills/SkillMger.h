#pragma once
// The skill manager: the skill table of the game data, which skills the role may use, the three four-slot orders
// that the server holds for the role, the mercenaries' skills and the god and demon levels. It sends the one
// request that changes an order (1506) and applies its reply.
#include "foundation/Signal.h"
#include "skills/SkillRules.h"

#include "engine/base/Object.h"

#include <array>
#include <map>
#include <string>
#include <vector>

class CMemoryStream;

// One row of the table "skillinfo".
struct skillInfo {
    int skillid = 0;
    int type = -1;
    std::string name;
    int mp = 0;
    std::string iconName;  // the id as text: the icon's name; the locked icon is "a" + iconName
    std::string desc;
    int openlv = 1;
    int cd = 1;
    bool show = false;  // the battle screens float the name over the fighter
    int target = -1;
    std::string effect;  // the hit effect's animation
    int type2 = 1;
};

using AbilityType = skills::AbilityType;

// The three skill ids of one mercenary.
struct _MerSkill {
    std::array<int, 3> ids{};
};

class skillMger : public engine::Object {
public:
    static skillMger* getInstance();

    virtual int getTianShenlv() const { return tianShenLv; }
    virtual void setTianShenlv(int level) { tianShenLv = level; }
    virtual int getEMolv() const { return eMoLv; }
    virtual void setEMolv(int level) { eMoLv = level; }

    // World open: the 1506 handler. World closed: the handler goes with the farming and arena orders; the boss
    // order, the mercenaries' skills and the two divine levels stay for the next entry's role replies.
    void init();
    void close();
    // The world opens for `owner` (the server and the user id): what close kept belongs to the player who had it,
    // so another player starts without it.
    void openFor(const std::string& owner);

    // Reads the table again (the first use reads it once; a test that opens another database reads it anew).
    void loadTable();

    // The row of the id; an id that the table lacks reads as one shared default row.
    const skillInfo& getSkillData(int id) const;
    // Whether the player's role may use the skill now (level, profession and class).
    static bool isSkillOpen(int id);
    // Appends the skills of a profession (by branch: only the common ones and those of the career type's branch)
    // and sorts the whole of `out`.
    void getSkillArr(int profession, int careerType, std::vector<int>& out, bool byBranch) const;
    // How many of the role's skills are open.
    int getSkillOpenNum() const;

    // An order type outside 0-2 or a slot outside 0-3 reads as an empty slot and is not written.
    int getSkillQuence(int type, int slot) const;
    void setSkillQuence(int type, int slot, int id);
    int getSkillQuenceNum(int type) const;
    // Asks the server to make these ids the order (repeats and zeros dropped); the order changes when it agrees.
    void sendAbility(int type, int id1, int id2, int id3, int id4);
    int onAbility(CMemoryStream* stream);

    // Mercenary 30001-30004; other ids read as no skills and are not written.
    const _MerSkill& getMerSkill(unsigned generalId) const;
    void setMerSkill(unsigned generalId, int slot, int id);

    // An order was changed by the server (its type): the order editor rebuilds its list.
    c_signal<void, int> orderChanged;

private:
    skillMger();

    int tianShenLv = 0;
    int eMoLv = 0;
    std::map<int, skillInfo> skillMap;
    std::array<_MerSkill, 4> merSkill{};
    // The ids of the outstanding request of each order type.
    std::array<std::array<int, skills::kOrderSlots>, skills::kOrderCount> sendQuence{};
    std::array<std::array<int, skills::kOrderSlots>, skills::kOrderCount> skillQuence{};
    bool isInit = false;
    std::string owner_;
};
