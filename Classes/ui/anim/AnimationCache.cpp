/*
 * Serves effect animations from a map of built entries and fills that map through a pipeline
 * shared by two threads. On a miss, createAnisFromFile parses the file and puts its reader on
 * `pending`; the decode thread moves the reader to `decoded` together with its pixels; update then
 * builds the texture and the entry and sets up the waiting actions. The use count rises once for
 * each request an entry serves and falls once for each release by name, so callers must pair the
 * two. Only the two lists are locked, so the public methods belong on the engine's thread.
 */
#include "ui/anim/AnimationCache.h"

#include "foundation/CFGReader.h"
#include "foundation/Threads.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <list>
#include <optional>

namespace {

// A release drops the unused entries this many frames after it was asked for, and purges the textures at the end.
constexpr int kReleaseFrames = 10;
// Both marks are compared with the countdown as it was before the step. Starting from 10, the
// fifth update sees 6 and drops the entries, the tenth sees 1 and purges, and from then on the
// countdown rests at 0.
constexpr int kReleaseEntriesAt = 6;
constexpr int kPurgeTexturesAt = 1;
constexpr int kDecodedPicture = 0;  // the picture id that the texture key names

// The reader travels with its pixels because build needs both. The image stays empty when the file
// has no picture, and build tests for that.
struct Decoded {
    engine::DecodedImage image;
    std::unique_ptr<BSPriteReader> reader;
};

// Actions that wait to be set up with the animations of a built entry.
struct AnimationDataCache {
    // The references keep the actions alive while they wait, as the caller may drop its own before
    // the picture is decoded.
    std::vector<engine::Ref<BSAnimate>> actions;
    std::string name;
    eAnimsType kind;
};

// Serves a request from an entry that is already built. The use is counted even if no action gets
// an animation, since the caller will release by name regardless. With 3 actions and 2 animations,
// the third action is left as it was.
void addAnimData(Animations& entry, const std::vector<BSAnimate*>& actions) {
    ++entry.useCount;
    size_t count = std::min(actions.size(), entry.animations.size());
    for (size_t k = 0; k < count; ++k) {
        if (actions[k] && entry.animations[k]) actions[k]->initWithAnimation(entry.animations[k]);
    }
}

}  // namespace

// Everything here but the two lists and what their entries hold belongs to the engine's thread. The decode thread
// takes readers from `pending`, reads only their pictures, and hands them back on `decoded`; readers are destroyed
// on the engine's thread only, as they hold engine objects.
struct AnimationCache::State {
    AnimationMap effects;
    int releaseCountdown = 0;

    c_mutex pendingMutex;
    std::list<std::unique_ptr<BSPriteReader>> pending;
    c_mutex decodedMutex;
    std::list<Decoded> decoded;

    std::map<std::string, BSPriteReader*> inFlight;  // each reader is in one of the lists or being decoded
    std::list<AnimationDataCache> waiting;
    // Declared last so that it is destroyed first: the worker reads the mutexes and lists above
    // and must be gone before they are.
    std::unique_ptr<c_thread<State>> thread;

    void startThread() {
        if (!thread) thread = std::make_unique<c_thread<State>>(&State::_decode_thread_func, nullptr, this);
    }
    static void _decode_thread_func(c_thread<State>& thread);
    void build(Decoded next);
    void initAnimation(AnimationDataCache& setUp);
    bool checkAndRelease(AnimationMap& map);
};

// Polls until the thread is told to stop. The test for a waiting reader and the taking of it use
// separate locks; this holds because only this thread takes from `pending` while it runs, so a
// list seen non-empty stays so. Decoding runs with no lock held, so the engine's thread can queue
// and collect meanwhile.
void AnimationCache::State::_decode_thread_func(c_thread<State>& thread) {
    State* state = thread.lock_user_data();
    if (!state) return;
    thread.unlock_user_data();
    while (thread.running()) {
        c_thread<State>::yield();
        // At most one decoded picture waits: the next reader is taken only once the last one has been collected.
        bool ready = false;
        {
            std::lock_guard lock(state->pendingMutex);
            ready = !state->pending.empty();
        }
        if (!ready) continue;
        {
            std::lock_guard lock(state->decodedMutex);
            if (!state->decoded.empty()) continue;
        }
        Decoded next;
        {
            std::lock_guard lock(state->pendingMutex);
            next.reader = std::move(state->pending.front());
            state->pending.pop_front();
        }
        int id = 0;
        if (const BSPriteReader::Image* picture = next.reader->firstPicture(&id)) {
            VODRA_ASSERT(id == 0, "the first picture of an animation file should have the id 0");
            next.image = engine::decodeImage(picture->data.data(), picture->data.size(),
                                             engine::TextureCache::instance().reduction());
        }
        std::lock_guard lock(state->decodedMutex);
        state->decoded.push_back(std::move(next));
    }
    engine::endDecodingThread();
}

void AnimationCache::State::build(Decoded next) {
    BSPriteReader& reader = *next.reader;
    // Done before any return: the reader dies with `next` at the end of this function, and a later
    // request for the name must not join it through a dangling pointer.
    inFlight.erase(reader.name());
    // Without a picture the reader and its waiting actions are dropped: they stay without animation.
    VODRA_ASSERT(next.image, fmt::format("{}: its picture cannot be decoded", reader.path()));
    if (!next.image) return;

    auto& textures = engine::TextureCache::instance();
    float scale = textures.packageScale();
    engine::Ref<engine::Texture> texture =
        engine::Texture::fromHeldPixels(next.image.width, next.image.height, next.image.heldWidth,
                                        next.image.heldHeight, std::move(next.image.rgba), scale);
    textures.add(fmt::format("bsprite_img_{}_{}", reader.name(), kDecodedPicture), texture);

    // The file's numbers are pixels of its picture; frames take them in points.
    std::map<int, engine::Ref<BSAnimation>> built;
    for (const auto& [id, anima] : reader.animations()) {
        engine::Ref<BSAnimation> animation = BSAnimation::create();
        for (const auto& entry : anima.frames) {
            const auto& placement = reader.frames().at(entry.frameId).modules.front();
            const auto& module = reader.modules().at(placement.moduleId);
            engine::Rect rect{{float(module.x), float(module.y)}, {float(module.width), float(module.height)}};
            // The placement within the frame and the shift of the animation entry add up, and y
            // changes sign. With a scale of 2, x values 10 and 4 and y values 6 and 2 give the
            // offset (7, -4).
            engine::Vec2 offset{float(placement.x + entry.x) / scale, -float(placement.y + entry.y) / scale};
            engine::Size size{float(module.width) / scale, float(module.height) / scale};
            animation->addSpriteFrame(engine::SpriteFrame::create(texture, rect, offset, size),
                                      float(entry.time) * BSPriteReader::kSecondsPerTime, reader.zOrderFor(entry));
        }
        built.emplace(id, std::move(animation));
    }

    if (reader.kind() == kAnimsSpecialEffect) {
        // The n-th action plays the n-th id of the run; a file whose ids leave the run plays nothing there.
        Animations entry;
        // The run is as long as the number of animations built. Ids 0x3000 and 0x3002 give two
        // places: the first is filled, 0x3001 is null, and 0x3002 lies beyond the run and is left
        // out.
        for (size_t k = 0; k < built.size(); ++k) {
            auto found = built.find(kFirstAnimationId + int(k));
            entry.animations.push_back(found == built.end() ? nullptr : found->second);
        }
        if (std::count(entry.animations.begin(), entry.animations.end(), nullptr) > 0) {
            engine::log::warn("{}: animation ids should run from {:#x} without a gap", reader.path(),
                              kFirstAnimationId);
        }
        // The entry goes in with a use count of 0; each list queued below adds its own use in
        // initAnimation, later in the same update.
        effects[reader.name()] = std::move(entry);
    } else {
        VODRA_ASSERT(false, fmt::format("{}: only special effects are cached", reader.path()));
    }
    for (auto& list : reader.takeWaitingLists()) waiting.push_back({std::move(list), reader.name(), reader.kind()});
}

// Late counterpart of addAnimData, for one request that had to wait. The use is counted even when
// all its actions have been given up, because the release by name still comes from whoever asked.
void AnimationCache::State::initAnimation(AnimationDataCache& setUp) {
    auto found = setUp.kind == kAnimsSpecialEffect ? effects.find(setUp.name) : effects.end();
    VODRA_ASSERT(found != effects.end(), fmt::format("no cached animations for {}", setUp.name));
    if (found == effects.end()) return;
    Animations& entry = found->second;
    ++entry.useCount;
    size_t count = std::min(setUp.actions.size(), entry.animations.size());
    for (size_t k = 0; k < count; ++k) {
        BSAnimate* action = setUp.actions[k].get();
        // An action that only the cache still holds has been given up by its owner.
        if (action && action->referenceCount() > 1 && entry.animations[k]) {
            action->initWithAnimation(entry.animations[k]);
        }
    }
}

// Drops the entries nobody counts as used and tells whether there were any. The map's own
// reference is the single one expected on each animation; a higher count is reported, but the
// entry goes all the same.
bool AnimationCache::State::checkAndRelease(AnimationMap& map) {
    size_t before = map.size();
    std::erase_if(map, [](const auto& item) {
        const Animations& entry = item.second;
        if (entry.useCount > 0) return false;
        for (const auto& animation : entry.animations) {
            VODRA_ASSERT(!animation || animation->referenceCount() == 1,
                         fmt::format("an animation of {} is still in use", item.first));
        }
        return true;
    });
    return map.size() != before;
}

// ---- the cache

AnimationCache& AnimationCache::getInstance() {
    static AnimationCache cache;
    return cache;
}

AnimationCache::AnimationCache() : state_(std::make_unique<State>()) { state_->startThread(); }

AnimationCache::~AnimationCache() { close(); }

int AnimationCache::getSpecialEffect(int unused, const std::string& name, const std::vector<BSAnimate*>& actions) {
    return addSpecialEffect(unused, name, actions);
}

int AnimationCache::addSpecialEffect(int, const std::string& name, const std::vector<BSAnimate*>& actions) {
    if (auto found = state_->effects.find(name); found != state_->effects.end()) {
        addAnimData(found->second, actions);
        return 1;
    }
    std::string path = CFGReader::instance().get_profile_string("Art", "SkillEf", "") + name + ".bsprite";
    createAnisFromFile(path, name, kAnimsSpecialEffect, actions, BSAnimation::kKeepZOrder, BSAnimation::kKeepZOrder);
    return 0;
}

// A request that joins a reader in flight adds only its actions: the path, kind and z orders of
// the first request stand. If the file is invalid or the actions are refused, nothing is queued
// and the actions stay as they were.
void AnimationCache::createAnisFromFile(const std::string& path, const std::string& name, eAnimsType kind,
                                        std::vector<BSAnimate*> actions, int firstZ, int secondZ) {
    State& s = *state_;
    s.startThread();
    auto refused = [&](const BSPriteReader& reader) {
        engine::log::warn("{}: {} actions given for {} animations", reader.path(), actions.size(),
                          reader.animations().size());
    };
    if (auto found = s.inFlight.find(name); found != s.inFlight.end()) {
        std::lock_guard lock(s.pendingMutex);
        if (!found->second->addAnimatList(actions)) refused(*found->second);
        return;
    }
    auto reader = std::make_unique<BSPriteReader>(path.c_str(), name, kind);
    if (!reader->isValid()) return;  // the reader has said why
    if (!reader->addAnimatList(actions)) {
        refused(*reader);
        return;
    }
    reader->setZOrders(firstZ, secondZ);
    // Moving the unique_ptr from list to list does not move the reader, so this plain pointer
    // stays good until build erases it or close clears the map.
    s.inFlight[name] = reader.get();
    std::lock_guard lock(s.pendingMutex);
    s.pending.push_back(std::move(reader));
}

void AnimationCache::update(float) {
    State& s = *state_;
    // The release runs before the build on purpose: a fresh entry still has a count of 0 and would
    // be dropped before its waiting actions could claim it.
    if (s.releaseCountdown != 0) {
        int before = s.releaseCountdown--;
        if (before == kReleaseEntriesAt) checkAndReleaseAllAnis();
        if (before == kPurgeTexturesAt) engine::TextureCache::instance().purgeUnused();
    }

    std::optional<Decoded> next;
    {
        // The lock covers only the taking, so the worker is not held up by the build. Emptying the
        // list is also what lets it start on the next reader.
        std::lock_guard lock(s.decodedMutex);
        if (!s.decoded.empty()) {
            next = std::move(s.decoded.front());
            s.decoded.pop_front();
        }
    }
    if (next) s.build(std::move(*next));

    while (!s.waiting.empty()) {
        s.initAnimation(s.waiting.front());
        s.waiting.pop_front();
    }
}

// The last user's release erases the entry at once, without the countdown. A name that is not in
// the map is ignored.
void AnimationCache::releaseSpecislEffect(const std::string& name) {
    auto found = state_->effects.find(name);
    if (found == state_->effects.end()) return;
    if (--found->second.useCount <= 0) state_->effects.erase(found);
}

void AnimationCache::releaseAnims(eAnimsType kind, const std::string& name) {
    if (kind == kAnimsSpecialEffect) releaseSpecislEffect(name);
}

void AnimationCache::releaseAnims(std::vector<AnimsUsed>& used) {
    for (const auto& entry : used) releaseAnims(entry.kind, entry.name);
    used.clear();
}

// Calling this again while a countdown runs starts it over from the full count.
void AnimationCache::releaseUnUsedAnims() { state_->releaseCountdown = kReleaseFrames; }

bool AnimationCache::checkAndReleaseAllAnis() { return state_->checkAndRelease(state_->effects); }

// Drops the entries whatever their use counts say.
void AnimationCache::releaseAllAnim() { state_->effects.clear(); }

// Joining comes first because the worker may hold a reader in neither list; after the join the
// lists can be cleared without locks and the readers die on this thread. A second call finds
// everything empty and does nothing, so the destructor may follow an explicit close.
void AnimationCache::close() {
    State& s = *state_;
    s.thread.reset();  // stops and joins: nothing below is touched by it any more
    s.pending.clear();
    s.decoded.clear();
    s.inFlight.clear();
    s.waiting.clear();
    s.releaseCountdown = 0;
    releaseAllAnim();
}

// The local reference ends with each round, so something else must hold the action behind the
// plain pointer. Autoreleased actions last until the frame ends unless someone takes a reference
// before then; they must not go to releaseDefList, which would give back a reference they never
// got.
void AnimationCache::createDefList(int n, std::vector<BSAnimate*>& out, bool autoReleased) {
    for (int i = 0; i < n; ++i) {
        engine::Ref<BSAnimate> action = BSAnimate::create();
        if (autoReleased) {
            engine::keepUntilFrameEnd(action.get());
        } else {
            action->retain();
        }
        out.push_back(action.get());
    }
}

void AnimationCache::releaseDefList(std::vector<BSAnimate*>& list) {
    for (BSAnimate* action : list) {
        if (action) action->release();
    }
    list.clear();
}

const AnimationMap* AnimationCache::getAnimationMap(eAnimsType kind) const {
    VODRA_ASSERT(kind == kAnimsSpecialEffect, fmt::format("animations of kind {} are not cached", int(kind)));
    return kind == kAnimsSpecialEffect ? &state_->effects : nullptr;
}
