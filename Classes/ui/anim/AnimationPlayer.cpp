/*
 * Starts effects by giving a new sprite an action, and ends them by running down a remaining time
 * in update. Sheet effects take a use of their sheet in addAnim and give it back through
 * releaseAnim; sprite-animation effects do the same with an entry of the animation cache. Each
 * kind has its own list, whose references keep the sprites alive until update or clear lets go of
 * them. Endless sheet effects stand apart: they are in no list and hold no count.
 */
#include "ui/anim/AnimationPlayer.h"

#include "foundation/CFGReader.h"
#include "ui/UiTools.h"
#include "ui/anim/AnimationCache.h"

#include "engine/base/Log.h"

namespace {

constexpr float kSheetFrameSeconds = 0.1f;
const engine::Vec2 kTopLeft{0, 1};

constexpr int kFirstFrame = 1;

std::string sheetFile(const std::string& folder, const std::string& name) { return folder + name + ".plist"; }
std::string pictureFile(const std::string& folder, const std::string& name) { return folder + name + ".png"; }

// The frames <name>01, <name>02, ... of the sheet <name>, which is loaded when its first frame is missing.
engine::ActionRef sheetAnimation(const std::string& folder, const std::string& name, float delay) {
    return UiTools::createAnima(sheetFile(folder, name), pictureFile(folder, name), name, kFirstFrame, 0, delay);
}

}  // namespace

AnimationPlayer& AnimationPlayer::getInstance() {
    static AnimationPlayer player;
    return player;
}

std::string AnimationPlayer::folder() { return CFGReader::instance().get_profile_string("Art", "SkillEf", ""); }

// The parent is tested before addAnim, so a refused call leaves no use behind. The entry made at
// the end owns the use, and update or clear gives it back.
void AnimationPlayer::runAnimInfo(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder) {
    if (!parent) return;
    float length = 0;
    engine::ActionRef action = addAnim(folder(), name, &length);
    engine::Ref<engine::Sprite> sprite = engine::Sprite::create();
    sprite->setPosition(position);
    sprite->runAction(action);
    parent->addChild(sprite, zOrder);
    effects_.push_back({sprite, name, length});
}

// Sheets are keyed by name alone, so the folder recorded by the first user is the one used for
// unloading.
engine::ActionRef AnimationPlayer::addAnim(const std::string& folder, const std::string& name, float* length) {
    if (auto found = sheets_.find(name); found != sheets_.end()) {
        ++found->second.useCount;
    } else {
        // Loaded by someone else, it is counted all the same, and unloaded with the last of these effects.
        VODRA_ASSERT(!engine::FrameCache::instance().get(fmt::format("{}{:02d}", name, kFirstFrame)),
                     fmt::format("the frames of {} are loaded already", name));
        sheets_.emplace(name, AnimMapInfo{name, folder, 1});
    }
    engine::ActionRef animation = sheetAnimation(folder, name, kSheetFrameSeconds);
    if (length) *length = animation->duration();
    return animation;
}

// Goes past addAnim, so neither update nor clear touches the sprite, and its sheet gets no use for
// it.
void AnimationPlayer::runAnimInfoLp(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder,
                                    float delay, float scale) {
    if (!parent) return;
    engine::ActionRef animation = sheetAnimation(folder(), name, delay);
    // A missing sheet gives an animation without frames: it ends at once rather than repeating nothing.
    if (animation->duration() > 0) animation = engine::repeatForever(animation);
    engine::Ref<engine::Sprite> sprite = engine::Sprite::create();
    sprite->setPosition(position);
    sprite->setScale(scale);
    sprite->runAction(animation);
    parent->addChild(sprite, zOrder);
}

void AnimationPlayer::runAnimation(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder,
                                   float delay, float duration, bool loop) {
    if (name.empty()) return;
    VODRA_ASSERT(parent, "an effect needs a parent");
    VODRA_ASSERT(!loop || duration > 0, "a looping effect needs a duration");
    if (!parent) return;

    engine::Ref<engine::Sprite> sprite = engine::Sprite::create();
    sprite->setAnchorPoint(kTopLeft);
    // The cache hands out plain pointers that live until the frame ends, so the action has to be
    // taken into a reference within this call.
    std::vector<BSAnimate*> list;
    AnimationCache::createDefList(1, list, true);
    // Set up now when the effect is cached, otherwise once its picture has been decoded.
    AnimationCache::getInstance().getSpecialEffect(0, name, list);

    parent->addChild(sprite);
    engine::ActionRef action(list.front());
    // The repeat is wrapped before the delay is put in front, so the wait happens once and not
    // before every round.
    if (loop) action = engine::repeatForever(action);
    if (delay > 0) action = engine::sequence(engine::delay(delay), action);
    // Read after the delay was added, so it is part of the length: a cached effect of 0.8 seconds
    // with a delay of 0.5 gets 1.3.
    if (duration <= 0) duration = action->duration();
    sprite->runAction(action);
    sprite->setPosition(position);
    if (zOrder != BSAnimation::kKeepZOrder) parent->reorderChild(sprite, zOrder);
    animations_.push_back({sprite, name, duration, loop});
}

// Only the last user unloads. The frames leave the frame cache before the purge, as a texture they
// still use would not count as unused. The entry is erased last because its folder is needed to
// name the sheet.
void AnimationPlayer::releaseAnim(const std::string& name) {
    auto found = sheets_.find(name);
    if (found == sheets_.end()) return;
    if (--found->second.useCount > 0) return;
    engine::FrameCache::instance().removeSheet(sheetFile(found->second.folder, name));
    engine::TextureCache::instance().purgeUnused();
    sheets_.erase(found);
}

void AnimationPlayer::update(float dt) {
    for (auto it = animations_.begin(); it != animations_.end();) {
        // A looping effect skips the subtraction and stays until clear. Otherwise the sprite goes
        // on the first update that brings the time below zero: with 0.5 left and steps of 0.25,
        // the second update reaches 0 and keeps it, the third removes it.
        if (it->loop || (it->remaining -= dt) >= 0) {
            ++it;
            continue;
        }
        it->sprite->removeFromParent();
        // Moved out first, since erasing the entry destroys the string that the release still
        // needs.
        std::string name = std::move(it->name);
        it = animations_.erase(it);
        AnimationCache::getInstance().releaseSpecislEffect(name);
    }
    for (auto it = effects_.begin(); it != effects_.end();) {
        if ((it->remaining -= dt) >= 0) {
            ++it;
            continue;
        }
        it->sprite->stopAllActions();
        it->sprite->removeAllChildren();
        it->sprite->removeFromParent();
        std::string name = std::move(it->name);
        it = effects_.erase(it);
        releaseAnim(name);
    }
}

// Also ends the looping effects, which update leaves running. Every entry gives back its own use,
// so cache entries and sheets shared with other users stay loaded for them.
void AnimationPlayer::clear() {
    while (!animations_.empty()) {
        SpriteAnimation effect = std::move(animations_.front());
        animations_.pop_front();
        effect.sprite->removeFromParent();
        AnimationCache::getInstance().releaseSpecislEffect(effect.name);
    }
    while (!effects_.empty()) {
        SheetEffect effect = std::move(effects_.front());
        effects_.pop_front();
        effect.sprite->stopAllActions();
        effect.sprite->removeFromParent();
        releaseAnim(effect.name);
    }
}
