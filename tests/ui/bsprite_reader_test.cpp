// The ".bsprite" reader, and the animation and action that play what it holds.
#include "support/Bsprite.h"
#include "support/Warnings.h"

#include "ui/anim/BSAnimate.h"
#include "ui/anim/BSPriteReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

using namespace testing_support;

constexpr const char* kPath = "Art/SkillEf/probe.bsprite";
// Colours are written as 0xRRGGBBAA; SetUp() of the playback tests takes them apart in that order.
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;

// One module, one frame with two placements (only the first counts), one animation of three entries.
Bsprite threeEntries() {
    Bsprite file;
    // A module is an id followed by x, y, width and height. These two 4 by 4 squares lie side by
    // side and fill the 8 by 4 picture.
    file.modules = {{1, 0, 0, 4, 4}, {2, 4, 0, 4, 4}};
    file.frames = {{7, {{1, 10, -2}, {2}}}};
    // An entry is a frame id, a time, an x and y offset and flags, with the values left out being
    // zero. The times 2 + 2 + 6 give the total of 10 that the tests expect.
    file.animations = {{0x3000, {{7, 2, 3, 4, 1}, {7, 2}, {7, 6}}}};
    file.pictures = {{0, 0, encodePng(8, 4, std::vector<uint32_t>(32, kRed))}};
    return file;
}

TEST(BspriteReader, ReadsEveryTable) {
    ServedFiles files;
    Bsprite file = threeEntries();
    // The file now has three module records but only two ids, so two modules are read and module 1
    // has the values of this later record.
    file.modules.push_back({1, 1, 2, 3, 4});  // a second record under one id replaces the first
    files.set(kPath, writeBsprite(file));
    BSPriteReader reader(kPath, "probe", kAnimsSpecialEffect);
    ASSERT_TRUE(reader.isValid());

    ASSERT_EQ(reader.modules().size(), 2u);
    const auto& m = reader.modules().at(1);
    EXPECT_EQ(std::tie(m.x, m.y, m.width, m.height), std::make_tuple(1, 2, 3, 4));
    const auto& placements = reader.frames().at(7).modules;
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(std::tie(placements[0].moduleId, placements[0].x, placements[0].y), std::make_tuple(1, 10, -2));
    const auto& anima = reader.animations().at(0x3000);
    EXPECT_EQ(anima.totalTime, 10);
    ASSERT_EQ(anima.frames.size(), 3u);
    EXPECT_EQ(std::tie(anima.frames[0].x, anima.frames[0].y, anima.frames[0].flags), std::make_tuple(3, 4, 1));
    // Starts at -1, which no picture here uses, so the 0 checked below must have been written by
    // firstPicture().
    int id = -1;
    ASSERT_NE(reader.firstPicture(&id), nullptr);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(reader.firstPicture()->data, file.pictures[0].bytes);

    // The entry's flags choose between the two values: the first entry has flag 1 and gets 5, the
    // second has none and gets 9.
    reader.setZOrders(5, 9);
    EXPECT_EQ(reader.zOrderFor(anima.frames[0]), 5);
    EXPECT_EQ(reader.zOrderFor(anima.frames[1]), 9);
}

TEST(BspriteReader, RejectsADamagedFileWithOneLine) {
    // One way to damage a file and the warning it must cause. An empty `bytes` function stands for
    // a file that is missing.
    struct Case {
        const char* what;
        std::function<engine::Bytes()> bytes;
        const char* line;
    };
    // Returns a function that builds a sound file, applies one change and writes it out. The
    // change is captured by value because the returned function outlives this call's argument.
    auto damaged = [](const std::function<void(Bsprite&)>& change) {
        return [change] {
            Bsprite file = threeEntries();
            change(file);
            return writeBsprite(file);
        };
    };
    // Keeps only the first `keep` bytes of a sound file, so the place of the cut decides which
    // table is found incomplete.
    auto cut = [](size_t keep) {
        return [keep] {
            engine::Bytes bytes = writeBsprite(threeEntries());
            bytes.resize(keep);
            return bytes;
        };
    };
    // The first cut keeps 2 + 26 + 2 + 4 + 3 = 37 bytes: the module count, two module records of
    // 13 bytes, the frame count and 7 bytes more, which ends inside frame 7. The second drops just
    // the last byte of the picture.
    const Case cases[] = {
        {"a module count larger than the file",
         [] {
             // Both bytes of the count are 0xff, which announces 65535 modules with three bytes
             // left to hold them.
             return engine::Bytes{0xff, 0xff, 1, 2, 3};
         },
         "the module table runs past the end"},
        {"a file that ends inside a table", cut(2 + 2 * 13 + 2 + 4 + 3), "frame 7 runs past the end"},
        {"a file that ends inside its picture", cut(writeBsprite(threeEntries()).size() - 1),
         "picture 0 runs past the end"},
        {"an empty file", [] { return engine::Bytes{}; }, "the module table runs past the end"},
        {"a picture length past the end",
         [] {
             engine::Bytes bytes = writeBsprite(threeEntries());
             // The only picture is the last thing in the file, right behind its 4-byte length.
             // Going back by the picture's size and 4 more lands on the length, whose lowest byte
             // comes first.
             size_t length = bytes.size() - threeEntries().pictures[0].bytes.size() - 4;
             bytes[length + 3] = 0x7f;  // the length's high byte: about two gigabytes
             return bytes;
         },
         "picture 0 runs past the end"},
        {"an undefined frame id", damaged([](Bsprite& f) { f.animations[0].entries[1].frameId = 9; }),
         "shows frame 9, which is not defined"},
        {"an undefined module id", damaged([](Bsprite& f) { f.frames[0].placements[1].moduleId = 5; }),
         "places module 5, which is not defined"},
        {"a used frame without placement", damaged([](Bsprite& f) { f.frames[0].placements.clear(); }),
         "shows frame 7, which places nothing"},
        {"no picture", damaged([](Bsprite& f) { f.pictures.clear(); }), "it holds no picture"},
        {"format 2", damaged([](Bsprite& f) { f.pictures[0].format = 2; }), "picture 0 has the unknown format 2"},
        {"no file at all", nullptr, "no such animation file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServedFiles files;
        // Calling an empty std::function would throw, so the missing file is simply not served and
        // the reader finds nothing at the path.
        if (c.bytes) files.set(kPath, c.bytes());
        // Counted before the reader is built, since warnings of earlier rounds are in the log too;
        // only the difference of one matters.
        size_t before = loggedWarnings().size();
        ExpectWarning expected(c.line);
        BSPriteReader reader(kPath, "probe", kAnimsSpecialEffect);
        EXPECT_FALSE(reader.isValid());
        EXPECT_EQ(loggedWarnings().size(), before + 1) << "one line for one damaged file";
        // A rejected file leaves no table behind, not even those that were read without trouble
        // before the damage was met.
        EXPECT_TRUE(reader.modules().empty() && reader.frames().empty() && reader.animations().empty());
        EXPECT_EQ(reader.firstPicture(), nullptr);
        auto action = BSAnimate::create();
        // The empty list matches the reader's count of zero animations, so the refusal has to come
        // from the reader being invalid and not from the count.
        EXPECT_FALSE(reader.addAnimatList({}));
        EXPECT_FALSE(reader.addAnimatList({action.get()}));
    }
}

TEST(BspriteReader, TakesOneActionPerAnimation) {
    ServedFiles files;
    Bsprite file = threeEntries();
    // A second animation with a total time of 5, so that two actions are the right number and
    // three are too many.
    file.animations.push_back({0x3001, {{7, 5}}});
    files.set(kPath, writeBsprite(file));
    BSPriteReader reader(kPath, "probe", kAnimsSpecialEffect);
    ASSERT_TRUE(reader.isValid());

    auto a = BSAnimate::create(), b = BSAnimate::create(), c = BSAnimate::create();
    EXPECT_FALSE(reader.addAnimatList({a.get(), b.get(), c.get()})) << "one action too many";
    // A refused list leaves its actions untouched: no duration is set and no extra reference is
    // kept, not even for the first two, which had an animation to match.
    EXPECT_EQ(a->duration(), 0);
    EXPECT_EQ(a->referenceCount(), 1);
    EXPECT_TRUE(reader.takeWaitingLists().empty());

    ASSERT_TRUE(reader.addAnimatList({a.get(), b.get()}));
    // Times in the file are tenths of a second: 10 becomes 1.0 and 5 becomes 0.5. Actions are
    // matched to animations by position.
    EXPECT_FLOAT_EQ(a->duration(), 1.0f);
    EXPECT_FLOAT_EQ(b->duration(), 0.5f);
    EXPECT_EQ(a->referenceCount(), 2) << "the waiting list holds the action";
    // One accepted call makes one waiting list, with the actions in the order they were given.
    auto lists = reader.takeWaitingLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0][1].get(), b.get());
}

// ---- playing

class Playback : public ::testing::Test {
protected:
    // Makes a texture three pixels wide, four bytes to a pixel, and one picture for each pixel.
    // The tests tell the pictures apart by pointer, so each must be an object of its own.
    void SetUp() override {
        std::vector<uint8_t> pixels;
        for (uint32_t colour : {kRed, kGreen, kBlue}) {
            for (int shift : {24, 16, 8, 0}) pixels.push_back(uint8_t(colour >> shift));
        }
        texture = engine::Texture::fromPixels(3, 1, pixels.data());
        for (int k = 0; k < 3; ++k) {
            pictures.push_back(engine::SpriteFrame::create(texture, {{float(k), 0}, {1, 1}}, {0, 0}, {1, 1}));
        }
    }
    engine::Ref<engine::Texture> texture;
    std::vector<engine::Ref<engine::SpriteFrame>> pictures;
};

TEST_F(Playback, SplitTimesFollowTheDelays) {
    auto animation = BSAnimation::create();
    EXPECT_EQ(animation->getOrigSpriteFrame(), nullptr);
    animation->addSpriteFrame(pictures[0], 0.2f, -1);
    animation->addSpriteFrame(pictures[1], 0.2f, -1);
    animation->addSpriteFrame(pictures[2], 0.6f, -1);
    EXPECT_FLOAT_EQ(animation->totalTime(), 1.0f);
    ASSERT_EQ(animation->splitTimes().size(), 3u);
    // A split time is the sum of the delays before a picture divided by the total: 0, 0.2 / 1.0
    // and 0.4 / 1.0. The last delay counts only towards the total.
    EXPECT_FLOAT_EQ(animation->splitTimes()[0], 0);
    EXPECT_FLOAT_EQ(animation->splitTimes()[1], 0.2f);
    EXPECT_FLOAT_EQ(animation->splitTimes()[2], 0.4f);
    EXPECT_EQ(animation->getOrigSpriteFrame(), pictures[0].get());
}

// With a total of 0 the division would be 0 / 0, so the split times must come out as plain zeros,
// along with a warning.
TEST_F(Playback, ZeroDelaysGiveZeroSplitTimes) {
    ExpectWarning expected("a delay above 0");
    auto animation = BSAnimation::create();
    animation->addSpriteFrame(pictures[0], 0, -1);
    animation->addSpriteFrame(pictures[1], 0, -1);
    EXPECT_EQ(animation->totalTime(), 0);
    EXPECT_EQ(animation->splitTimes(), (std::vector<float>{0, 0}));
}

TEST_F(Playback, TheActionShowsEachFrameInTurn) {
    auto animation = BSAnimation::create();
    // The last argument is the z order the sprite takes with this picture; -1 leaves the sprite's
    // z order as it is.
    animation->addSpriteFrame(pictures[0], 0.2f, -1);
    animation->addSpriteFrame(pictures[1], 0.2f, 4);
    animation->addSpriteFrame(pictures[2], 0.6f, -1);
    auto parent = engine::Node::create();
    auto sprite = engine::Sprite::create();
    parent->addChild(sprite, 1);

    auto action = BSAnimate::create(animation);
    EXPECT_FLOAT_EQ(action->duration(), 0.5f) << "created with an animation, it plays twice as fast";
    action->start(sprite);
    // 0.05 of a duration of 0.5 is t = 0.1, still before the second picture's split time of 0.2.
    action->step(0.05f);
    EXPECT_EQ(sprite->frame(), pictures[0].get());
    EXPECT_EQ(sprite->zOrder(), 1);
    action->step(0.1f);  // t = 0.3: the second frame, which moves the sprite to z order 4
    EXPECT_EQ(sprite->frame(), pictures[1].get());
    EXPECT_EQ(sprite->zOrder(), 4);

    action->start(sprite);  // restarted: from the first frame again
    // 0.45 / 0.5 gives t = 0.9, past the last split time of 0.4, so one step passes over the
    // second picture.
    action->step(0.45f);    // several frames at once: the last one stays
    EXPECT_EQ(sprite->frame(), pictures[2].get());
    EXPECT_FALSE(action->isDone());
    // The steps since the restart add up to 0.55, more than the duration of 0.5, which ends the
    // action.
    action->step(0.1f);
    EXPECT_TRUE(action->isDone());
}

TEST_F(Playback, TheActionWaitsForItsAnimationAndAVisibleTarget) {
    auto sprite = engine::Sprite::create();
    auto action = BSAnimate::create();
    // An action created without an animation gets its duration by hand, so that it can run before
    // there is anything to show.
    action->setDuration(1);
    action->start(sprite);
    action->step(0.5f);
    EXPECT_EQ(sprite->frame(), nullptr) << "nothing to show yet";

    auto animation = BSAnimation::create();
    animation->addSpriteFrame(pictures[0], 0.5f, -1);
    animation->addSpriteFrame(pictures[1], 0.5f, -1);
    sprite->setVisible(false);
    ASSERT_TRUE(action->initWithAnimation(animation));
    // A null animation is refused and the one set just before stays in use, as the picture shown
    // at the end proves.
    EXPECT_FALSE(action->initWithAnimation(nullptr));
    action->step(0.1f);
    EXPECT_EQ(sprite->frame(), nullptr) << "an invisible sprite is left alone";
    sprite->setVisible(true);
    // 0.5 + 0.1 + 0.1 = 0.7 seconds have passed since start(), beyond the second picture's split
    // time of 0.5. The steps without an animation and with a hidden sprite count as well.
    action->step(0.1f);  // given its animation mid-way, it catches up at once
    EXPECT_EQ(sprite->frame(), pictures[1].get());
}

}  // namespace
