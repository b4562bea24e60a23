#pragma once
// One battle as the game server decided it: both sides' fighters, every step in replay order and the rewards. Plain
// value types: a copy is deep, and every number starts at 0.
#include <string>
#include <vector>

// The battle kinds, which are also the battle manager's modes.
enum BattleMode : int {
    kModeMap = 1,
    kModeBoss = 2,
    kModeArena = 3,
    kModeBull = 4,
    kModeDungeon = 5,
};

// Fighter kinds; the battle screen picks a portrait by them.
enum FighterKind : int {
    kFighterHero = 1,     // a player's own hero
    kFighterOther = 2,    // any other fighter of a player (a mercenary)
    kFighterMonster = 3,  // a map monster
    kFighterBoss = 4,     // the boss of a map
    kFighterBull = 5,     // a bull-task opponent
    kFighterDungeon = 6,  // a dungeon monster
};

struct prizeItem {
    std::string name;
    int itemId = 0;  // catalogue id; a battle's prizes are all above 999999
    int grade = 0;
    int count = 0;
    int score = 0;  // equipment score, for the reminder to equip a mercenary
    bool picked = false;
};

struct Character {
    int id = -1;  // the hero carries role attribute 1; mercenaries 30001-30004; other players' heroes 20000-29999
    std::string name;
    int position = 0;
    int hp = 0;
    int mp = 0;
    int level = 0;
    int side = 0;  // 0 ours, 1 the other side
    int maxHp = 0;
    int maxMp = 0;
    int kind = kFighterMonster;
    int race = 1;        // of a player's hero: the profession
    int careerType = 1;  // of a player's hero: the class's look
    int stage = 0;       // of a player's hero: the sex
};

class process {
public:
    struct BUFF {
        int buffType = 0;  // a skillBuff code
        int amount = 0;    // 0 in the entries of a target
        int value = 0;
    };

    struct Target {
        int reserved = 0;
        int hp = 0;
        int mp = 0;
        int damage = 0;
        bool hitFlag = false;   // a critical hit
        bool missFlag = false;  // the blow missed
        int position = 0;
        int side = 0;
        int trigger = 0;
        int reflected = 0;  // damage returned to the actor
        int maxHp = 0;
        std::vector<BUFF> buffs;
    };

    int turn = 0;
    int actorId = 0;
    int actorHp = 0;
    int actorMp = 0;
    int actorMaxHp = 0;
    int skillId = 0;     // 0 a plain attack
    int attackKind = 0;  // 1 to 3 told target by target, 4 a special skill, anything else not told
    int actorPosition = 0;
    int actorSide = 0;
    int actorTrigger = 0;
    int targetCount = 0;
    std::vector<Target> targets;
    std::vector<BUFF> buffs;  // on the actor after the step
};

struct _BattleData {
    // Gains and the four lists go; mode, map, timing and the reward selectors stay.
    void clear() {
        expGain = coinGain = extraGain = 0;
        bagFlag = false;
        prizes.clear();
        ours.clear();
        enemies.clear();
        steps.clear();
    }

    bool won = false;
    int expGain = 0;
    int type = 0;  // a BattleMode: the manager's mode when the battle was asked for
    int stageId = -1;
    int stepCount = 0;
    int coinGain = 0;
    int extraGain = 0;
    int mapId = 0;  // the map when the battle was asked for
    bool bagFlag = false;
    int nextSearchSeconds = 0;
    int nanDu = 0;
    int maxMapAtStart = 0;
    std::vector<prizeItem> prizes;
    std::vector<Character> ours;
    std::vector<Character> enemies;
    std::vector<process> steps;
    int rewardKindA = 0;
    int rewardKindB = 0;
    int rewardValue = 0;
    int cardKind = -1;
    int cardValue = 0;
};
