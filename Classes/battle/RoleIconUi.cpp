/*
 * Shows one fighter of a battle as an icon: head picture, life and mana bars, buff marks, floating
 * numbers, skill names and effects. init loads the scene and must come first; setdata then stores
 * the side and position by which later calls look the fighter up in FightingMger. Numbers and
 * attack effects wait in two separate queues, whose front entry stays in place while it plays and
 * is popped by the callback that starts the next. Forms last across calls of setBuff and are
 * tracked in formBuffs_. Scene nodes are found by tag, and most steps are skipped when their node
 * is absent.
 */
#include "battle/RoleIconUi.h"

#include "battle/CowBoy.h"
#include "battle/FightingMger.h"
#include "battle/FightingUi.h"
#include "engine/base/Log.h"
#include "foundation/AudioPlayer.h"
#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "skills/SkillMger.h"
#include "ui/HtmlLabel.h"
#include "ui/ProgressBar.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"
#include "ui/anim/AnimationPlayer.h"

#include "engine/scene/Sprite.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/widgets/BitmapLabel.h"

#include <fmt/format.h>

namespace {

// Child tags under the scene root, so the numbers must match the scene files. kGodNode and
// kDemonNode are added by godForm and demonForm when absent and removed by tag in endForms.
enum Part {
    kHead = 0,
    kHpImage = 1,
    kNameLabel = 2,
    kMpImage = 3,
    kBuffMarks = 4,
    kTextStart = 5,
    kHpTrail = 6,
    kMpTrail = 7,
    kDoubleHitStart = 8,
    kGodNode = 9,
    kDemonNode = 10,
};
constexpr int kBuffMarkCount = 7;
// Layers from back to front: bars, head, marks, floating text, the looping form effect, and the
// head's ghost on top. Skill effects sit one above the head, level with the marks.
constexpr int kBarZ = 1, kHeadZ = 2, kMarksZ = 3, kTextZ = 5, kFormZ = 99, kGhostZ = 100;
constexpr int kBarFontSize = 14;
constexpr float kNameOutlineWidth = 1.5f;
constexpr engine::Color4 kNameOutline{16, 18, 30, 220};
constexpr float kBarLabelScale = 0.72f;
constexpr int kNudgeTag = 0;
constexpr float kNudge = 10, kNudgeTime = 0.1f, kNudgeRest = 0.3f;
constexpr float kRise = 1.0f, kRiseRest = 0.5f, kRiseTop = 0.8f, kTextScale = 0.5f, kMissDrop = 10;
constexpr float kNameScale = 2.5f, kNameShrink = 0.1f, kNameStay = 0.3f;
constexpr int kNameSize = 16;
constexpr float kTrailTime = 1.0f;
constexpr float kDoubleRise = 36, kDoubleFade = 0.5f;
constexpr int kDoubleFadeTo = 10;
constexpr float kGodScale = 1.2f, kGodGrow = 0.2f, kGhostScale = 1.5f, kGhostTime = 0.8f, kFormEnd = 0.3f;
constexpr float kLoopDelay = 0.1f;
constexpr int kFaded = 125, kOpaque = 255;

// Number styles.
enum Style { kLoss = 0, kCritical = 1, kLifeRise = 2, kMana = 3, kMiss = 4 };
// Buff codes that the icon shows.
enum Buff { kGodForm = 57, kDemonForm = 58, kFadeBuff = 24 };

// Indexed by roleIconType in init, so the order must follow that enum.
constexpr const char* kSceneFiles[] = {"roleIconUi_101", "roleIconUi_102", "roleIconUi_103", "roleIconUi_104"};
constexpr const char* kDeadFrame = "FighingUi_siwang";
constexpr const char* kBossFrame = "FightingUi_boss_icon";
constexpr const char* kMonsterFrame = "FightingUi_monster_icon";
constexpr const char* kDoubleHitFrame = "FightingUi_x2";
constexpr const char* kPlainHit = "attEffe";
constexpr int kTextDoubleHit = 100181;
constexpr int kFirstDungeonMonster = 5000000, kLastDungeonMonster = 5000101;

std::string uiFolder() { return CFGReader::instance().get_profile_string("Art", "UI", ""); }
bool screenOpen() { return UiMger::getInstance().isopenui(kTagFightingUi); }

const char* fontOf(int style) {
    // Losses and misses share the red font through the default case, and mana uses the green of a
    // life rise.
    switch (style) {
        case kCritical:
            return "battleyellow.fnt";
        case kLifeRise:
        case kMana:
            return "battlegreen.fnt";
        default:
            return "battlered.fnt";
    }
}

// What a trigger code plays: an effect, a name by text id (0 for none) and, if doubleHit is set,
// the double hit mark as well. -42 and -43 repeat 42 and 43 with the double hit added; 44 has an
// empty effect and no text, so only the double hit shows.
struct Trigger {
    int code;
    const char* effect;
    int text;
    bool doubleHit;
};
constexpr Trigger kTriggers[] = {
    {23, "jiancixianjing", 100183, false}, {30, "kuangnu", 100185, false},        {32, "yuhuoxianjing", 100182, false},
    {41, "zhandoutizhi", 100184, false},   {42, "yanjingshe", 100187, false},     {43, "qiongzhuibushe", 100186, false},
    {-42, "yanjingshe", 100187, true},     {-43, "qiongzhuibushe", 100186, true}, {44, "", 0, true},
};

// The mark that a buff lights, or -1.
int markOf(int buffType) {
    switch (buffType) {
        case 16:
        case 18:
            return 2;
        case 17:
            return 5;
        case 20:
            return 6;
        case 22:
            return 3;
        case 25:
            return 4;
        case 31:
            return 1;
        case 35:
            return 0;
        default:
            return -1;
    }
}

}  // namespace

// The head picture of a dungeon monster by its id; "" for the shared monster picture.
std::string dungeonMonsterHead(int id) {
    // This id is no multiple of 5, so the rule below would give it no picture.
    if (id == kLastDungeonMonster) return "N/NNfb1003";
    if (id % 5 != 0) return {};
    // Each fifth id has a picture, two per group. 5000005 gives e = 1 and "N/NNfb0101", 5000010
    // gives e = 2 and "N/NNfb0102", 5000015 gives e = 3 and "N/NNfb0201". Ids at or below the
    // first one give e below 1 and so the shared picture.
    const int e = (id - kFirstDungeonMonster) / 5;
    if (e < 1) return {};
    return fmt::format("N/NNfb{:02d}{:02d}", (e - 1) / 2 + 1, e % 2 == 1 ? 1 : 2);
}

engine::Ref<roleIconUi> roleIconUi::create() { return engine::make<roleIconUi>(); }

engine::Ref<roleIconUi> roleIconUi::create(roleIconType type) {
    engine::Ref<roleIconUi> icon = create();
    // The result of init is not passed on: if the scene cannot be read, the caller still gets an
    // icon, one without a root node.
    icon->init(type);
    return icon;
}

roleIconUi::roleIconUi() = default;
roleIconUi::~roleIconUi() = default;

bool roleIconUi::init(roleIconType type) {
    // A type out of range falls back to kHero, which also keeps the index inside kSceneFiles.
    const int index = type >= kHero && type <= kEnemyOther ? type : kHero;
    iconType_ = static_cast<roleIconType>(index);
    engine::SceneReader reader;
    rootNode_ = reader.read(uiFolder() + kSceneFiles[index] + ".ccbi");
    if (!rootNode_) return false;
    const bool forward = iconType_ == kHero || iconType_ == kOther;
    // Builds a bar from the scene's own image with that tag. Without such a sprite the bar stays
    // null, which is why every later use tests the pointer.
    auto makeBar = [&](int tag) -> std::unique_ptr<ProgressBar> {
        auto* image = dynamic_cast<engine::Sprite*>(rootNode_->getChildByTag(tag));
        if (!image) return nullptr;
        auto bar = std::make_unique<ProgressBar>();
        bar->initWithSprite(image, forward, true);
        bar->addToParent(rootNode_.get());
        bar->setFontSize(kBarFontSize);
        bar->setLableScale(kBarLabelScale);
        bar->setZOrder(kBarZ);
        return bar;
    };
    hpBar_ = makeBar(kHpImage);
    mpBar_ = makeBar(kMpImage);
    // The small icons' mana bar is too thin to carry its figure without covering the life bar above it.
    if (mpBar_ && iconType_ != kHero && iconType_ != kEnemy) mpBar_->showNum(false);
    addChild(rootNode_);
    // The icon's own size is its scene root's, so that its layout reads as the file draws it.
    setContentSize(rootNode_->contentSize());
    if (engine::Node* head = part(kHead)) head->setZOrder(kHeadZ);
    // The name stands over the bright field: outlined, as every text over a picture.
    if (auto* name = dynamic_cast<HtmlLabel*>(part(kNameLabel))) name->setOutline(kNameOutlineWidth, kNameOutline);
    if (engine::Node* marks = part(kBuffMarks)) {
        marks->setZOrder(kMarksZ);
        // The marks start hidden; setBuff lights those that a fighter has.
        for (int i = 0; i < kBuffMarkCount; ++i) {
            if (engine::Node* mark = marks->getChildByTag(i)) mark->setVisible(false);
        }
    }
    return true;
}

engine::Node* roleIconUi::part(int tag) const { return rootNode_ ? rootNode_->getChildByTag(tag) : nullptr; }

engine::Size roleIconUi::getsize() const { return rootNode_ ? rootNode_->contentSize() : engine::Size{}; }

void roleIconUi::HideHpText() {
    if (hpBar_) hpBar_->showNum(false);
}

void roleIconUi::setdata(Character& fighter) {
    // Side and position are stored before anything else, because the calls below can reach
    // refIcon, which looks the fighter up by them.
    side_ = fighter.side;
    characterId_ = fighter.id;
    position_ = fighter.position;
    // An id of -1 leaves the bars, name and marks as they are.
    if (fighter.id != -1) {
        setHp(fighter.hp, fighter.maxHp);
        setMp(fighter.mp, fighter.maxMp);
        UiTools::setLableStr(part(kNameLabel), FormatStr("Lv.%d %s", fighter.level, fighter.name));
        // This has to run before formBuffs_ is cleared: endForms undoes the scale and the form
        // nodes only for forms still recorded there.
        setBuff({}, false);
    }
    formBuffs_.clear();
}

namespace {

// The trail shows where the bar stood and shrinks to where it stands now.
void runTrail(engine::Node* node, float before, float after) {
    auto* trail = dynamic_cast<engine::Sprite*>(node);
    if (!trail) return;
    // A second hit within the second restarts the trail. Without this stop the older sequence
    // would still run and hide the new trail early.
    trail->stopAllActions();
    // The bar's fractions serve as horizontal scales: a fall from 0.8 to 0.5 starts the trail at
    // 0.8 of its width and shrinks it to 0.5 while it fades.
    trail->setScale(before, 1.0f);
    trail->setOpacity(kOpaque);
    trail->setVisible(true);
    trail->runAction(engine::sequence(
        engine::parallel(engine::fadeOut(kTrailTime), engine::scaleTo(kTrailTime, after, 1.0f)), engine::hide()));
}

}  // namespace

void roleIconUi::setHp(int hp, int maxHp) {
    if (!hpBar_) return;
    // Read before setProgress, since the trail needs the old value as its start.
    const float before = hpBar_->getPercentage();
    hpBar_->setProgress(hp, maxHp);
    runTrail(part(kHpTrail), before, hpBar_->getPercentage());
    auto* head = part(kHead);
    if (!head) return;
    if (hp > 0) {
        head->setScale(aliveScale_);
        return;
    }
    if (engine::SpriteFrame* dead = engine::FrameCache::instance().get(kDeadFrame)) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(head)) sprite->setFrame(dead);
        head->setScale(deadScale_);
    }
    // A fallen fighter's mana is emptied too. The maximum of 100 only has to differ from 0, so
    // that setMp runs the trail instead of taking its branch for no mana.
    setMp(0, 100);
}

void roleIconUi::setMp(int mp, int maxMp) {
    if (!mpBar_) return;
    const float before = mpBar_->getPercentage();
    mpBar_->setProgress(mp, maxMp);
    // A fighter with a maximum of 0 has no mana to lose, so the trail is hidden rather than run.
    if (maxMp == 0) {
        if (engine::Node* trail = part(kMpTrail)) trail->setVisible(false);
        return;
    }
    runTrail(part(kMpTrail), before, mpBar_->getPercentage());
}

void roleIconUi::setIcon(const std::string& name, bool fromSheet) {
    engine::SpriteFrame* frame =
        fromSheet ? engine::FrameCache::instance().get(name) : UiTools::GetFrameByName(name, "Head");
    auto* head = dynamic_cast<engine::Sprite*>(part(kHead));
    // A picture that cannot be found leaves the old one in place. Otherwise the alive scale comes
    // back along with the new frame, replacing the dead one.
    if (!frame || !head) return;
    head->setFrame(frame);
    head->setScale(aliveScale_);
}

void roleIconUi::refIcon() {
    const Character* fighter = FightingMger::getInstance()->getCharacterData(side_, position_);
    if (!fighter) return;
    // Chooses the picture by the kind of fighter. A hero's name joins race, career and stage + 1,
    // so race 1, career 2, stage 0 gives "F/rs121". Ids 30001 to 30004 give "F/rs_mer1" to
    // "F/rs_mer4"; another id of that kind, or a bull without a node, keeps the present picture.
    switch (fighter->kind) {
        case kFighterHero:
            setIcon(fmt::format("F/rs{}{}{}", fighter->race, fighter->careerType, fighter->stage + 1), false);
            return;
        case kFighterOther:
            if (fighter->id >= 30001 && fighter->id <= 30004)
                setIcon(fmt::format("F/rs_mer{}", fighter->id - 30000), false);
            return;
        case kFighterBoss:
            setIcon(kBossFrame, true);
            return;
        case kFighterBull:
            if (const _CowNode* node = CowBoy::getInstance()->getCowNode(FightingMger::getInstance()->getBullNode()))
                setIcon("N/" + node->icon, false);
            return;
        case kFighterDungeon: {
            const std::string head = dungeonMonsterHead(fighter->id);
            if (head.empty()) {
                setIcon(kMonsterFrame, true);
            } else {
                setIcon(head, false);
            }
            return;
        }
        default:
            setIcon(kMonsterFrame, true);
            return;
    }
}

// ---- floating numbers

std::string roleIconUi::getLiftText(int style, int value) {
    if (style == kMiss) return "MISS";
    if (style < kLoss || style > kMana) return {};
    std::string shown = (value > 0 ? "+" : "") + std::to_string(value);
    if (const Character* fighter = FightingMger::getInstance()->getCharacterData(side_, position_)) {
        if (style == kMana) {
            setMp(fighter->mp, fighter->maxMp);
        } else {
            setHp(fighter->hp, fighter->maxHp);
        }
    }
    return shown;
}

void roleIconUi::AreAttack(int style, int value, int) {
    // Taken before the push: only the entry that finds the queue empty starts the playing, and
    // later ones are started by the callback. The text is built now, so the bar moves when the hit
    // is queued, not when its number appears.
    const bool idle = textQueue_.empty();
    textQueue_.push_back({style, getLiftText(style, value)});
    if (idle) {
        // The callback runs after a delay, when the icon may be gone, so it goes through the watch
        // and does nothing then.
        engine::Watch<roleIconUi> watch(this);
        showText(
            [watch] {
                if (roleIconUi* icon = watch.get()) icon->onShowAreAttackText();
            },
            textQueue_.front());
    }
}

void roleIconUi::onShowAreAttackText() {
    // The entry just shown leaves the queue only here. Popping it earlier would make AreAttack see
    // an empty queue and start a second chain.
    if (!textQueue_.empty()) textQueue_.pop_front();
    if (textQueue_.empty()) return;
    engine::Watch<roleIconUi> watch(this);
    showText(
        [watch] {
            if (roleIconUi* icon = watch.get()) icon->onShowAreAttackText();
        },
        textQueue_.front());
}

void roleIconUi::showText(std::function<void()> callback, const _AreAttText& entry) {
    engine::Node* start = part(kTextStart);
    if (!rootNode_ || !start) {
        // Without a start node nothing can be drawn, but the callback must still run, or the queue
        // would stop for good. It pops the entry that the reference points to, so the entry must
        // not be used after this call.
        if (callback) callback();
        return;
    }
    engine::Vec2 from = start->position();
    if (entry.style == kMiss) {
        // A miss starts 10 below the head's lower edge: a head at y 60 with a height of 80 gives
        // 60 - 40 - 10 = 10.
        if (engine::Node* head = part(kHead))
            from = {head->position().x, head->position().y - head->contentSize().height / 2 - kMissDrop};
    }
    auto label = engine::BitmapLabel::create(uiFolder() + "font/" + fontOf(entry.style), entry.text);
    label->setScale(kTextScale);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(from);
    std::vector<engine::ActionRef> steps;
    steps.push_back(engine::moveTo(kRise, {from.x, kRiseTop * getsize().height}));
    // The callback comes at the top of the rise, before the rest, so the next number sets off
    // while this one still stands there for half a second.
    if (callback) steps.push_back(engine::call(std::move(callback)));
    steps.push_back(engine::delay(kRiseRest));
    steps.push_back(engine::removeSelf());
    label->runAction(engine::sequence(std::move(steps)));
    rootNode_->addChild(label, kTextZ);
}

// ---- skill names and effects

void roleIconUi::runSkillName(const std::string& name) {
    engine::Node* start = part(kTextStart);
    if (!start || name.empty()) return;
    auto label = HtmlLabel::create();
    label->setFontSize(kNameSize);
    label->setColor({50, 238, 255});
    label->setString(name);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setScale(kNameScale);
    // The label is a child of the icon, not of the scene root, so the start point is converted
    // from the root's space into the icon's.
    label->setPosition(convertToNodeSpace(rootNode_->convertToWorldSpace(start->position())));
    label->runAction(
        engine::sequence(engine::scaleTo(kNameShrink, 1.0f), engine::delay(kNameStay), engine::removeSelf()));
    addChild(label, kTextZ);
}

void roleIconUi::runSkillName(int skillId) {
    const skillInfo& skill = skillMger::getInstance()->getSkillData(skillId);
    if (skill.show) runSkillName(skill.name);
}

void roleIconUi::runSkillEffe(const std::string& name) {
    engine::Node* head = part(kHead);
    if (!rootNode_ || !head) return;
    // Made on first use and kept for later effects, with the head's position at that moment.
    if (!effectNode_) {
        effectNode_ = engine::Node::create();
        effectNode_->setPosition(head->position());
        rootNode_->addChild(effectNode_, head->zOrder() + 1);
    }
    // An empty name plays nothing, which trigger 44 relies on.
    if (!name.empty()) AnimationPlayer::getInstance().runAnimInfo(effectNode_.get(), name, {0, 0}, 0);
}

void roleIconUi::runSkillEffe(int skillId) {
    if (skillId == 0) {
        runSkillEffe(std::string(kPlainHit));
        return;
    }
    const skillInfo& skill = skillMger::getInstance()->getSkillData(skillId);
    // Skill 0 and skills whose target is -1 use the plain hit effect instead of one of their own.
    runSkillEffe(skill.target != -1 ? skill.effect : std::string(kPlainHit));
}

// ---- attack effects

void roleIconUi::addAttrSkill(bool knockBack, int skillId, int effectSkillId, int nameSkillId, int numberStyle,
                              int numberValue, int buff) {
    const bool idle = attrSkillQueue_.empty();
    // The value goes before the style here, the reverse of the parameters. Both are ints, so the
    // compiler would not notice a swap.
    attrSkillQueue_.push_back({skillId, effectSkillId, nameSkillId, numberValue, numberStyle, knockBack, buff});
    if (idle) showAttrSkill();
}

void roleIconUi::showAttrSkill() {
    if (attrSkillQueue_.empty()) return;
    // Plays the front entry, where -1 in a field means that this part is left out. The number goes
    // straight to showText without a callback, so it does not wait for textQueue_.
    const _AttrSkillItem item = attrSkillQueue_.front();
    stopActionByTag(kNudgeTag);
    if (item.effectSkillId != -1) runSkillEffe(item.effectSkillId);
    if (item.nameSkillId != -1) runSkillName(item.nameSkillId);
    if (item.numberStyle != -1) showText(nullptr, {item.numberStyle, getLiftText(item.numberStyle, item.numberValue)});
    float d = 0;
    // Side 0 moves 10 to the right when it strikes and 10 to the left when knocked back; side 1
    // mirrors this. For another side d stays 0, yet the sequence still runs, because its end moves
    // the queue on.
    if (side_ == 0) d = item.knockBack ? -kNudge : kNudge;
    if (side_ == 1) d = item.knockBack ? kNudge : -kNudge;
    engine::Watch<roleIconUi> watch(this);
    // Both moves aim at points fixed by homePos_, so a nudge cut short does not shift the icon for
    // later ones. An entry takes 0.1 + 0.1 + 0.3 = 0.5 seconds before the next begins.
    engine::ActionRef nudge =
        engine::sequence(engine::moveTo(kNudgeTime, {homePos_.x + d, homePos_.y}), engine::moveTo(kNudgeTime, homePos_),
                         engine::delay(kNudgeRest), engine::call([watch] {
                             if (roleIconUi* icon = watch.get()) icon->runAttrSkill();
                         }));
    nudge->setTag(kNudgeTag);
    runAction(std::move(nudge));
}

void roleIconUi::runAttrSkill() {
    if (!attrSkillQueue_.empty()) attrSkillQueue_.pop_front();
    if (!attrSkillQueue_.empty()) showAttrSkill();
}

void roleIconUi::runLianJi() {
    engine::Node* start = part(kDoubleHitStart);
    engine::SpriteFrame* frame = engine::FrameCache::instance().get(kDoubleHitFrame);
    if (start && frame) {
        auto mark = engine::Sprite::createWithFrame(frame);
        mark->setPosition(start->position());
        mark->runAction(engine::sequence(engine::moveBy(kRise, {0, kDoubleRise}),
                                         engine::fadeTo(kDoubleFade, kDoubleFadeTo), engine::removeSelf()));
        rootNode_->addChild(mark, kTextZ);
    }
    // The name is shown even if the mark's frame or start node is absent.
    runSkillName(StringMgr::getInstance().getString(kTextDoubleHit));
}

void roleIconUi::runTriggerSkill(int code, bool showName) {
    // Plays the first row with this code; a code without a row does nothing. showName governs the
    // row's own name only, as runLianJi shows its own in any case.
    for (const Trigger& trigger : kTriggers) {
        if (trigger.code != code) continue;
        runSkillEffe(std::string(trigger.effect));
        const std::string name = trigger.text ? StringMgr::getInstance().getString(trigger.text) : std::string();
        if (!name.empty() && showName) runSkillName(name);
        if (trigger.doubleHit) runLianJi();
        return;
    }
}

// ---- buffs and forms

void roleIconUi::setOpacity(engine::Node* node, int opacity) {
    if (!node) return;
    // Only sprites take the value, but the walk goes through every child, so sprites under plain
    // nodes are reached too.
    if (node->is<engine::Sprite>()) node->setOpacity(static_cast<uint8_t>(opacity));
    for (const auto& child : node->children()) setOpacity(child.get(), opacity);
}

void roleIconUi::barsOpacity(int opacity) {
    if (hpBar_) hpBar_->setOpacity(opacity);
    if (mpBar_) mpBar_->setOpacity(opacity);
}

void roleIconUi::setBuff(const std::vector<process::BUFF>& buffs, bool keepOpacity) {
    // Must come before the loop, where the fade buff lowers the opacity to 125; resetting
    // afterwards would undo it. With keepOpacity set, an earlier fade stays even if the list no
    // longer holds that buff.
    if (!keepOpacity) {
        setOpacity(this, kOpaque);
        barsOpacity(kOpaque);
    }
    engine::Node* marks = part(kBuffMarks);
    if (!marks) {
        VODRA_ASSERT(false, "a fighter icon without its buff marks");
        return;
    }
    for (int i = 0; i < kBuffMarkCount; ++i) {
        if (engine::Node* mark = marks->getChildByTag(i)) mark->setVisible(false);
    }
    // Records which forms the list still names, so that endForms can end those that have run out.
    bool god = false, demon = false;
    for (const process::BUFF& buff : buffs) {
        const int mark = markOf(buff.buffType);
        if (mark >= 0) {
            if (engine::Node* node = marks->getChildByTag(mark)) node->setVisible(true);
            continue;
        }
        switch (buff.buffType) {
            case 23:
                runTriggerSkill(23, true);
                break;
            case kFadeBuff:
                setOpacity(this, kFaded);
                barsOpacity(kFaded);
                break;
            case kGodForm:
                god = true;
                godForm();
                break;
            case kDemonForm:
                demon = true;
                demonForm();
                break;
            default:
                break;
        }
    }
    endForms(god, demon);
}

void roleIconUi::godForm() {
    // setBuff calls this each time the list names the form, so only the first insert goes on;
    // otherwise the growth, the ghost and the sound would start again with each list.
    if (!formBuffs_.insert(kGodForm).second) return;
    runAction(engine::scaleTo(kGodGrow, kGodScale));
    auto* head = dynamic_cast<engine::Sprite*>(part(kHead));
    if (!head) return;
    if (head->frame()) {
        // A copy of the head that grows to 1.5 and fades within 0.8 seconds, then removes itself.
        auto ghost = engine::Sprite::createWithFrame(head->frame());
        ghost->setPosition(head->position());
        ghost->runAction(
            engine::sequence(engine::parallel(engine::scaleTo(kGhostTime, kGhostScale), engine::fadeOut(kGhostTime)),
                             engine::removeSelf()));
        rootNode_->addChild(ghost, kGhostZ);
    }
    engine::Node* host = part(kGodNode);
    // Tagged kGodNode so that part finds it again and endForms can remove it together with its
    // looping effect.
    if (!host) {
        auto made = engine::Node::create();
        made->setPosition(head->position());
        host = rootNode_->addChild(made, kFormZ, kGodNode);
    }
    AnimationPlayer::getInstance().runAnimInfoLp(host, "tianshen", {0, 0}, 0, kLoopDelay, 1.0f);
    if (screenOpen()) AudioPlayer::getSigletonPtr()->playerEffect("UISound/tianshen", -1, false);
}

void roleIconUi::demonForm() {
    // The same guard as in godForm: a form already on is not started again.
    if (!formBuffs_.insert(kDemonForm).second) return;
    const Character* fighter = FightingMger::getInstance()->getCharacterData(side_, position_);
    if (fighter && fighter->kind == kFighterHero) {
        // Only a hero changes the head picture, by race: 2 and 3 have their own and every other
        // race takes the last one. endForms brings the usual picture back through refIcon.
        const char* look = fighter->race == 2 ? "F/rs_emo_fa" : fighter->race == 3 ? "F/rs_emo_gong" : "F/rs_emo_zhan";
        setIcon(look, false);
    }
    engine::Node* head = part(kHead);
    engine::Node* host = part(kDemonNode);
    if (!host && head) {
        auto made = engine::Node::create();
        made->setPosition(head->position());
        host = rootNode_->addChild(made, kFormZ, kDemonNode);
    }
    if (host) AnimationPlayer::getInstance().runAnimInfoLp(host, "emo2", {0, 0}, 0, kLoopDelay, 1.0f);
    if (auto* screen = UiMger::getInstance().getUiNode<FightingUiLayer>(kTagFightingUi))
        screen->runTriggerSkill2(side_, position_, kDemonForm);
}

void roleIconUi::endForms(bool godListed, bool demonListed) {
    // erase reports whether the form was on, so a list without forms changes nothing on an icon
    // that had none. The scale goes back to 1 over 0.3 seconds.
    if (!godListed && formBuffs_.erase(kGodForm)) {
        runAction(engine::scaleTo(kFormEnd, 1.0f));
        if (rootNode_) rootNode_->removeChildByTag(kGodNode);
    }
    if (!demonListed && formBuffs_.erase(kDemonForm)) {
        if (rootNode_) rootNode_->removeChildByTag(kDemonNode);
        refIcon();
    }
}

// Where the head lies in the parent's space.
engine::Vec2 roleIconUi::getIconPos() const {
    engine::Node* head = part(kHead);
    // Without a head or a parent there is nothing to convert, so the icon's own position stands
    // in. A head implies a root node, which is why rootNode_ needs no test below.
    if (!head || !parent()) return position();
    return parent()->convertToNodeSpace(rootNode_->convertToWorldSpace(head->position()));
}
