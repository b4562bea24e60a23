#include "ui/anim/AnimationPlayer.h"

#include "foundation/CFGReader.h"
#include "ui/anim/AnimationCache.h"

#include "engine/base/Log.h"

namespace {

constexpr float kSheetFrameSeconds = 0.1f;
const engine::Vec2 kTopLeft{0, 1};

std::string sheetFile(const std::string& folder, const std::string& name) { return folder + name + ".plist"; }
std::string frameName(const std::string& prefix, int number) { return fmt::format("{}{:02d}", prefix, number); }

// The frames <prefix>01, <prefix>02, ... up to the first number that is missing.
std::vector<engine::Ref<engine::SpriteFrame>> numberedFrames(const std::string& prefix) {
    std::vector<engine::Ref<engine::SpriteFrame>> frames;
    auto& cache = engine::FrameCache::instance();
    for (int number = 1; engine::SpriteFrame* frame = cache.get(frameName(prefix, number)); ++number) {
        frames.emplace_back(frame);
    }
    return frames;
}

}  // namespace

AnimationPlayer& AnimationPlayer::getInstance() {
    static AnimationPlayer player;
    return player;
}

std::string AnimationPlayer::folder() { return CFGReader::instance().get_profile_string("Art", "SkillEf", ""); }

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

engine::ActionRef AnimationPlayer::addAnim(const std::string& folder, const std::string& name, float* length) {
    if (auto found = sheets_.find(name); found != sheets_.end()) {
        ++found->second.useCount;
    } else {
        auto& frames = engine::FrameCache::instance();
        bool loaded = frames.get(frameName(name, 1)) != nullptr;
        VODRA_ASSERT(!loaded, fmt::format("the frames of {} are loaded already", name));
        if (!loaded) frames.addSheet(sheetFile(folder, name));
        sheets_.emplace(name, AnimMapInfo{name, folder, 1});
    }
    auto frames = numberedFrames(name);
    if (length) *length = float(frames.size()) * kSheetFrameSeconds;
    return engine::animate(std::move(frames), kSheetFrameSeconds);
}

void AnimationPlayer::runAnimInfoLp(engine::Node* parent, const std::string& name, engine::Vec2 position, int zOrder,
                                    float delay, float scale) {
    if (!parent) return;
    auto& frames = engine::FrameCache::instance();
    if (!frames.get(frameName(name, 1))) frames.addSheet(sheetFile(folder(), name));
    // A missing sheet gives an empty animation, which the repeat runs once a frame: it shows nothing and costs nothing.
    engine::Ref<engine::Sprite> sprite = engine::Sprite::create();
    sprite->setPosition(position);
    sprite->setScale(scale);
    sprite->runAction(engine::repeatForever(engine::animate(numberedFrames(name), delay)));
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
    std::vector<BSAnimate*> list;
    AnimationCache::createDefList(1, list, true);
    // Set up now when the effect is cached, otherwise once its picture has been decoded.
    AnimationCache::getInstance().getSpecialEffect(0, name, list);

    parent->addChild(sprite);
    engine::ActionRef action(list.front());
    if (loop) action = engine::repeatForever(action);
    if (delay > 0) action = engine::sequence(engine::delay(delay), action);
    if (duration <= 0) duration = action->duration();
    sprite->runAction(action);
    sprite->setPosition(position);
    if (zOrder != BSAnimation::kKeepZOrder) parent->reorderChild(sprite, zOrder);
    animations_.push_back({sprite, name, duration, loop});
}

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
        if (it->loop || (it->remaining -= dt) >= 0) {
            ++it;
            continue;
        }
        it->sprite->removeFromParent();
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
