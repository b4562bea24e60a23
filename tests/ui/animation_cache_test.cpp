// Effects from ".bsprite" files: read on the caller's thread, decoded on the cache's worker, built on a later frame,
// counted by their users and played through the effect player.
#include "support/Bsprite.h"
#include "support/GameFixture.h"
#include "support/Warnings.h"

#include "ui/anim/AnimationCache.h"
#include "ui/anim/AnimationPlayer.h"

#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace testing_support;

// Packed as red, green, blue, alpha from the highest byte down, the order in which colourOf
// assembles them.
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;
constexpr const char* kName = "probe";
constexpr const char* kPath = "Art/SkillEf/probe.bsprite";

// The tests build their own effect file and serve it under kPath, so they can damage it, change
// its tables and count how often it is read.
class Effects : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Three squares shown for 0.2, 0.2 and 0.6 s.
        files.set(kPath, writeBsprite(squaresFixture({kRed, kGreen, kBlue}, {2, 2, 6})));
    }
    void TearDown() override {
        // The player and the cache are singletons that outlive a test, so running effects and
        // cached entries are dropped here rather than passed on to the next one.
        AnimationPlayer::getInstance().clear();
        cache().close();
        GameFixture::TearDown();
    }

    static AnimationCache& cache() { return AnimationCache::getInstance(); }
    // Null until the picture is built and again once the entry is erased. Ask anew after each step
    // instead of keeping the pointer, which dies with the entry.
    static const Animations* entry(const std::string& name = kName) {
        const AnimationMap* map = cache().getAnimationMap(kAnimsSpecialEffect);
        auto found = map->find(name);
        return found == map->end() ? nullptr : &found->second;
    }
    // One frame of the game: the engine, then the cache and the player as the game driver ticks them.
    static void tick() {
        director().tick(kFrame);
        cache().update(kFrame);
        AnimationPlayer::getInstance().update(kFrame);
    }
    // Frames until the condition holds, giving the decode thread real time between them.
    static bool tickUntil(const std::function<bool()>& done, int most = 200) {
        // The condition is tested before each frame, so one that already holds costs no tick. The
        // default of 200 rounds allows at least 0.4 s of real time for decoding, but also moves
        // the game on by about 6.7 s.
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            tick();
        }
        return done();
    }
    // Samples the top left pixel of the frame, which is enough because the squares are of one
    // colour. A sprite without a frame gives 0, which equals none of the three colours.
    static uint32_t colourOf(const engine::Sprite& sprite) {
        const engine::SpriteFrame* frame = sprite.frame();
        if (!frame) return 0;
        const engine::Texture& texture = *frame->texture();
        // The rows may be held at a lower resolution than the picture's pixels that the frame names.
        const size_t x = size_t(frame->rect().origin.x) * size_t(texture.heldWidth()) / size_t(texture.pixelWidth());
        // Multiplying before dividing matters in whole numbers: if a picture 12 pixels wide is
        // held 6 wide, the third square at x 8 is read at 8 * 6 / 12 = 4, where 6 / 12 first would
        // give 0.
        const size_t y = size_t(frame->rect().origin.y) * size_t(texture.heldHeight()) / size_t(texture.pixelHeight());
        size_t at = (y * size_t(texture.heldWidth()) + x) * 4;
        uint32_t colour = 0;
        for (int k = 0; k < 4; ++k) colour = colour << 8 | texture.pixels()[at + k];
        return colour;
    }
    // The last child is the effect only as long as a test puts nothing else in the scene after it.
    static engine::Sprite* effectSprite(engine::Node* parent) {
        return parent->children().empty() ? nullptr : dynamic_cast<engine::Sprite*>(parent->children().back().get());
    }

    ServedFiles files;
};

TEST_F(Effects, AFileIsPlayedThroughTheCacheAndReleasedAtTheEnd) {
    auto& player = AnimationPlayer::getInstance();
    // The last three arguments are the delay, the duration and whether to loop. A duration of 0
    // leaves the effect to last as long as its animation, here 1 s.
    player.runAnimation(scene(), kName, {100, 200}, -1, 0, 0, false);
    engine::Sprite* sprite = effectSprite(scene());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->frame(), nullptr) << "nothing to show before the picture is decoded";
    EXPECT_EQ(player.spriteAnimationCount(), 1u);

    ASSERT_TRUE(tickUntil([&] { return sprite->frame() != nullptr; }, 20)) << "shown a few frames later";
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(entry()->useCount, 1);
    EXPECT_NE(engine::TextureCache::instance().find("bsprite_img_probe_0"), nullptr);
    EXPECT_EQ(colourOf(*sprite), kRed);
    EXPECT_EQ(sprite->position(), (engine::Vec2{100, 200}));
    EXPECT_EQ(sprite->anchorPoint(), (engine::Vec2{0, 1}));
    // Squares of 4 pixels in a package of 2 pixels a point.
    EXPECT_EQ(sprite->contentSize(), (engine::Size{2, 2}));

    // At 30 frames a second red and green last 6 frames each and blue 18, so the limits of 15, 15
    // and 30 leave some slack yet still catch an effect that stands still.
    ASSERT_TRUE(tickUntil([&] { return colourOf(*sprite) == kGreen; }, 15));
    ASSERT_TRUE(tickUntil([&] { return colourOf(*sprite) == kBlue; }, 15));
    // The watch holds no reference itself, so it can tell when the sprite is freed.
    engine::Watch<engine::Sprite> watched(sprite);
    ASSERT_TRUE(tickUntil([&] { return player.spriteAnimationCount() == 0; }, 30)) << "ends after its length";
    EXPECT_TRUE(scene()->children().empty());
    EXPECT_EQ(entry(), nullptr) << "its last user released the entry";
    tick();
    EXPECT_FALSE(watched) << "the sprite is gone";
}

TEST_F(Effects, FramesComeFromTheTables) {
    // A frame with two placements (only the first counts), shown three times; the first entry is offset and carries
    // the flag of the first z order.
    Bsprite file = squaresFixture({kRed, kGreen}, {5});
    file.frames = {{7, {{1, 10, -2}, {0}}}};
    // An entry gives the frame id, its length in tenths of a second, an offset and the flag.
    // Lengths of 2, 2 and 6 make 1 s in all, with the entries starting at 0, 0.2 and 0.4 s.
    file.animations = {{0x3000, {{7, 2, 3, 4, 1}, {7, 2}, {7, 6}}}};
    // An id other than 0 is only warned about; the picture is used all the same.
    file.pictures[0].id = 3;
    files.set(kPath, writeBsprite(file));
    auto a = BSAnimate::create();
    {
        ExpectWarning assertion("should have the id 0");
        cache().createAnisFromFile(kPath, kName, kAnimsSpecialEffect, {a.get()}, 5, 9);
        ASSERT_TRUE(tickUntil([&] { return a->animation() != nullptr; }));
    }
    const BSAnimation& animation = *a->animation();
    EXPECT_FLOAT_EQ(animation.totalTime(), 1.0f);
    ASSERT_EQ(animation.splitTimes().size(), 3u);
    EXPECT_FLOAT_EQ(animation.splitTimes()[1], 0.2f);
    EXPECT_FLOAT_EQ(animation.splitTimes()[2], 0.4f);
    const BSAnimation::Frame& first = animation.frames()[0];
    // The flag chooses between the two z orders passed to createAnisFromFile: the first entry
    // carries it and gets 5, the second does not and gets 9.
    EXPECT_EQ(first.zOrder, 5);
    EXPECT_EQ(animation.frames()[1].zOrder, 9);
    EXPECT_FLOAT_EQ(first.delay, 0.2f);
    EXPECT_EQ(first.spriteFrame->rect(), (engine::Rect{{4, 0}, {4, 4}})) << "module 1, the green square";
    // (10 + 3, -(-2 + 4)) pixels, at 2 pixels a point.
    EXPECT_EQ(first.spriteFrame->offset(), (engine::Vec2{6.5f, -1}));
    EXPECT_EQ(first.spriteFrame->originalSize(), (engine::Size{2, 2}));
}

TEST_F(Effects, ACachedEffectShowsOnTheNextFrame) {
    auto& player = AnimationPlayer::getInstance();
    auto a = BSAnimate::create();
    // This request puts the entry in the cache and keeps one use of it, so the effect started
    // below finds it ready and brings the count to 2.
    cache().getSpecialEffect(0, kName, {a.get()});
    ASSERT_TRUE(tickUntil([&] { return entry() != nullptr; }));
    player.runAnimation(scene(), kName, {0, 0}, -1, 0, 0.5f, false);
    engine::Sprite* sprite = effectSprite(scene());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(entry()->useCount, 2);
    tick();
    EXPECT_EQ(colourOf(*sprite), kRed);
    // With the tick above this makes 16 frames, or 0.53 s: past the 0.5 s asked for and well short
    // of 1 s.
    for (int i = 0; i < 15; ++i) tick();  // its own duration of 0.5 s, not the animation's 1 s
    EXPECT_EQ(player.spriteAnimationCount(), 0u);
    EXPECT_EQ(entry()->useCount, 1);

    ExpectWarning assertion("a looping effect needs a duration");
    // The missing duration is warned about but does not stop the effect, which is still added and
    // counted.
    player.runAnimation(scene(), kName, {0, 0}, -1, 0, 0, true);
    EXPECT_EQ(player.spriteAnimationCount(), 1u);
}

TEST_F(Effects, TwoRequestsInFlightReadTheFileOnce) {
    auto a = BSAnimate::create(), b = BSAnimate::create();
    // A result of 0 means that the request waits for the file, and 1 that the actions were set up
    // before the call returned. The second request joins the first one's reader, hence the single
    // read.
    EXPECT_EQ(cache().getSpecialEffect(0, kName, {a.get()}), 0);
    EXPECT_EQ(cache().getSpecialEffect(0, kName, {b.get()}), 0);
    EXPECT_EQ(files.reads(kPath), 1);
    ASSERT_TRUE(tickUntil([&] { return a->animation() != nullptr; }));
    EXPECT_EQ(b->animation(), a->animation()) << "both set up on the frame the picture is built";
    EXPECT_EQ(entry()->useCount, 2);
    EXPECT_FLOAT_EQ(a->duration(), 1.0f);

    auto c = BSAnimate::create();
    EXPECT_EQ(cache().getSpecialEffect(0, kName, {c.get()}), 1) << "a cached effect is set up at once";
    EXPECT_EQ(c->animation(), a->animation());
    EXPECT_EQ(entry()->useCount, 3);
    EXPECT_EQ(files.reads(kPath), 1);
}

TEST_F(Effects, AListOfTheWrongLengthIsDropped) {
    auto a = BSAnimate::create(), b = BSAnimate::create();
    {
        // A list must hold one action for each animation in the file, and this file has one.
        ExpectWarning refused("2 actions given for 1 animations");
        cache().getSpecialEffect(0, kName, {a.get(), b.get()});
    }
    // The one reference is the test's own; a queued action would have a second from the cache.
    EXPECT_EQ(a->referenceCount(), 1) << "not queued";
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(entry(), nullptr);

    // Joining a reader in flight is refused likewise.
    auto c = BSAnimate::create();
    cache().getSpecialEffect(0, kName, {c.get()});
    {
        ExpectWarning refused("2 actions given for 1 animations");
        cache().getSpecialEffect(0, kName, {a.get(), b.get()});
    }
    ASSERT_TRUE(tickUntil([&] { return c->animation() != nullptr; }));
    EXPECT_EQ(a->animation(), nullptr);
    // The refused list neither disturbs the request it tried to join nor adds a use: only c is
    // counted.
    EXPECT_EQ(entry()->useCount, 1);
}

TEST_F(Effects, AnActionGivenUpBeforeTheBuildIsNotSetUp) {
    std::vector<BSAnimate*> list;
    AnimationCache::createDefList(1, list, false);
    engine::Watch<BSAnimate> watched(list[0]);
    cache().getSpecialEffect(0, kName, list);
    // Gives up the caller's references and empties the list, which leaves the waiting request as
    // the only holder of the action.
    AnimationCache::releaseDefList(list);
    EXPECT_TRUE(list.empty());
    ASSERT_TRUE(watched) << "the cache still holds it";
    // The entry is built even though nobody outside the cache waits for it any more.
    ASSERT_TRUE(tickUntil([&] { return entry() != nullptr; }));
    EXPECT_FALSE(watched) << "only the cache's own reference was dropped";
}

TEST_F(Effects, UnusedEntriesAreReleasedFiveFramesLater) {
    auto a = BSAnimate::create();
    cache().getSpecialEffect(0, kName, {a.get()});
    ASSERT_TRUE(tickUntil([&] { return entry() != nullptr; }));
    a = nullptr;  // the animation is now held by the entry alone

    // Dropping the action did not return its use. Only releaseSpecislEffect lowers the count, so
    // this sweep passes the entry over.
    cache().releaseUnUsedAnims();
    for (int i = 0; i < 10; ++i) tick();
    ASSERT_NE(entry(), nullptr) << "in use: kept";

    cache().releaseSpecislEffect(kName);
    EXPECT_EQ(entry(), nullptr) << "the last user erases it";
    // The temporary action lives until the end of this statement; after that the cache's own
    // reference keeps it for the build.
    EXPECT_EQ(cache().getSpecialEffect(0, kName, {BSAnimate::create().get()}), 0) << "and the next reads again";
    EXPECT_EQ(files.reads(kPath), 2);
    ASSERT_TRUE(tickUntil([&] { return entry() != nullptr; }));
    cache().releaseSpecislEffect(kName);
    // Releasing a name that has no entry must be silent as well as harmless, since a warning would
    // fail the test.
    cache().releaseSpecislEffect(kName);  // one too many: nothing
    EXPECT_EQ(entry(), nullptr);
    cache().releaseSpecislEffect("never asked for");
}

TEST_F(Effects, TheCountdownPurgesTheTexturesTenFramesLater) {
    auto a = BSAnimate::create();
    cache().getSpecialEffect(0, kName, {a.get()});
    ASSERT_TRUE(tickUntil([&] { return entry() != nullptr; }));
    // The action holds the animation, whose frames refer to the texture, so it has to go before
    // the texture can be unused.
    a = nullptr;
    cache().releaseSpecislEffect(kName);
    auto& textures = engine::TextureCache::instance();
    ASSERT_NE(textures.find("bsprite_img_probe_0"), nullptr) << "the picture stays until the purge";

    cache().releaseUnUsedAnims();
    // The countdown runs in frames and not in real time, so plain ticks will do: nine leave the
    // texture in place and the tenth removes it.
    for (int i = 0; i < 9; ++i) tick();
    EXPECT_NE(textures.find("bsprite_img_probe_0"), nullptr);
    tick();
    EXPECT_EQ(textures.find("bsprite_img_probe_0"), nullptr);
}

TEST_F(Effects, ADamagedFileShowsNothing) {
    engine::Bytes bytes = writeBsprite(squaresFixture({kRed, kGreen, kBlue}, {2, 2, 6}));
    // The tables stay whole, but the last picture now claims more bytes than the file has left.
    bytes.resize(bytes.size() - 10);
    files.set(kPath, bytes);
    auto& player = AnimationPlayer::getInstance();
    {
        ExpectWarning rejected("picture 0 runs past the end");
        // ExpectWarning accepts any number of matching lines, so the count is compared to show
        // that the damage is reported just once.
        size_t before = loggedWarnings().size();
        player.runAnimation(scene(), kName, {100, 200}, -1, 0, 0, false);
        EXPECT_EQ(loggedWarnings().size(), before + 1);
    }
    engine::Sprite* sprite = effectSprite(scene());
    ASSERT_NE(sprite, nullptr);
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_EQ(entry(), nullptr);
    EXPECT_EQ(player.spriteAnimationCount(), 0u) << "an effect of no length ends at once";
    EXPECT_TRUE(scene()->children().empty());
}

TEST_F(Effects, APictureThatCannotBeDecodedDropsTheRequest) {
    Bsprite file = squaresFixture({kRed}, {5});
    // The file itself is well formed, so the request is accepted and queued, and the failure
    // appears only when the picture is decoded.
    file.pictures[0].bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    files.set(kPath, writeBsprite(file));
    auto a = BSAnimate::create();
    {
        ExpectWarning failed("its picture cannot be decoded");
        cache().getSpecialEffect(0, kName, {a.get()});
        // The count falls from 2 to 1 when the cache drops the request. The wait stays inside the
        // scope because the warning comes during it.
        ASSERT_TRUE(tickUntil([&] { return a->referenceCount() == 1; })) << "the waiting action is let go";
    }
    EXPECT_EQ(a->animation(), nullptr);
    EXPECT_EQ(entry(), nullptr);

    // Nothing is left in flight: the next request reads the (now sound) file again.
    files.set(kPath, writeBsprite(squaresFixture({kRed}, {5})));
    cache().getSpecialEffect(0, kName, {a.get()});
    ASSERT_TRUE(tickUntil([&] { return a->animation() != nullptr; }));
}

TEST_F(Effects, IdsOutsideTheRunLeaveTheirPlaceEmpty) {
    Bsprite file = squaresFixture({kRed, kGreen}, {5});
    file.animations.push_back({0x3005, {{1, 5}}});  // two animations: the run is 0x3000 and 0x3001
    files.set(kPath, writeBsprite(file));
    auto a = BSAnimate::create(), b = BSAnimate::create();
    {
        ExpectWarning gap("animation ids should run from 0x3000");
        cache().getSpecialEffect(0, kName, {a.get(), b.get()});
        ASSERT_TRUE(tickUntil([&] { return entry() != nullptr; }));
    }
    // The table has a place for each animation in the file, and 0x3005 lies beyond the two that
    // start at 0x3000. Its place stays null, so users of an entry must check for that.
    ASSERT_EQ(entry()->animations.size(), 2u);
    EXPECT_NE(a->animation(), nullptr);
    EXPECT_EQ(entry()->animations[1], nullptr);
    EXPECT_EQ(b->animation(), nullptr);
    EXPECT_FLOAT_EQ(b->duration(), 0.5f) << "its length came from the file when it was queued";

    // One release is enough although two actions were given: a request counts as one use, however
    // long its list.
    cache().releaseSpecislEffect(kName);
    EXPECT_EQ(entry(), nullptr);
}

TEST_F(Effects, OnlySpecialEffectsAreServed) {
    ExpectWarning assertion("not cached");
    EXPECT_EQ(cache().getAnimationMap(eAnimsType(0)), nullptr);
}

TEST_F(Effects, ALoopingEffectStaysAndCloseJoinsTheWorker) {
    auto& player = AnimationPlayer::getInstance();
    player.runAnimation(scene(), kName, {0, 0}, 3, 0.5f, 1.0f, true);
    engine::Sprite* sprite = effectSprite(scene());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->zOrder(), 3);
    ASSERT_TRUE(tickUntil([&] { return entry() != nullptr; }));
    EXPECT_EQ(sprite->frame(), nullptr) << "the delay comes first";
    // The delay takes 15 frames, and red and green 12 more, so blue is due after about 27 of the
    // 60 allowed.
    ASSERT_TRUE(tickUntil([&] { return colourOf(*sprite) == kBlue; }, 60));
    ASSERT_TRUE(tickUntil([&] { return colourOf(*sprite) == kRed; }, 30)) << "and round again";
    // 40 frames are 1.33 s, longer than the duration of 1 s that would have ended a one-shot
    // effect.
    for (int i = 0; i < 40; ++i) tick();
    EXPECT_EQ(player.spriteAnimationCount(), 1u) << "a looping effect is never ended by time";
    EXPECT_EQ(sprite->parent(), scene());

    // Requests queued and in the worker's hands when the cache closes are let go with it.
    files.set("Art/SkillEf/other.bsprite", writeBsprite(squaresFixture({kGreen}, {5})));
    auto a = BSAnimate::create();
    cache().getSpecialEffect(0, "other", {a.get()});
    // Closing also erases the entry that the looping effect is still using, so the player's clear
    // below has to manage without it.
    cache().close();
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_EQ(entry(), nullptr);
    player.clear();
    EXPECT_EQ(player.spriteAnimationCount(), 0u);
    EXPECT_TRUE(scene()->children().empty());

    // After closing, a request starts the worker again.
    cache().getSpecialEffect(0, kName, {a.get()});
    ASSERT_TRUE(tickUntil([&] { return a->animation() != nullptr; }));
}

}  // namespace
