// The journey driver: reading scripts, checking their verbs, finding texts as a person sees them, and failing on the
// right line with a picture.
#include "driver/Script.h"
#include "driver/Session.h"
#include "driver/Verbs.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextHolder.h"
#include "engine/text/RichLabel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using drive::Step;
namespace fs = std::filesystem;

// ---- scripts

TEST(JourneyScript, LinesBecomeSteps) {
    const struct {
        const char* line;
        const char* verb;
        std::vector<std::string> args;
    } cases[] = {
        {"tap \"Bag\"", "tap", {"Bag"}},
        {"  tap 120 40   # the left button", "tap", {"120", "40"}},
        {"type \"say \\\"hi\\\" \\\\ bye\"", "type", {"say \"hi\" \\ bye"}},
        {"expect \"a # b\"#c", "expect", {"a # b"}},
        {"expect \"\"", "expect", {""}},
        {"expect-request 1204 UserItemID=17", "expect-request", {"1204", "UserItemID=17"}},
        {"wait 1.5\r", "wait", {"1.5"}},
        {"type \"back\\slash\"", "type", {"back\\slash"}},
        {"dump", "dump", {}},
    };
    for (const auto& c : cases) {
        drive::ParsedScript parsed = drive::parseScript(c.line);
        ASSERT_TRUE(parsed.ok()) << c.line << ": " << parsed.error;
        ASSERT_EQ(parsed.steps.size(), 1u) << c.line;
        EXPECT_EQ(parsed.steps[0], (Step{1, c.verb, c.args, {}})) << c.line;
    }
}

TEST(JourneyScript, CommentsAndBlankLinesAreSkippedAndLinesKeepTheirNumbers) {
    drive::ParsedScript parsed =
        drive::parseScript("# label: bag\n\n   \nstart veteran\n\t# only a comment\ntap \"Bag\"");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.steps.size(), 2u);
    EXPECT_EQ(parsed.steps[0].line, 4);
    EXPECT_EQ(parsed.steps[0].source, "start veteran");
    EXPECT_EQ(parsed.steps[1].line, 6);
}

TEST(JourneyScript, ErrorsNameTheLine) {
    // Columns count from 1 and include the verb: in tap "a"b the quote opens at column 5 and
    // closes at 7.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"start\ntap \"Bag", "line 2: the quote at column 5 is not closed"},
        {"tap \"a\"b", "line 1: a blank must follow the quote that closes at column 7"},
        {"\n\n\ntap Bag\"", "line 4: a quote inside the word Bag\": put the whole text in quotes"},
    };
    for (const auto& c : cases) {
        drive::ParsedScript parsed = drive::parseScript(c.script);
        EXPECT_EQ(parsed.error, c.error) << c.script;
        // One bad line empties the whole result, even the valid start before it in the first case,
        // so half a script can't be played.
        EXPECT_TRUE(parsed.steps.empty());
    }
}

TEST(JourneyScript, Numbers) {
    // Stricter than strtof, which would accept +1, 1e5 and nan and would read 1.5s as 1.5. Here
    // the whole word must be digits with an optional minus and decimal point.
    const struct {
        const char* word;
        bool ok;
        float value;
    } cases[] = {{"240", true, 240}, {"-3", true, -3},  {"1.5", true, 1.5f}, {"0.25", true, 0.25f}, {"+1", false, 0},
                 {"1e5", false, 0},  {"nan", false, 0}, {"", false, 0},      {"1.5s", false, 0},    {"1,5", false, 0}};
    for (const auto& c : cases) {
        // A value that is in no case, so a parse that reports success without writing its result
        // is caught.
        float value = -99;
        EXPECT_EQ(drive::parseNumber(c.word, value), c.ok) << c.word;
        if (c.ok) {
            EXPECT_FLOAT_EQ(value, c.value) << c.word;
        }
    }
}

TEST(JourneyVerbs, WordsAreCheckedBeforeAnythingRuns) {
    // check() takes only the steps, so no session is needed to find a wrong word.
    drive::Verbs verbs;
    drive::addScreenVerbs(verbs);
    drive::addGameVerbs(verbs);
    // The number of words decides how tap reads them: one word is a text, even if it looks like a
    // number, two are coordinates, and a third names a place.
    const struct {
        const char* line;
        const char* error;  // the start of the message; empty when the step fits
    } cases[] = {
        {"tap \"Bag\"", ""},
        {"tap 10 20", ""},
        {"tap 1", ""},  // the text "1"
        {"tap a b", "line 2: a is not a number"},
        {"tapp 1 2", "line 2: no verb tapp"},
        {"drag 1 2 3", "line 2: drag takes 4 to 5 words after it, not 3"},
        {"tap 1 2 left", "line 2: no place left"},
        {"wait -1", "line 2: wait takes 0 to 3600 seconds"},
        {"wait soon", "line 2: soon is not a number"},
        {"key home", "line 2: no key home"},
        {"key back", ""},
        {"start", ""},
        {"start veteran", ""},
        {"start old", "line 2: no prepared role old"},
        {"open x", "line 2: x is not a number"},
        {"expect-request 1204 UserItemID=17", ""},
        {"expect-request 1204 UserItemID", "line 2: UserItemID is not FIELD=VALUE"},
        {"dump now", "line 2: dump takes 0 words after it, not 1"},
    };
    for (const auto& c : cases) {
        drive::ParsedScript parsed = drive::parseScript(std::string("# label: desktop\n") + c.line);
        ASSERT_TRUE(parsed.ok()) << c.line;
        std::string error = verbs.check(parsed.steps);
        // Compares only the beginning of the message. An empty expectation would match any message
        // that way, so the check below asks for a really empty one.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.line << " gave: " << error;
        if (!*c.error) {
            EXPECT_EQ(error, "") << c.line;
        }
    }
}

// ---- the screen as a person sees it

class Label : public engine::Node, public engine::TextHolder {
public:
    // The box is in the parent's coordinates, with its origin as the node's position, so the tests
    // can work out screen rectangles by adding the origins up.
    Label(std::string text, engine::Rect box) : text_(std::move(text)) {
        setPosition(box.origin);
        setContentSize(box.size);
    }
    // The text that the driver searches and lists; these labels draw nothing, so no font is
    // needed.
    std::string visibleText() const override { return text_; }

private:
    std::string text_;
};

class Clip : public engine::Node {
public:
    explicit Clip(engine::Rect area) : area_(area) {}
    // In the node's own coordinates: moving the node moves the clip with it. The pointer is to a
    // member, so it holds as long as the node does.
    const engine::Rect* clipRect() const override { return &area_; }

private:
    engine::Rect area_;
};

class TestApp : public engine::AppDelegate {
public:
    explicit TestApp(std::function<void(engine::Scene&)> build) : build_(std::move(build)) {}
    // The scene is filled before it is run, so its first frame already has all the nodes of the
    // test.
    bool applicationDidFinishLaunching() override {
        engine::Director::instance().setDesignResolution(480, 850);
        auto scene = engine::Scene::create();
        build_(*scene);
        engine::Director::instance().runWithScene(scene);
        return true;
    }

private:
    std::function<void(engine::Scene&)> build_;
};

// Returns the new label so that a test can hide, move or wire it up; the parent owns it.
engine::Node* add(engine::Node& parent, const char* text, engine::Rect box, int z = 0) {
    return parent.addChild(engine::make<Label>(text, box), z);
}

class JourneySession : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("vodra-drive-test-" + std::to_string(::getpid()));
        fs::create_directories(root / "data");
        fs::create_directories(root / "package");
        // A package of this one file is enough here, since the scenes are built in code.
        std::ofstream(root / "package" / "package.ini") << "scale=1\n";
    }
    void TearDown() override {
        // The session goes first, while the folders that it was given still exist.
        session.reset();
        fs::remove_all(root);
    }
    // The default frame has the size of the design, 480 by 850, so one pixel is one point and
    // there are no bars. Tests that need another scale pass their own.
    drive::Session& start(const std::function<void(engine::Scene&)>& build, engine::Size frame = {480, 850}) {
        session = std::make_unique<drive::Session>(
            drive::SessionOptions{root / "data", root / "package", root / "gallery", frame});
        // The factory keeps a copy of build, so it doesn't depend on the caller's temporary.
        session->setAppFactory([build] { return std::make_unique<TestApp>(build); });
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(session->ready());
        EXPECT_TRUE(session->launch());
        return *session;
    }
    fs::path root;
    std::unique_ptr<drive::Session> session;
};

TEST_F(JourneySession, OnlyWhatCanBeSeenCounts) {
    drive::Session& s = start([](engine::Scene& scene) {
        add(scene, "Shown", {{10, 10}, {100, 20}});
        add(scene, "Below", {{10, 40}, {100, 20}}, -1);
        add(scene, "Hidden", {{10, 70}, {100, 20}})->setVisible(false);
        engine::Node* faded = scene.addChild(engine::Node::create());
        // The opacity is set on the parent alone, so the driver has to take account of the nodes
        // above a label.
        faded->setOpacity(0);
        add(*faded, "Faded", {{10, 100}, {100, 20}});
        add(scene, "Off the screen", {{500, 10}, {100, 20}});
        add(scene, "   ", {{10, 130}, {100, 20}});
        engine::Node* clip = scene.addChild(engine::make<Clip>(engine::Rect{{0, 0}, {50, 50}}));
        clip->setPosition(200, 200);
        add(*clip, "Inside", {{10, 10}, {20, 10}});
        add(*clip, "Half", {{40, 0}, {20, 10}});
        add(*clip, "Clipped away", {{100, 100}, {20, 10}});
    });
    std::vector<std::string> texts;
    for (const auto& t : s.visibleTexts()) texts.push_back(t.text);
    // In drawing order: Below was added second, but its z of -1 puts it under Shown. The text of
    // blanks alone is left out, like those that are hidden, faded or outside.
    EXPECT_EQ(texts, (std::vector<std::string>{"Below", "Shown", "Inside", "Half"}));
    auto half = s.findText("Half");
    ASSERT_TRUE(half);
    // The clip covers x from 200 to 250 and the label x from 240 to 260, so 10 of its 20 points
    // remain.
    EXPECT_EQ(half->rect, (engine::Rect{{240, 200}, {10, 10}})) << "only the part inside the clip";
}

TEST_F(JourneySession, TextsCutByTheWindowAreFoundButNotParkedMovingOrClippedOnes) {
    drive::Session& s = start([](engine::Scene& scene) {
        add(scene, "Inside", {{10, 10}, {100, 20}});
        // Ends at y 860 where the window ends at 850; the next one ends at x 520 where the window
        // ends at 480. Parked starts at 960 and lies wholly outside, so it isn't cut.
        add(scene, "Over the top", {{10, 840}, {100, 20}});
        add(scene, "Past the right edge", {{420, 400}, {100, 20}});
        add(scene, "Parked", {{960, 400}, {100, 20}});
        add(scene, "Hidden below", {{10, -30}, {100, 20}})->setVisible(false);
        // Reaches from x 400 to 600 and so is cut too, but a text on the move is expected to cross
        // the edge.
        add(scene, "Running across", {{400, 300}, {200, 20}})->runAction(engine::moveTo(5, {-200, 300}));
        // A list whose clip lies inside the window: its rows beyond the clip are scrolled away, not cut.
        engine::Node* list = scene.addChild(engine::make<Clip>(engine::Rect{{0, 0}, {200, 100}}));
        // The clip now covers y from 700 to 800. The first row lies at 820 to 880 and crosses the
        // window's edge, but the clip already hides it. The second, at 790 to 810, is cut by the
        // clip and not by the window.
        list->setPosition(100, 700);
        add(*list, "Scrolled away", {{0, 120}, {100, 60}});
        add(*list, "Half in the list", {{0, 90}, {100, 20}});
    });
    std::vector<std::string> cut;
    for (const auto& t : s.textsBeyondWindow()) cut.push_back(t.text);
    EXPECT_EQ(cut, (std::vector<std::string>{"Over the top", "Past the right edge"}));
    auto over = s.textsBeyondWindow().front();
    EXPECT_EQ(over.rect, (engine::Rect{{10, 840}, {100, 20}})) << "the whole text, not the part inside";
}

TEST_F(JourneySession, AScreenShowsSomethingWhenATextOrPictureOfItIsInsideTheWindow) {
    // Set while the scene is built and owned by it, so they are good only as long as the session
    // runs.
    engine::Node* empty = nullptr;
    engine::Node* offside = nullptr;
    engine::Node* worded = nullptr;
    drive::Session& s = start([&](engine::Scene& scene) {
        empty = scene.addChild(engine::Node::create());
        add(*empty, "   ", {{10, 10}, {100, 20}});
        add(*empty, "Hidden", {{10, 40}, {100, 20}})->setVisible(false);
        offside = scene.addChild(engine::Node::create());
        add(*offside, "Parked", {{960, 10}, {100, 20}});
        worded = scene.addChild(engine::Node::create());
        add(*worded, "Title", {{10, 10}, {100, 20}});
    });
    (void)s;
    // Has two labels, one of blanks and one hidden: having children isn't enough to count as
    // showing something.
    EXPECT_FALSE(drive::Session::showsAnything(*empty));
    EXPECT_FALSE(drive::Session::showsAnything(*offside));
    EXPECT_TRUE(drive::Session::showsAnything(*worded));
}

TEST_F(JourneySession, TextsAreFoundExactlyFirstAndOnTop) {
    drive::Session& s = start([](engine::Scene& scene) {
        add(scene, "Bag full", {{0, 0}, {100, 20}});
        add(scene, "Bag", {{0, 100}, {100, 20}});
        add(scene, "OK", {{0, 200}, {100, 20}});
        add(scene, "OK", {{200, 200}, {100, 20}}, 1);
        add(scene, "Moonsteel\n  Blade", {{0, 300}, {100, 40}});
    });
    // The exact text wins over Bag full, which comes first in the scene and only contains the
    // word; without an exact match, as for full below, a part is enough.
    EXPECT_EQ(s.findText("Bag")->rect.origin.y, 100);
    EXPECT_EQ(s.findText("full")->text, "Bag full");
    EXPECT_EQ(s.findText("OK")->rect.origin.x, 200) << "the one drawn last lies on top";
    // The line break and the blanks after it count as one blank in the search.
    EXPECT_TRUE(s.findText("Moonsteel Blade"));
    EXPECT_FALSE(s.findText("Sword"));
    // A blank alone finds nothing, although Bag full contains one.
    EXPECT_FALSE(s.findText(" "));
}

TEST_F(JourneySession, RichLabelsShowTheirTextWithoutMarkup) {
    const char* lato = "/usr/share/fonts/truetype/lato/Lato-Regular.ttf";
    if (!fs::exists(lato)) GTEST_SKIP() << "the Lato font is not installed";
    // Before start(), because the label is made during the launch and needs the font then.
    engine::text::Fonts::instance().setDefaultFont(lato, 14);
    drive::Session& s = start([](engine::Scene& scene) {
        auto label = engine::RichLabel::create("<font color='#ff0000'>Moonsteel</font> Blade<br/>+3 &lt;rare&gt;");
        label->setPosition(100, 400);
        scene.addChild(label);
    });
    auto found = s.findText("Moonsteel Blade +3 <rare>");
    ASSERT_TRUE(found);
    // The text found keeps the line break from the markup, while the search above matched it with
    // a blank.
    EXPECT_EQ(found->text, "Moonsteel Blade\n+3 <rare>");
    EXPECT_GT(found->rect.size.width, 0);
    // The fonts are shared by the whole process, so the default set here is taken back for the
    // tests that follow.
    engine::text::Fonts::instance().clear();
}

TEST_F(JourneySession, ATapTouchesTheCentreOfTheTextEvenWithBars) {
    std::vector<engine::Vec2> touched;
    // A frame twice as wide as the design: bars left and right, and two pixels a point.
    drive::Session& s = start(
        [&touched](engine::Scene& scene) {
            engine::Node* label = add(scene, "Bag", {{100, 300}, {80, 40}});
            engine::TouchHandler handler;
            // Only a touch that begins on the label is taken, so ended is called for no other.
            handler.began = [label](engine::Touch& t) { return label->containsWorldPoint(t.location); };
            handler.ended = [&touched](engine::Touch& t) { touched.push_back(t.location); };
            label->setTouchHandler(0, true, std::move(handler));
        },
        {1920, 1700});
    drive::Verbs verbs;
    drive::addScreenVerbs(verbs);
    // The second tap, at 10 10, misses the label, which covers x 100 to 180 and y 300 to 340. That
    // is why three taps give two touches.
    drive::ParsedScript script = drive::parseScript("tap \"Bag\"\ntap 10 10\ntap 120 310");
    ASSERT_TRUE(drive::play(s, verbs, script.steps, "tap.journey"));
    ASSERT_EQ(touched.size(), 2u);
    // The centre of the label is 100 + 80 / 2 = 140 by 300 + 40 / 2 = 320. In the frame the scale
    // is 1700 / 850 = 2, so the design is 960 pixels wide with a bar of 480 on each side; without
    // taking off the bar and the scale the tap would land elsewhere.
    EXPECT_NEAR(touched[0].x, 140, 0.01);
    EXPECT_NEAR(touched[0].y, 320, 0.01);
    EXPECT_NEAR(touched[1].x, 120, 0.01);
    EXPECT_NEAR(touched[1].y, 310, 0.01);
}

TEST_F(JourneySession, AFailedStepNamesItsLineAndLeavesAPicture) {
    drive::Session& s = start([](engine::Scene& scene) { add(scene, "Bag", {{0, 0}, {80, 40}}); });
    drive::Verbs verbs;
    drive::addScreenVerbs(verbs);
    drive::ParsedScript script = drive::parseScript("expect \"Bag\"\n# then\nexpect \"Sword\"\nexpect \"Bag\"");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(drive::play(s, verbs, script.steps, "journeys/bag.journey"));
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("journeys/bag.journey:3: expect \"Sword\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"Sword\" is not on the screen; on the screen: \"Bag\""), std::string::npos) << printed;
    // The name is made from the script's name without folder and ending, and the line that failed.
    EXPECT_TRUE(fs::exists(root / "gallery" / "failed-bag-line3.png"));
}

TEST_F(JourneySession, KeepingGoingReportsEveryFailedCheckButStopsAtAFailedAction) {
    drive::Session& s = start([](engine::Scene& scene) { add(scene, "Bag", {{0, 0}, {80, 40}}); });
    drive::Verbs verbs;
    drive::addScreenVerbs(verbs);
    // Two checks fail, then an action does. Checks leave the screen as it was, so the next one
    // still means something; after a tap that didn't happen, the check for Boots would be judging
    // the wrong screen.
    drive::ParsedScript script =
        drive::parseScript("expect \"Sword\"\nexpect \"Shield\"\ntap \"Helmet\"\nexpect \"Boots\"");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(drive::play(s, verbs, script.steps, "bag.journey", /*keepGoing=*/true));
    std::string printed = testing::internal::GetCapturedStderr();
    for (const char* line : {"bag.journey:1:", "bag.journey:2:", "bag.journey:3:"})
        EXPECT_NE(printed.find(line), std::string::npos) << line << "\n" << printed;
    EXPECT_EQ(printed.find("bag.journey:4:"), std::string::npos) << "a failed tap ends the journey";
}

TEST_F(JourneySession, WarningsFailUnlessTheScriptExpectsThem) {
    drive::Session& s = start([](engine::Scene&) {});
    drive::Verbs verbs;
    drive::addScreenVerbs(verbs);
    // Logs a warning and returns an empty string, which means success, so only the warning can
    // make the step fail.
    verbs.add("break", {"break", nullptr, [](drive::Session&, const Step&) {
                            engine::log::warn("Art/missing.png: no such picture");
                            return std::string();
                        }});
    const struct {
        const char* script;
        bool passes;
        const char* printed;
    } cases[] = {
        {"wait 0\nbreak", false, "x.journey:2: break\n  unexpected warning: Art/missing.png: no such picture"},
        {"expect-warning \"missing.png\"\nbreak", true, ""},
        {"expect-warning \"missing.png\"\nbreak\nbreak", false, "x.journey:3: break"},
        {"expect-warning \"other.png\"\nwait 1", false, "x.journey:1: expect-warning \"other.png\"\n  no warning"},
    };
    // The cases share one session, so the loop at the end takes off each expectation left unmet
    // before the next case starts.
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        bool passed = drive::play(s, verbs, drive::parseScript(c.script).steps, "x.journey");
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(passed, c.passes) << c.script << "\n" << printed;
        // An empty expectation is found in any output, so for the passing case only the result
        // above counts.
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.script << "\n" << printed;
        while (s.unmetWarning()) s.acceptExpectedWarning(s.unmetWarning()->second);
    }
}

TEST_F(JourneySession, WaitStepsTheClockInFrames) {
    drive::Session& s = start([](engine::Scene&) {});
    unsigned before = engine::Director::instance().frameCount();
    s.advance(1.5f);
    // The clock runs at 30 frames a second: 1.5 seconds are 45 frames, and the 0.1 seconds below
    // are 3.
    EXPECT_EQ(engine::Director::instance().frameCount() - before, 45u);
    int hooks = 0;
    s.setBeforeFrame([&hooks] { ++hooks; });
    s.advance(0.1f);
    EXPECT_EQ(hooks, 3);
    // A clock of the journey's moves with every frame, whatever waits for replies.
    int ticks = 0;
    s.setEveryFrame([&ticks] { ++ticks; });
    // With this hook taken off, the ticks that follow can come only from the other one.
    s.setBeforeFrame(nullptr);
    s.frames(2);
    EXPECT_EQ(ticks, 2);
    // Both hooks refer to local counters and the session lives on until TearDown(), so neither may
    // stay set after the test.
    s.setEveryFrame(nullptr);
}

TEST_F(JourneySession, TheGameVerbsSayWhatTheyLack) {
    drive::Session& s = start([](engine::Scene&) {});
    drive::Verbs verbs;
    drive::addGameVerbs(verbs);
    // Each line is a valid script, so the failure comes when the verb runs: no server is attached
    // to this session, and its scene is empty.
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"start fresh", "needs the stand-in server"},
        {"open 22", "no screen has the tag 22"},
        {"expect-request 1204 UserItemID=17", "needs the stand-in server"},
        {"server-wait 7200", "needs the stand-in server"},
        {"expect-shown 1 14 2", "screen 1 is not on the scene"},
    };
    for (const auto& c : cases) {
        drive::ParsedScript script = drive::parseScript(c.line);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(drive::play(s, verbs, script.steps, "game.journey")) << c.line;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(c.why), std::string::npos) << c.line;
    }
}

}  // namespace
