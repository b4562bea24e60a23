#pragma once
// The stand-in server's battle: two sides of fighters take turns until one side has fallen or the turns run out
// (then the defenders hold). Simple rules from the fighters' sheets and skill orders; the same fighters and the same
// seed always give the same battle. The steps come out in the form the client replays.
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace server::battle {

struct Fighter {
    int id = 0;  // general id of a hero or mercenary, else a monster id
    std::string name;
    int side = 0;
    int position = 0;
    int level = 1;
    int hp = 1;
    int mp = 0;
    int minDamage = 1;
    int maxDamage = 1;
    int armour = 0;
    int block = 0;                // chance to halve a blow, against the attacker's level
    int critical = 0;             // chance of a critical hit, likewise
    int accuracy = 0;             // lowers the chance to miss
    std::array<int, 4> skills{};  // skill order; 0 an empty slot
};

struct Buff {
    int type = 0;
    int turns = 0;
    int value = 0;
};

struct TargetHit {
    int side = 0;
    int position = 0;
    int hp = 0;
    int mp = 0;
    int maxHp = 0;
    int damage = 0;
    bool critical = false;
    bool missed = false;
    int reflected = 0;
    int trigger = 0;
    std::vector<Buff> buffs;
};

struct Step {
    int turn = 0;
    int actorId = 0;
    int actorSide = 0;
    int actorPosition = 0;
    int actorHp = 0;
    int actorMp = 0;
    int actorMaxHp = 0;
    int skillId = 0;
    int attackKind = 1;
    int trigger = 0;
    std::vector<Buff> buffs;  // the actor's after the step
    std::vector<TargetHit> targets;
};

struct FightResult {
    bool attackersWon = false;
    std::vector<Step> steps;
};

// Buff codes that the client tells in the log, and the triggers it shows as effects.
inline constexpr int kBuffMight = 16, kBuffGuard = 17, kBuffThorns = 18, kBuffFocus = 21;
inline constexpr int kTriggerRage = 23, kTriggerSecondWind = 32;
inline constexpr int kTriggerBlocked = 24, kTriggerThornsBack = 30, kTriggerFallen = 57;
inline constexpr int kTriggerGodly = 41, kTriggerDemonic = 42;

inline constexpr int kMaxTurns = 30;

// Fights `attackers` (side 0) against `defenders` (side 1).
FightResult fight(std::vector<Fighter> attackers, std::vector<Fighter> defenders, std::mt19937_64& random);

// How the battle treats a skill, from the skill table.
struct SkillUse {
    int id = 0;
    int mp = 0;
    int openLevel = 1;
    bool attack = true;  // type2 1
};
SkillUse skillUse(int skillId);

}  // namespace server::battle
