/*
 * Plays out a whole battle between two sides and records it as a list of steps. fight marks the
 * sides and hands copies to a Battle, which goes through the turns row by row and lets each living
 * fighter act. An action first renews the fighter's buffs and mana, then chooses a skill and ends
 * in a heal, a buff or blows. Steps carry the values after each change, so a reader can follow the
 * battle without the rules. All chances are drawn from the caller's one generator, so their order
 * is part of the outcome: the same fighters and generator state give the same battle.
 */
#include "server/battle/Fight.h"

#include "server/tables/GameTables.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace server::battle {

namespace {

// Skills that the client shows as heals, and the one whose drain it tells as an amount.
constexpr int kHealFirst = 1010301, kHealSecond = 1012501;
// Strikes every living foe, yet its step carries the same attack kind as a heal.
constexpr int kDrain = 1022401;
constexpr int kGodSkill = 1000001;
// Ids from here on do not follow the profession and tier pattern; for support skills their last
// two digits choose the buff.
constexpr int kFirstMercenarySkill = 1040000;

// Counted down when the owner acts. A buff cast in turn 5 still works in turns 6 and 7 and ends as
// the owner begins turn 8.
constexpr int kBuffTurns = 3;
constexpr int kPercent = 100;
constexpr int kSkillChance = 60;  // % of turns in which a fighter that can pay for its next skill uses it

// The rules of a blow, in %. A chance grows with the fighter's stat against the attacker's level.
constexpr int kMostMiss = 10, kLeastMiss = 2, kAccuracyPerLevel = 40, kAccuracyShare = 12;
// Against an attacker of level 20 the yardstick is 40 + 12 * 20 = 280, so an armour of 280 halves
// the damage.
constexpr int kArmourBase = 40, kArmourPerLevel = 12;
constexpr int kCriticalBase = 50, kCriticalPerLevel = 10, kLeastCritical = 5, kMostCritical = 60;
constexpr int kFocusCritical = 20, kCriticalDamage = 160;
constexpr int kBlockBase = 60, kBlockPerLevel = 10, kMostBlock = 30;
constexpr int kBlowScale = 150;  // of the sheet's damage: battles of about eight steps
constexpr int kMightDamage = 130, kRageDamage = 125, kGuardDamage = 70;
constexpr int kThornsShare = 20;
constexpr int kSecondWindBelow = 20, kSecondWindHeal = 15;  // once a fight
constexpr int kRageBelow = 30;                              // once a fight
// Tier 1 strikes with 120%, tier 4 with 150%. A blow at all foes keeps 75% of that: 112% for each
// of them.
constexpr int kSkillPowerBase = 110, kSkillPowerPerTier = 10, kAreaShare = 75, kAreaTier = 4;
// A fighter of level 30 regains 3 + 30 / 10 = 6 points at each of its actions.
constexpr int kManaPerTurn = 3, kLevelsPerMana = 10;
constexpr int kHealOfLife = 25, kHealOfAttack = 50;

// One fighter during the battle. hp and mp change, while sheet.hp stays at the starting life and
// serves as the maximum. The two flags are never cleared, which makes rage and second wind happen
// once.
struct State {
    Fighter sheet;
    int hp = 0;
    int mp = 0;
    int maxMp = 0;
    std::vector<Buff> buffs;
    // May equal the number of slots after the last one was used; chooseSkill takes the remainder.
    std::size_t nextSkill = 0;
    bool raged = false;
    bool secondWind = false;

    bool alive() const { return hp > 0; }
    bool has(int type) const {
        return std::any_of(buffs.begin(), buffs.end(), [type](const Buff& b) { return b.type == type; });
    }
};

// Refers to the caller's generator, which must outlive it. A range of one value gives that value
// without a draw.
class Dice {
public:
    explicit Dice(std::mt19937_64& random) : random_(random) {}
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    // Compares with 0 to 99, so a chance of 0 never succeeds and one of 100 always does.
    bool percent(int chance) { return below(kPercent) < chance; }
    int between(int low, int high) { return high <= low ? low : low + below(high - low + 1); }

private:
    std::mt19937_64& random_;
};

// The share of value in the sum, in %: 100 against 300 gives 25, equal numbers give 50. Each
// further point brings less, and a sum of zero or below gives 0 instead of a division by zero.
int ratio(int value, int against) { return against + value <= 0 ? 0 : value * kPercent / (value + against); }

bool isHeal(int skill) { return skill == kHealFirst || skill == kHealSecond; }
// Skill ids read 1PBT01: profession, branch, tier. Mercenaries' skills count as the first tier.
int skillTier(int skill) { return skill >= kFirstMercenarySkill ? 1 : (skill / 100) % 10; }

// Holds both sides, attackers at index 0. The vectors do not grow after the constructor, so the
// pointers that front and mostWounded return stay valid.
class Battle {
public:
    Battle(std::vector<Fighter>& attackers, std::vector<Fighter>& defenders, std::mt19937_64& random) : dice_(random) {
        for (auto* side : {&attackers, &defenders}) {
            for (Fighter& f : *side) {
                State s;
                s.sheet = f;
                // At least 1, so that everyone enters alive. The same value goes back to the sheet
                // below, where it divides as the full life.
                s.hp = std::max(1, f.hp);
                s.mp = std::max(0, f.mp);
                s.maxMp = s.mp;
                s.sheet.hp = s.hp;
                // The fighter's own side decides, not the list it came in, which is why fight sets
                // the sides first.
                sides_[f.side == 0 ? 0 : 1].push_back(std::move(s));
            }
        }
    }

    FightResult run() {
        FightResult result;
        for (int turn = 1; turn <= kMaxTurns && standing(0) && standing(1); ++turn) {
            const std::size_t rows = std::max(sides_[0].size(), sides_[1].size());
            for (std::size_t row = 0; row < rows; ++row) {
                // Attackers go first in each row: attacker 0, defender 0, attacker 1, and so on.
                for (int side : {0, 1}) {
                    if (row >= sides_[side].size() || !sides_[side][row].alive()) continue;
                    // Leaves only the inner loop, but the remaining rows meet the same test, so no
                    // step follows the last fall.
                    if (!standing(0) || !standing(1)) break;
                    result.steps.push_back(act(turn, sides_[side][row]));
                }
            }
        }
        // When the turns run out with both sides standing, the attackers have not won.
        result.attackersWon = standing(0) && !standing(1);
        return result;
    }

private:
    bool standing(int side) const {
        return std::any_of(sides_[side].begin(), sides_[side].end(), [](const State& s) { return s.alive(); });
    }

    State* front(int side) {
        for (State& s : sides_[side])
            if (s.alive()) return &s;
        return nullptr;
    }

    // Finds the living fighter with the smallest share of life, the actor included. With 50 of 200
    // against 30 of 100, 50 * 100 is less than 30 * 200, so the first is chosen. On a tie the
    // earlier one stays.
    State* mostWounded(int side) {
        State* best = nullptr;
        for (State& s : sides_[side]) {
            if (!s.alive()) continue;
            // Compares the two shares of life left without dividing; hit points of two fighters multiplied need
            // 64 bits.
            if (!best || std::int64_t{s.hp} * best->sheet.hp < std::int64_t{best->hp} * s.sheet.hp) best = &s;
        }
        return best;
    }

    // The next skill of the order that the fighter can use now; 0 for a plain attack.
    int chooseSkill(State& actor) {
        for (std::size_t tried = 0; tried < actor.sheet.skills.size(); ++tried) {
            const std::size_t slot = (actor.nextSkill + tried) % actor.sheet.skills.size();
            const int id = actor.sheet.skills[slot];
            if (id == 0) continue;
            const SkillUse use = skillUse(id);
            // A skill that is unknown, too high or too dear is passed over, and the next slot gets
            // its chance in the same turn.
            if (use.id == 0 || use.openLevel > actor.sheet.level || use.mp > actor.mp) continue;
            // Rolled once, for the first usable skill. A failure means a plain attack and leaves
            // nextSkill alone, so the same skill is tried next turn.
            if (!dice_.percent(kSkillChance)) return 0;
            actor.nextSkill = slot + 1;
            // The cost is paid here; act must not take it again.
            actor.mp -= use.mp;
            return id;
        }
        return 0;
    }

    static TargetHit snapshot(const State& s) {
        TargetHit hit;
        hit.side = s.sheet.side;
        hit.position = s.sheet.position;
        hit.hp = s.hp;
        hit.mp = s.mp;
        hit.maxHp = s.sheet.hp;
        // The turns left are sent as 0; only type and value reach the target's record.
        for (const Buff& b : s.buffs) hit.buffs.push_back(Buff{b.type, 0, b.value});
        return hit;
    }

    void tickBuffs(State& actor) {
        for (Buff& b : actor.buffs) --b.turns;
        std::erase_if(actor.buffs, [](const Buff& b) { return b.turns <= 0; });
    }

    // One blow on one target. Every step divides whole numbers and rounds down, so changing their
    // order changes the damage. An attack on several foes calls this once for each, with separate
    // rolls.
    TargetHit strike(State& actor, State& target, int percentOfAttack) {
        const Fighter& a = actor.sheet;
        TargetHit hit;
        // Accuracy 800 at level 20 meets a yardstick of 800, a ratio of 50: 50 / 12 = 4, leaving a
        // 6% chance to miss.
        const int missChance = std::clamp(kMostMiss - ratio(a.accuracy, kAccuracyPerLevel * a.level) / kAccuracyShare,
                                          kLeastMiss, kMostMiss);
        // A miss leaves before anything changes, so it wakes neither thorns nor second wind.
        if (dice_.percent(missChance)) {
            hit = snapshot(target);
            hit.missed = true;
            return hit;
        }
        int damage = dice_.between(a.minDamage, std::max(a.minDamage, a.maxDamage)) * percentOfAttack / kPercent *
                     kBlowScale / kPercent;
        if (actor.has(kBuffMight)) damage = damage * kMightDamage / kPercent;
        if (actor.raged) damage = damage * kRageDamage / kPercent;
        damage = damage * (kPercent - ratio(target.sheet.armour, kArmourBase + kArmourPerLevel * a.level)) / kPercent;
        // The cap covers the focus bonus as well: a ratio of 50 with focus makes 70 and is cut to
        // 60. The floor of 5 is applied in the roll.
        const int critChance = std::min(kMostCritical, ratio(a.critical, kCriticalBase + kCriticalPerLevel * a.level) +
                                                           (actor.has(kBuffFocus) ? kFocusCritical : 0));
        const bool critical = dice_.percent(std::max(kLeastCritical, critChance));
        if (critical) damage = damage * kCriticalDamage / kPercent;
        // A critical blow is never blocked, and the block roll is then not drawn at all.
        const bool blocked =
            !critical &&
            dice_.percent(std::min(kMostBlock, ratio(target.sheet.block, kBlockBase + kBlockPerLevel * a.level)));
        if (blocked) damage /= 2;
        if (target.has(kBuffGuard)) damage = damage * kGuardDamage / kPercent;
        damage = std::max(1, damage);
        target.hp = std::max(0, target.hp - damage);

        // One blow reports one trigger, and later ones replace earlier ones: a block gives way to
        // thorns, and both to a fall or a second wind.
        int trigger = blocked ? kTriggerBlocked : 0;
        int reflected = 0;
        if (target.has(kBuffThorns) && actor.alive()) {
            // The target's life is already reduced here, so thorns answer even the blow that fells
            // it. Damage of 50 throws back 10.
            reflected = std::max(1, damage * kThornsShare / kPercent);
            actor.hp = std::max(1, actor.hp - reflected);  // thorns wound, they do not kill
            trigger = kTriggerThornsBack;
        }
        if (!target.alive()) {
            trigger = kTriggerFallen;
        } else if (!target.secondWind && target.hp * kPercent < target.sheet.hp * kSecondWindBelow) {
            // With 200 at the start, 39 points are below the 20% line: 15% or 30 points return,
            // leaving 69.
            target.secondWind = true;
            target.hp = std::min(target.sheet.hp, target.hp + target.sheet.hp * kSecondWindHeal / kPercent);
            trigger = kTriggerSecondWind;
        }
        // Taken after the second wind, so the hit points shown include it. It replaces the whole
        // record, hence the other fields are set afterwards.
        hit = snapshot(target);
        hit.damage = damage;
        hit.critical = critical;
        hit.reflected = reflected;
        hit.trigger = trigger;
        return hit;
    }

    Step act(int turn, State& actor) {
        tickBuffs(actor);
        // Mana returns before the choice, so the points regained can pay for this turn's skill.
        actor.mp = std::min(actor.maxMp, actor.mp + kManaPerTurn + actor.sheet.level / kLevelsPerMana);
        Step step;
        step.turn = turn;
        // Decided before the blow, so the turn in which rage begins already strikes harder.
        const bool ragesNow = !actor.raged && actor.hp * kPercent < actor.sheet.hp * kRageBelow;
        if (ragesNow) actor.raged = true;

        const int other = actor.sheet.side == 0 ? 1 : 0;
        const int skill = chooseSkill(actor);
        step.skillId = skill;
        const SkillUse use = skillUse(skill);
        if (skill != 0 && isHeal(skill)) {
            step.attackKind = 4;
            if (State* ally = mostWounded(actor.sheet.side)) {
                // For an ally of 1000 full life and a healer with damage 80 to 120 this is 250 +
                // 50 = 300.
                const int heal = ally->sheet.hp * kHealOfLife / kPercent +
                                 (actor.sheet.minDamage + actor.sheet.maxDamage) / 2 * kHealOfAttack / kPercent;
                ally->hp = std::min(ally->sheet.hp, ally->hp + heal);
                TargetHit hit = snapshot(*ally);
                // The damage field carries the full heal, even when the ally's maximum cut it
                // short.
                hit.damage = heal;
                step.targets.push_back(std::move(hit));
            }
        } else if (skill != 0 && !use.attack) {
            // A support skill: a buff on the fighter itself.
            const int tier = skill >= kFirstMercenarySkill ? skill % 100 : skillTier(skill);
            const int type = tier == 1 ? kBuffMight : tier == 2 ? kBuffGuard : tier == 3 ? kBuffThorns : kBuffFocus;
            // A buff of the same type is replaced, which renews its turns instead of stacking it;
            // other types stay.
            std::erase_if(actor.buffs, [type](const Buff& b) { return b.type == type; });
            actor.buffs.push_back(Buff{type, kBuffTurns, 0});
            step.targets.push_back(snapshot(actor));
        } else {
            const bool all = skill == kDrain || (skill != 0 && skillTier(skill) >= kAreaTier);
            step.attackKind = skill == kDrain ? 4 : all ? 2 : 1;
            // kGodSkill reads as tier 0 and so strikes with 110%; otherwise it differs only by its
            // trigger.
            const int power = skill == 0 ? kPercent : kSkillPowerBase + kSkillPowerPerTier * skillTier(skill);
            if (skill == kGodSkill) step.trigger = kTriggerGodly;
            if (all) {
                // The loop can run to the end because thorns leave the actor at least 1 point.
                for (State& target : sides_[other])
                    if (target.alive()) step.targets.push_back(strike(actor, target, power * kAreaShare / kPercent));
            } else if (State* target = front(other)) {
                step.targets.push_back(strike(actor, *target, power));
            }
        }

        step.actorId = actor.sheet.id;
        step.actorSide = actor.sheet.side;
        step.actorPosition = actor.sheet.position;
        // Read after the blows, so life lost to thorns and mana spent are included.
        step.actorHp = actor.hp;
        step.actorMp = actor.mp;
        step.actorMaxHp = actor.sheet.hp;
        // Rage is told only in the step in which it begins, though the flag strengthens every
        // later blow.
        if (ragesNow) step.buffs.push_back(Buff{kTriggerRage, 1, 0});
        for (const Buff& b : actor.buffs) step.buffs.push_back(b);
        return step;
    }

    Dice dice_;
    std::array<std::vector<State>, 2> sides_;
};

}  // namespace

SkillUse skillUse(int skillId) {
    // Built from the table at the first call and kept from then on, so later changes to the table
    // would not be seen.
    static const std::map<int, SkillUse> skills = [] {
        std::map<int, SkillUse> rows;
        const tables::Table& t = tables::table("skillinfo");
        const int id = t.column("skillid"), mp = t.column("mp"), open = t.column("openlv"), kind = t.column("type2");
        for (std::size_t r = 0; r < t.size(); ++r) {
            SkillUse use;
            use.id = static_cast<int>(t.integer(r, id));
            use.mp = static_cast<int>(t.integer(r, mp));
            use.openLevel = static_cast<int>(t.integer(r, open));
            use.attack = t.integer(r, kind) == 1;
            // If an id occurs twice, the later row wins.
            rows[use.id] = use;
        }
        return rows;
    }();
    const auto found = skills.find(skillId);
    // An unknown id, like the 0 of a plain attack, gives an empty record, which chooseSkill
    // recognises by its id of 0.
    return found == skills.end() ? SkillUse{} : found->second;
}

// Takes both parties by value, so the caller's fighters keep their life, and sets the sides
// whatever the caller had there.
FightResult fight(std::vector<Fighter> attackers, std::vector<Fighter> defenders, std::mt19937_64& random) {
    for (Fighter& f : attackers) f.side = 0;
    for (Fighter& f : defenders) f.side = 1;
    return Battle(attackers, defenders, random).run();
}

}  // namespace server::battle
