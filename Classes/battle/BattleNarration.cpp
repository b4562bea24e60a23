// The text of every replayed step, and the effects on the battle screen that go with it.
#include "battle/BattleNarration.h"

#include "battle/BattleHooks.h"
#include "battle/BattleTexts.h"
#include "battle/FightingMger.h"
#include "engine/base/Log.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "net/NetReader.h"
#include "skills/SkillMger.h"
#include "ui/HtmlLabel.h"
#include "ui/UiTools.h"

#include <map>

using namespace battle_texts;

namespace {

constexpr int kSize = 16;
constexpr const char* kTurnColour = "876603";
constexpr const char* kOurColour = "640165";
constexpr const char* kTheirColour = "000a89";
constexpr const char* kJoinColour = "000000";
constexpr const char* kSkillColour = "0f770d";
constexpr const char* kDamageColour = "ff0000";
constexpr const char* kChestColour = "b7a97b";
constexpr const char* kEnd = "<br/>";

// Buff codes of a step's own list.
constexpr int kBuffFirst = 16, kBuffSecond = 17, kBuffThird = 18, kBuffFourth = 21;
constexpr int kTriggerOnActorA = 23, kTriggerOnActorB = 32;
constexpr int kTriggerBlocked = 24;

// Display types of a floating figure.
constexpr int kShowPlain = 0, kShowCritical = 1, kShowHeal = 2, kShowMiss = 4;

constexpr int kEffectOfStrikes = 1010101;  // the warrior's strikes share one hit effect
constexpr int kHealA = 1010301, kHealB = 1012501;
constexpr int kDrain = 1022401;

// Reward ids that are currencies.
constexpr int kRewardCoins = 1, kRewardExperience = 2, kRewardDiamonds = 3;

std::string text(int id) { return StringMgr::getInstance().getString(id); }
std::string run(const std::string& value, const char* colour) { return UiTools::getHLStr(value, kSize, colour); }
std::string turnMarker(int turn) { return run(FormatStr("[%d] ", turn), kTurnColour); }

// A fighter's name, in its side's colour. Names come from players and the server: no markup gets through.
std::string nameRun(const Character& fighter) {
    return run(HtmlLabel::convertLessSign(fighter.name), fighter.side == 0 ? kOurColour : kTheirColour);
}

// Matches the five ids 1012101, 1012201, 1012301, 1012401 and 1012501. An id between them fails
// the remainder test: 1012150 leaves 49. The last one is also kHealB, which Onensive treats as a
// heal.
bool isStrike(int skill) { return skill >= 1012101 && skill <= 1012501 && (skill - 1012101) % 100 == 0; }

// Tested against the actor's trigger in Offensive; a match is played on the target of the blow.
// The target's own trigger goes through a separate choice there.
bool isTriggerOnTarget(int code) {
    switch (code) {
        case 23:
        case 30:
        case 32:
        case 41:
        case 42:
        case 43:
        case 44:
        case -42:
        case -43:
            return true;
        default:
            return false;
    }
}

// Tested against the target's trigger, and a match is played on the actor. It is the list above
// without 23 and 32, which Offensive plays on the target itself before it asks here.
bool isTriggerThrownBack(int code) {
    switch (code) {
        case 30:
        case 41:
        case 42:
        case 43:
        case 44:
        case -42:
        case -43:
            return true;
        default:
            return false;
    }
}

// The target of a line: "itself" when the actor acts on its own slot.
std::string targetRun(const process& step, const Character& target) {
    // Side and position together identify a fighter. Position alone would also match the fighter
    // who stands opposite, because both sides use the same position numbers.
    if (target.side == step.actorSide && target.position == step.actorPosition)
        return run(text(kTextItself), target.side == 0 ? kOurColour : kTheirColour);
    return nameRun(target);
}

}  // namespace

// The four names have consecutive text ids although the codes jump from 18 to 21, so the text
// offset cannot be computed as code minus 16. An empty result tells RunBUff to write no line.
std::string getBuffName(int skillBuff) {
    switch (skillBuff) {
        case kBuffFirst:
            return text(kTextBuffFirst);
        case kBuffSecond:
            return text(kTextBuffFirst + 1);
        case kBuffThird:
            return text(kTextBuffFirst + 2);
        case kBuffFourth:
            return text(kTextBuffFirst + 3);
        default:
            return {};
    }
}

// Shows the buffs left after a step and returns one log line for each named buff on the actor. The
// buffs of the targets go to the screen alone. When the actor is not found the method returns
// early, so the targets' buffs are not shown either.
std::string FightingMger::RunBUff(const process& step) {
    Character* actor = getCharacterData(step.actorSide, step.actorPosition);
    if (!actor) {
        // A damaged reply: the step is shown without the actor's buffs.
        engine::log::warn("a battle step names fighter {} of side {}, which the battle does not hold",
                          step.actorPosition, step.actorSide);
        return {};
    }
    battle::BattleView& view = battle::view();
    view.setBuff(step.actorSide, step.actorPosition, step.buffs, false);
    std::string lines;
    for (const process::BUFF& buff : step.buffs) {
        // Codes 23 and 32 in the actor's list play a trigger effect instead of adding a line. A
        // code that is neither a trigger nor a named buff still reaches the screen through setBuff
        // above, but leaves no text.
        if (buff.buffType == kTriggerOnActorA || buff.buffType == kTriggerOnActorB) {
            view.runTriggerSkill(step.actorSide, step.actorPosition, buff.buffType, true);
        } else if (const std::string name = getBuffName(buff.buffType); !name.empty()) {
            lines += turnMarker(step.turn) + nameRun(*actor) + run(text(kTextGains), kJoinColour) +
                     run(name, kSkillColour) + run(text(kTextBuffEnd), kJoinColour) + kEnd;
        }
    }
    for (const process::Target& target : step.targets) view.setBuff(target.side, target.position, target.buffs, true);
    return lines;
}

// Picks the narration target by target, so one step can produce both kinds of line. A plain attack
// and a skill with type2 1 go to Offensive even on the actor's own side; any other skill does so
// only for targets on the other side, and its targets on the actor's side go to Onensive.
std::string FightingMger::attEnemy(const process& step) {
    const skillInfo& skill = skillMger::getInstance()->getSkillData(step.skillId);
    std::string lines;
    for (const process::Target& target : step.targets) {
        const bool attack = step.skillId == 0 || skill.type2 == 1 || target.side != step.actorSide;
        lines += attack ? Offensive(step, target) : Onensive(step, target);
    }
    // Set once for the step, whatever the number of targets. SpecialSkill leaves the timer as it
    // is.
    stepTimer_ = 1.4f;
    return lines;
}

std::string FightingMger::SpecialSkill(const process& step) {
    std::string lines;
    for (const process::Target& target : step.targets) lines += Onensive(step, target);
    return lines;
}

// Builds the line of one blow, copies the target's new hp, mp and maximum hp into the fighter, and
// drives the matching screen effects. The stored values matter later: Onensive derives the healed
// amount from the hp left by earlier steps.
std::string FightingMger::Offensive(const process& step, const process::Target& entry) {
    Character* actor = getCharacterData(step.actorSide, step.actorPosition);
    Character* target = getCharacterData(entry.side, entry.position);
    // If the named side has nobody at that position, the same position on the other side is tried:
    // side 0, position 3 becomes side 1, position 3. If that fails too, or the actor is missing,
    // the blow gives no text and no effect.
    if (!target) target = getCharacterData(entry.side == 0 ? 1 : 0, entry.position);
    if (!actor || !target) return {};
    const skillInfo& skill = skillMger::getInstance()->getSkillData(step.skillId);
    target->maxHp = entry.maxHp;

    std::string line = turnMarker(step.turn) + nameRun(*actor) + run(text(kTextUses), kJoinColour) +
                       run(step.skillId == 0 ? text(kTextPlainAttack) : skill.name, kSkillColour) +
                       run(text(kTextOn), kJoinColour) + targetRun(step, *target) +
                       run(text(kTextDealing), kJoinColour) + run(std::to_string(entry.damage), kDamageColour) +
                       run(text(kTextDamage), kJoinColour);
    int display = kShowPlain;
    // One outcome is told, in this order of preference: critical, missed, blocked. A block changes
    // the text but keeps the plain display type. The damage figure is already in the line by now,
    // so it appears for a miss as well.
    if (entry.hitFlag) {
        line += run(text(kTextCritical), kJoinColour);
        display = kShowCritical;
    } else if (entry.missFlag) {
        line += run(text(kTextMissed), kJoinColour);
        display = kShowMiss;
    } else if (entry.trigger == kTriggerBlocked) {
        line += run(text(kTextBlocked), kJoinColour);
    }
    line += kEnd;
    target->hp = entry.hp;

    battle::BattleView& view = battle::view();
    // Stays 0 for a plain attack and for a skill whose target field is 0, so the screen receives
    // no skill id to name.
    const int named = skill.target != 0 ? step.skillId : 0;
    // A blow on the actor's own side shows a figure unless it lands on the actor's own slot. The
    // shared strike effect is used only against the other side; here the skill's own id is passed
    // as the effect.
    if (entry.side == step.actorSide) {
        if (entry.position != step.actorPosition)
            view.addAttrSkill(true, entry.side, entry.position, step.skillId, step.skillId, named, display,
                              -entry.damage, 0);
    } else {
        const int effect = isStrike(step.skillId) ? kEffectOfStrikes : step.skillId;
        // Damage is passed as a negative change: 120 damage becomes -120.
        view.addAttrSkill(true, entry.side, entry.position, step.skillId, effect, named, display, -entry.damage, 0);
    }
    if (entry.reflected > 0 && step.actorPosition != entry.position)
        view.addAttrSkill(true, step.actorSide, step.actorPosition, step.skillId, 1, 1, kShowPlain, -entry.reflected,
                          0);
    target->mp = entry.mp;
    view.setMP(entry.side, entry.position, entry.mp);

    if (isTriggerOnTarget(step.actorTrigger)) view.runTriggerSkill(entry.side, entry.position, step.actorTrigger, true);
    // Trigger codes 23, 32, 57 and 58 play on the target that carries them, while those of
    // isTriggerThrownBack play on the actor. Other codes play nothing here; kTriggerBlocked has
    // already had its effect in the text.
    if (entry.trigger == 23 || entry.trigger == 32 || entry.trigger == 57 || entry.trigger == 58) {
        view.runTriggerSkill(entry.side, entry.position, entry.trigger, true);
    } else if (isTriggerThrownBack(entry.trigger)) {
        view.runTriggerSkill(step.actorSide, step.actorPosition, entry.trigger, true);
    }
    return line;
}

// Narrates a skill as something used on a target rather than as a blow, and treats heals and the
// drain specially. Unlike Offensive it does not look on the other side for a missing target:
// without both fighters the result is empty.
std::string FightingMger::Onensive(const process& step, const process::Target& entry) {
    Character* actor = getCharacterData(step.actorSide, step.actorPosition);
    Character* target = getCharacterData(entry.side, entry.position);
    if (!actor || !target) return {};
    const skillInfo& skill = skillMger::getInstance()->getSkillData(step.skillId);
    target->maxHp = entry.maxHp;
    std::string lines = turnMarker(step.turn) + nameRun(*actor) + run(text(kTextOn), kJoinColour) +
                        targetRun(step, *target) + run(text(kTextUses), kJoinColour) + run(skill.name, kSkillColour) +
                        kEnd;
    battle::BattleView& view = battle::view();
    if (skill.target != 0) view.runSkillName(entry.side, entry.position, step.skillId);
    target->mp = entry.mp;
    view.setMP(entry.side, entry.position, entry.mp);

    if (step.skillId == kHealA || step.skillId == kHealB) {
        // The reply gives the hp after the heal, so the amount is the difference from the stored
        // hp: 300 stored and 450 in the entry make 150. It must be taken before the next line
        // overwrites the stored value.
        const int healed = entry.hp - target->hp;
        target->hp = entry.hp;
        view.AreAttack(entry.side, entry.position, kShowHeal, healed, 0);
        view.runSkillEffe(entry.side, entry.position, step.skillId);
        lines += turnMarker(step.turn) + run(text(kTextHealed), kJoinColour) +
                 run(std::to_string(healed), kSkillColour) + run(text(kTextHealedEnd), kJoinColour) + kEnd;
    } else if (step.skillId == kDrain) {
        // A missed drain returns before hp is stored or a figure is shown. The maximum hp and mp
        // have been taken from the entry by then, and the first line is kept.
        if (entry.missFlag) return lines;
        // When the target ends at 0 hp, the amount is what it had left rather than the full
        // damage: 80 hp stored and 200 damage show 80. This too has to be read before the stored
        // hp changes.
        const int amount = entry.hp > 0 ? entry.damage : target->hp;
        target->hp = entry.hp;
        // The actor can be among the targets of its own drain. Its hp is then stored, but no
        // figure is shown for it.
        if (entry.side != step.actorSide || entry.position != step.actorPosition) {
            const int named = skill.target != 0 ? step.skillId : 0;
            view.addAttrSkill(true, entry.side, entry.position, step.skillId, step.skillId, named, kShowPlain, amount,
                              0);
        }
    } else {
        view.runSkillEffe(entry.side, entry.position, step.skillId);
    }
    return lines;
}

// Built defender by defender; the line names the last one.
std::string FightingMger::getMonstStr() {
    // The front record is the battle being told, and without a record there is no line. The level
    // and maximum hp come from the stored defender, whose maxHp is rewritten by the replayed
    // steps, so a call made after them would show the later value.
    if (records_.empty()) return {};
    std::string line;
    for (const Character& defender : records_.front().enemies) {
        line = run(text(kTextEncounter), kJoinColour) + run(FormatStr("LV.%d ", defender.level), kJoinColour) +
               run(HtmlLabel::convertLessSign(defender.name), kTheirColour) +
               run(FormatStr(" (HP:%d)", defender.maxHp), kJoinColour) + kEnd;
    }
    return line;
}

std::string GetBaoXiangStr(int listA, int listB, int listC) {
    CNetReader& reader = *CNetReader::getInstance();
    // Sums are wider than the counts read: two counts of 2000000000 add up to 4000000000, which an
    // int cannot hold. The map also gives the ascending id order of the item lines below.
    std::map<int, long long> sums;
    // The three lists are read back to back from the shared reader, so the caller must have left
    // it at the first record. Equal ids are added up across lists: 100 coins in the first and 50
    // in the third give one line of 150.
    for (int count : {listA, listB, listC}) {
        // The byte check ends the loop when a count promises more records than the reply holds. A
        // count of zero or less reads nothing.
        for (int i = 0; i < count && reader.bytesLeft() > 0; ++i) {
            reader.recordBegin();
            const int id = reader.getInt();
            sums[id] += reader.getInt();
            reader.recordEnd();
        }
    }
    std::string lines;
    const auto currency = [&](int id, const std::string& label) {
        const auto found = sums.find(id);
        if (found == sums.end()) return;
        lines += run(label, kChestColour) + run(std::to_string(found->second), kChestColour) + kEnd;
        // Removed once listed, or the item loop below would list the currency again as a catalogue
        // item. A currency that is absent from the reply gets no line.
        sums.erase(found);
    };
    currency(kRewardCoins, text(kTextCoins));
    currency(kRewardExperience, text(kTextExperience));
    currency(kRewardDiamonds, text(kTextDiamonds) + text(kTextDiamondsLabel));
    for (const auto& [id, count] : sums) {
        const itemTypeData item = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(id));
        const std::string label = item.type != kItemTypeEquipment
                                      ? text(kTextRewardArticle) + text(kTextRewardArticleEnd)
                                      : text(kTextRewardEquip) + text(kTextRewardEquipEnd);
        lines += run(label, kChestColour) + run(item.name + "*", kChestColour) +
                 run(std::to_string(count), kChestColour) + kEnd;
    }
    return lines;
}

bool _showMerEquipRemider(unsigned score, unsigned itemTypeId, unsigned mercenaryId, int) {
    constexpr int kFirstSlot = 1, kLastSlot = 4, kLastProfessionSlot = 2, kLevelsAbove = 10;
    roleMger* roles = roleMger::getInstance();
    roleData mercenary;
    // The lookup fills in the attributes that the level and profession tests use, so it has to
    // succeed first.
    if (!roles->getMercenaryAtrr(mercenaryId, mercenary) || !battle::hooks().isDeployed(mercenaryId)) return false;
    const itemTypeData item = BackpackMager::getInstance()->getItemTypeDate(itemTypeId);
    if (item.position < kFirstSlot || item.position > kLastSlot) return false;
    // A piece may be up to ten levels above the mercenary: at level 30 a piece of level 40 passes
    // and one of level 41 does not.
    if (item.level > mercenary.attr[kAttrLevel] + kLevelsAbove) return false;
    // Only slots 1 and 2 are bound to a profession; a piece for slot 3 or 4 passes whatever its
    // profession is.
    if (item.position <= kLastProfessionSlot && item.pro != mercenary.attr[kAttrProfession]) return false;
    const equipItem* worn = roles->getMercenaryEquipItem(mercenaryId, item.position);
    // An empty slot makes any fitting piece worth a reminder, whatever its score. Otherwise the
    // new score must be strictly higher: 500 against a worn 500 gives no reminder.
    return !worn || BackpackMager::getInstance()->getEquipScore(worn->data.info) < static_cast<int>(score);
}
