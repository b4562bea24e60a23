#include "server/battle/Fight.h"

#include "server/tables/GameTables.h"

#include <algorithm>
#include <map>

namespace server::battle {

namespace {

// Skills that the client shows as heals, and the one whose drain it tells as an amount.
constexpr int kHealFirst = 1010301, kHealSecond = 1012501;
constexpr int kDrain = 1022401;
constexpr int kGodSkill = 1000001;
constexpr int kFirstMercenarySkill = 1040000;

constexpr int kBuffTurns = 3;
constexpr int kPercent = 100;
constexpr int kSkillChance = 60;  // % of turns in which a fighter that can pay for its next skill uses it

struct State {
    Fighter sheet;
    int hp = 0;
    int mp = 0;
    int maxMp = 0;
    std::vector<Buff> buffs;
    std::size_t nextSkill = 0;
    bool raged = false;
    bool secondWind = false;

    bool alive() const { return hp > 0; }
    bool has(int type) const {
        return std::any_of(buffs.begin(), buffs.end(), [type](const Buff& b) { return b.type == type; });
    }
};

class Dice {
public:
    explicit Dice(std::mt19937_64& random) : random_(random) {}
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool percent(int chance) { return below(kPercent) < chance; }
    int between(int low, int high) { return high <= low ? low : low + below(high - low + 1); }

private:
    std::mt19937_64& random_;
};

int ratio(int value, int against) { return against + value <= 0 ? 0 : value * kPercent / (value + against); }

bool isHeal(int skill) { return skill == kHealFirst || skill == kHealSecond; }
int skillTier(int skill) { return skill >= kFirstMercenarySkill ? 1 : (skill / 100) % 10; }

class Battle {
public:
    Battle(std::vector<Fighter>& attackers, std::vector<Fighter>& defenders, std::mt19937_64& random) : dice_(random) {
        for (auto* side : {&attackers, &defenders}) {
            for (Fighter& f : *side) {
                State s;
                s.sheet = f;
                s.hp = std::max(1, f.hp);
                s.mp = std::max(0, f.mp);
                s.maxMp = s.mp;
                s.sheet.hp = s.hp;
                sides_[f.side == 0 ? 0 : 1].push_back(std::move(s));
            }
        }
    }

    FightResult run() {
        FightResult result;
        for (int turn = 1; turn <= kMaxTurns && standing(0) && standing(1); ++turn) {
            const std::size_t rows = std::max(sides_[0].size(), sides_[1].size());
            for (std::size_t row = 0; row < rows; ++row) {
                for (int side : {0, 1}) {
                    if (row >= sides_[side].size() || !sides_[side][row].alive()) continue;
                    if (!standing(0) || !standing(1)) break;
                    result.steps.push_back(act(turn, sides_[side][row]));
                }
            }
        }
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

    State* mostWounded(int side) {
        State* best = nullptr;
        for (State& s : sides_[side]) {
            if (!s.alive()) continue;
            if (!best || s.hp * best->sheet.hp < best->hp * s.sheet.hp) best = &s;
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
            if (use.id == 0 || use.openLevel > actor.sheet.level || use.mp > actor.mp) continue;
            if (!dice_.percent(kSkillChance)) return 0;
            actor.nextSkill = slot + 1;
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
        for (const Buff& b : s.buffs) hit.buffs.push_back(Buff{b.type, 0, b.value});
        return hit;
    }

    void tickBuffs(State& actor) {
        for (Buff& b : actor.buffs) --b.turns;
        std::erase_if(actor.buffs, [](const Buff& b) { return b.turns <= 0; });
    }

    TargetHit strike(State& actor, State& target, int percentOfAttack) {
        const Fighter& a = actor.sheet;
        TargetHit hit;
        const int missChance = std::clamp(10 - ratio(a.accuracy, 40 * a.level) / 12, 2, 10);
        if (dice_.percent(missChance)) {
            hit = snapshot(target);
            hit.missed = true;
            return hit;
        }
        int damage = dice_.between(a.minDamage, std::max(a.minDamage, a.maxDamage)) * percentOfAttack / kPercent;
        if (actor.has(kBuffMight)) damage = damage * 130 / kPercent;
        if (actor.raged) damage = damage * 125 / kPercent;
        damage = damage * (kPercent - ratio(target.sheet.armour, 40 + 12 * a.level)) / kPercent;
        int critChance = std::min(60, ratio(a.critical, 50 + 10 * a.level) + (actor.has(kBuffFocus) ? 20 : 0));
        const bool critical = dice_.percent(std::max(5, critChance));
        if (critical) damage = damage * 160 / kPercent;
        const bool blocked = !critical && dice_.percent(std::min(30, ratio(target.sheet.block, 60 + 10 * a.level)));
        if (blocked) damage /= 2;
        if (target.has(kBuffGuard)) damage = damage * 70 / kPercent;
        damage = std::max(1, damage);
        target.hp = std::max(0, target.hp - damage);

        int trigger = blocked ? kTriggerBlocked : 0;
        int reflected = 0;
        if (target.has(kBuffThorns) && actor.alive()) {
            reflected = std::max(1, damage / 5);
            actor.hp = std::max(1, actor.hp - reflected);  // thorns wound, they do not kill
            trigger = kTriggerThornsBack;
        }
        if (!target.alive()) {
            trigger = kTriggerFallen;
        } else if (!target.secondWind && target.hp * 5 < target.sheet.hp) {
            target.secondWind = true;
            target.hp = std::min(target.sheet.hp, target.hp + target.sheet.hp * 15 / kPercent);
            trigger = kTriggerSecondWind;
        }
        hit = snapshot(target);
        hit.damage = damage;
        hit.critical = critical;
        hit.reflected = reflected;
        hit.trigger = trigger;
        return hit;
    }

    Step act(int turn, State& actor) {
        tickBuffs(actor);
        actor.mp = std::min(actor.maxMp, actor.mp + 3 + actor.sheet.level / 10);
        Step step;
        step.turn = turn;
        const bool ragesNow = !actor.raged && actor.hp * 10 < actor.sheet.hp * 3;
        if (ragesNow) actor.raged = true;

        const int other = actor.sheet.side == 0 ? 1 : 0;
        const int skill = chooseSkill(actor);
        step.skillId = skill;
        const SkillUse use = skillUse(skill);
        if (skill != 0 && isHeal(skill)) {
            step.attackKind = 4;
            if (State* ally = mostWounded(actor.sheet.side)) {
                const int heal = ally->sheet.hp / 4 + (actor.sheet.minDamage + actor.sheet.maxDamage) / 4;
                ally->hp = std::min(ally->sheet.hp, ally->hp + heal);
                TargetHit hit = snapshot(*ally);
                hit.damage = heal;
                step.targets.push_back(std::move(hit));
            }
        } else if (skill != 0 && !use.attack) {
            // A support skill: a buff on the fighter itself.
            const int tier = skill >= kFirstMercenarySkill ? skill % 100 : skillTier(skill);
            const int type = tier == 1 ? kBuffMight : tier == 2 ? kBuffGuard : tier == 3 ? kBuffThorns : kBuffFocus;
            std::erase_if(actor.buffs, [type](const Buff& b) { return b.type == type; });
            actor.buffs.push_back(Buff{type, kBuffTurns, 0});
            step.targets.push_back(snapshot(actor));
        } else {
            const bool all = skill == kDrain || (skill != 0 && skillTier(skill) >= 4);
            step.attackKind = skill == kDrain ? 4 : all ? 2 : 1;
            const int power = skill == 0 ? kPercent : 110 + 10 * skillTier(skill);
            if (skill == kGodSkill) step.trigger = kTriggerGodly;
            if (all) {
                for (State& target : sides_[other])
                    if (target.alive()) step.targets.push_back(strike(actor, target, power * 3 / 4));
            } else if (State* target = front(other)) {
                step.targets.push_back(strike(actor, *target, power));
            }
        }

        step.actorId = actor.sheet.id;
        step.actorSide = actor.sheet.side;
        step.actorPosition = actor.sheet.position;
        step.actorHp = actor.hp;
        step.actorMp = actor.mp;
        step.actorMaxHp = actor.sheet.hp;
        if (ragesNow) step.buffs.push_back(Buff{kTriggerRage, 1, 0});
        for (const Buff& b : actor.buffs) step.buffs.push_back(b);
        return step;
    }

    Dice dice_;
    std::array<std::vector<State>, 2> sides_;
};

}  // namespace

SkillUse skillUse(int skillId) {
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
            rows[use.id] = use;
        }
        return rows;
    }();
    const auto found = skills.find(skillId);
    return found == skills.end() ? SkillUse{} : found->second;
}

FightResult fight(std::vector<Fighter> attackers, std::vector<Fighter> defenders, std::mt19937_64& random) {
    for (Fighter& f : attackers) f.side = 0;
    for (Fighter& f : defenders) f.side = 1;
    return Battle(attackers, defenders, random).run();
}

}  // namespace server::battle
