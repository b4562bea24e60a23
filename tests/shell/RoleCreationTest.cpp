// Role creation: the random names and their tables, the name field, the create button's checks with real taps, and
// the replies to 1005 (refused, repeated, damaged) on the road from a new account into the world.
#include "ShellFixture.h"
#include "foundation/Database.h"
#include "server/core/Reply.h"
#include "shell/CreateUi.h"
#include "shell/NewRole.h"
#include "shell/RememberedAccount.h"
#include "shell/RoleNames.h"
#include "shell/ShellCommands.h"
#include "support/Nodes.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/app/Director.h"
#include "engine/input/TextInput.h"
#include "engine/scene/TextHolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>
#include <stdexcept>

namespace {

using shell_test::ShellFixture;

// 2147483648 is 2 to the power of 31, so this is the last step below one for a draw with 31 random
// bits.
constexpr double kLargestDraw = 1.0 - 1.0 / 2147483648.0;

// Reads one text straight from a table, so the tests can work out a name without the code they
// check. A missing row gives an empty text, which is also how the end of a table is recognised.
std::string column(const std::string& table, const char* key, const char* column, int id) {
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation("SELECT * FROM " + table + " WHERE " + key + " = ?1");
    // Only the id is bound; table and column names cannot be parameters in SQL and are put into
    // the statement as text.
    command->set_integer32(1, id);
    c_sql_table* rows = db.create_table();
    std::string text;
    if (rows->retrieve_row()) text = rows->get_text(rows->get_index(column));
    // The rows go before the operation they were read from, and the text has been copied by then.
    db.destroy_table(rows);
    db.end_operation(command);
    return text;
}

// Gives the first text in the tip, or an empty one while the tip is hidden or has no root.
std::string toastText() {
    engine::Node* root = TipUi::getInstance()->root();
    if (!root || !root->isVisible()) return {};
    for (const auto& child : root->children())
        if (auto* holder = dynamic_cast<engine::TextHolder*>(child.get())) {
            // Trailing line ends are removed, so the result can be compared with the server's
            // plain sentence.
            std::string text = holder->visibleText();
            while (!text.empty() && text.back() == '\n') text.pop_back();
            return text;
        }
    return {};
}

// ---- names

class RoleNames : public ShellFixture {};

TEST_F(RoleNames, DrawsStayBelowOneSoRowsAndLettersStayInTheirTables) {
    struct Case {
        double r;
        int surname, given, whole;
        char letter;
    };
    // A row is the draw times the table's size, rounded down, plus one. For 0.5 that is 150 + 1 =
    // 151 of 300, 211 + 1 = 212 of 422, and 998 + 1 = 999 of 1997. The letters start at 0 with 25
    // to choose from: 12.5 becomes 12, which is M, and Z is not reached.
    const Case cases[] = {
        {0, 1, 1, 1, 'A'},
        {0.5, 151, 212, 999, 'M'},
        {kLargestDraw, 300, 422, 1997, 'Y'},  // in single precision this draw was 1.0: one row past the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(role_names::rowFor(role_names::kSurnames, c.r), c.surname);
        EXPECT_EQ(role_names::rowFor(role_names::kGivenNames, c.r), c.given);
        EXPECT_EQ(role_names::rowFor(role_names::kWholeNames, c.r), c.whole);
        EXPECT_EQ(role_names::letterFor(c.r), c.letter);
    }
    // A fixed seed makes every run check the same 100000 draws.
    role_names::seed(1);
    for (int i = 0; i < 100000; ++i) {
        const double r = role_names::draw();
        ASSERT_GE(r, 0);
        // One itself must not occur, since it would give row 301 of 300.
        ASSERT_LT(r, 1);
    }
}

TEST_F(RoleNames, EveryRowThatCanBeDrawnHoldsAName) {
    // The table of whole names spells its key and column differently from the others, so both are
    // listed for each table.
    const struct {
        const char* table;
        const char* key;
        const char* column;
        int rows;
    } tables[] = {{"xing", "id", "text", role_names::kSurnames},
                  {"ming1", "id", "text", role_names::kGivenNames},
                  {"ming2", "id", "text", role_names::kGivenNames},
                  {"name", "ID", "str", role_names::kWholeNames}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        // Rows are numbered from 1, which is why a draw of 0 has to give 1.
        for (int id = 1; id <= t.rows; ++id) {
            const std::string text = column(t.table, t.key, t.column, id);
            ASSERT_FALSE(text.empty()) << "row " << id;
            // Plain letters only, so a drawn name brings no blanks or signs into the name field.
            ASSERT_TRUE(std::regex_match(text, std::regex("[A-Za-z]+"))) << text;
        }
        // No row follows the last one. If a constant were too small, the names after it could not
        // be drawn, and this check would notice.
        EXPECT_EQ(column(t.table, t.key, t.column, t.rows + 1), "");
    }
}

TEST_F(RoleNames, TheSameSeedDrawsTheSameNamesFromTheRightTables) {
    // The names that the draws must give, read from the tables by hand.
    role_names::seed(7);
    // The surname is drawn first and the given name second. The declarators run from left to
    // right, so the draws are taken in that order.
    const double surnameDraw = role_names::draw(), givenDraw = role_names::draw();
    // The argument 2 takes its given names from ming2, and both kinds share the same surnames.
    const std::string heroine = column("xing", "id", "text", role_names::rowFor(role_names::kSurnames, surnameDraw)) +
                                column("ming2", "id", "text", role_names::rowFor(role_names::kGivenNames, givenDraw));
    // Seeding again restarts the sequence, so the call below meets the same two draws.
    role_names::seed(7);
    EXPECT_EQ(role_names::__rotName2(2), heroine);
    EXPECT_TRUE(std::regex_match(heroine, std::regex("[A-Z][a-z]+"))) << heroine;

    role_names::seed(7);
    // The two letters are drawn before the row, although they stand after the name in the result.
    // Naming the draws fixes their order, which a single long expression would leave open.
    const double first = role_names::draw(), second = role_names::draw(), row = role_names::draw();
    const std::string whole = column("name", "ID", "str", role_names::rowFor(role_names::kWholeNames, row)) +
                              role_names::letterFor(first) + role_names::letterFor(second);
    role_names::seed(7);
    EXPECT_EQ(role_names::rotWholeName(), whole);

    role_names::seed(8);
    EXPECT_NE(role_names::__rotName2(1), role_names::__rotName2(1));  // the generator moves on
}

TEST_F(RoleNames, TheFallbackNameIsALetterTheHashOfTheTimeAndALetter) {
    std::tm time{};
    time.tm_hour = 9;
    time.tm_mday = 30;
    time.tm_min = 5;
    time.tm_mon = 11;
    time.tm_sec = 7;
    time.tm_wday = 2;
    time.tm_yday = 363;
    // The parts are joined without padding: minute 5 and second 7 stay single digits. The month
    // counts from zero, so 11 is December.
    EXPECT_EQ(role_names::timeKey(time),
              "90305117"
              "2363");
    // Empty and null texts both hash to 0.
    EXPECT_EQ(role_names::fast_hash_c(""), 0u);
    EXPECT_EQ(role_names::fast_hash_c(nullptr), 0u);
    for (int i = 0; i < 50; ++i) {
        const std::string name = role_names::__rotName();
        // The hash may be shorter than eight hex digits, in which case blanks fill the gap after
        // the first letter. A value of 1a2b would follow four blanks.
        ASSERT_TRUE(std::regex_match(name, std::regex("[A-Y] *[0-9a-f]{1,8}[A-Y]"))) << name;
        // One letter, eight places for the hash and one letter, whatever the time gives.
        ASSERT_EQ(name.size(), 10u) << name;
    }
}

// ---- the screen

using testing_support::must;

// The desktop's answers to what role creation asks of the platform side: an English device, no price list.
void answerTheQuestions(engine::platform::Handlers& handlers) {
    // Answers 2, which the screen takes as English; the position of the stars depends on it.
    handlers.on("getLanguage", [](auto) { return engine::platform::Value(2); });
    handlers.on("getPriceListAND", [](auto) { return engine::platform::Value(std::string()); });
}

// Opens the creation screen with a recording spinner and no server, so requests can be inspected
// but replies have to be fed in by the test.
class RoleCreation : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        answerTheQuestions(*handlers);
        UiMger::getInstance().init();
        HttpUrl::setWaitSpinner(&spinner);  // in the place of the screens' spinner, which init installed
        SeverList::getInstance()->setCurSer({"cn", "zone", 1});
        // Counts the openings of the world in place of a real one.
        shell_hooks::hooks().openWorld = [this] { ++worlds; };
        NewRole::getInstance()->open();
        frame();
    }
    void TearDown() override {
        // The controller is one instance for the whole process, so a screen left open would reach
        // into the next test. Closing one that is already closed does no harm.
        NewRole::getInstance()->close();
        ShellFixture::TearDown();
    }

    // Looked up at each use and not kept, because the screen can be closed and opened again within
    // a test.
    static CreateUiLayer& layer() {
        return must(UiMger::getInstance().getUiNode<CreateUiLayer>(kTagCreateUi), "creation screen");
    }
    // In the chooser a button's tag is the number of its hero.
    static engine::Node& heroButton(int hero) {
        return must(must(layer().chooser(), "chooser").getChildByTag(hero), "hero button");
    }
    // A real tap on a visible caption of the screen.
    void tapText(const std::string& caption, int times = 1) {
        engine::Node* found = nullptr;
        // Held in a `std::function` so that it can call itself for the children. It visits the
        // whole tree, and when several captions match, the last one visited is taken.
        std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
            if (auto* holder = dynamic_cast<engine::TextHolder*>(node)) {
                std::string text = holder->visibleText();
                while (!text.empty() && text.back() == '\n') text.pop_back();
                if (text == caption && node->isVisible()) found = node;
            }
            for (const auto& c : node->children()) walk(c.get());
        };
        walk(&layer());
        ASSERT_NE(found, nullptr) << caption;
        // Repeated taps follow each other without a frame between them, so the second arrives
        // while the first request is still out.
        for (int i = 0; i < times; ++i) tap(centreOf(*found));
        frame();
    }
    void chooseHero(int hero) {
        tap(centreOf(heroButton(hero)));
        frame();
    }
    static HtmlTextField& field() { return must(layer().nameField(), "name field"); }
    // The field takes the text as its whole new content, so typing again replaces the old name
    // instead of adding to it.
    static void type(const std::string& whole) { field().insertText(std::string_view(whole)); }
    // Takes the name out of the last request and undoes its url encoding. A create request must
    // have been sent before, as the field is not searched for with a fallback.
    std::string sentName() {
        const std::string fields = sentFields();
        // 9 is the length of "UserName=", so this points at the first character of the value.
        const std::size_t at = fields.find("UserName=") + 9;
        const std::string encoded = fields.substr(at, fields.find('&', at) - at);
        std::string decoded;
        for (std::size_t i = 0; i < encoded.size(); ++i) {
            // The test on the length makes sure that two digits follow the percent sign. "%41" has
            // three characters, and 0 + 2 < 3 lets it through.
            if (encoded[i] == '%' && i + 2 < encoded.size()) {
                decoded += static_cast<char>(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
                // Skips the two digits; the loop's own step passes the third character.
                i += 2;
            } else {
                // A plus sign stands for a blank, which the fallback name can contain.
                decoded += encoded[i] == '+' ? ' ' : encoded[i];
            }
        }
        return decoded;
    }

    int worlds = 0;
};

TEST_F(RoleCreation, AChosenHeroShowsItsPictureDescriptionAndStarsAndBackReturnsToTheChooser) {
    EXPECT_EQ(clientUpdata::getInstance()->getCurScene(), kSceneNewRole);
    CreateNewRole& panel = must(layer().panel(), "panel");
    // At 960 the panel is parked beside the visible screen and at 0 it is in view. The panel and
    // the chooser trade these places when a hero is chosen.
    EXPECT_EQ(panel.position().x, 960);
    // -1 means that no hero has been chosen.
    EXPECT_EQ(layer().chosenHero(), -1);

    chooseHero(3);
    EXPECT_EQ(layer().chosenHero(), 3);
    EXPECT_EQ(panel.position().x, 0);
    EXPECT_EQ(must(layer().chooser(), "chooser").position().x, 960);
    EXPECT_NE(must(panel.description(), "description").markup().find("Mage"), std::string::npos);
    // Two, three, three and two stars, row under row.
    engine::Node& stars = must(panel.getChildByTag(4), "stars");
    // Groups the stars by height, as the stars of one row share the same y.
    std::map<float, int> rows;
    for (const auto& star : stars.children()) ++rows[star->position().y];
    ASSERT_EQ(rows.size(), 4u);
    std::vector<int> counts;
    // The map sorts from the lowest y up, so it is read backwards to get the top row first.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) counts.push_back(row->second);
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 3, 2}));
    EXPECT_EQ(stars.position().x, 159);  // the desktop speaks English

    // Going back must undo the choice as well as move the panel, or the create button would still
    // have a hero.
    tapText("Back");
    EXPECT_EQ(layer().chosenHero(), -1);
    EXPECT_EQ(panel.position().x, 960);
    tapText("Choose your hero");  // a tap that hits no button is swallowed and does nothing
    EXPECT_EQ(layer().chosenHero(), -1);
}

TEST_F(RoleCreation, TheNameFieldClipsWhatIsTypedToItsWidth) {
    chooseHero(0);
    struct Case {
        const char* what;
        std::string typed, kept;
    };
    // Each of these characters takes three bytes in UTF-8, so the fifteen that are kept are the
    // first 45 bytes.
    const std::string chinese = "勇者之剑守护王国的荣耀永远不会消逝啊";  // 18 characters
    // A Chinese character takes as much room as two letters, so 30 letters and 15 characters fill
    // the same width. The clipping has to fall between characters and not inside one.
    const Case cases[] = {
        {"40 letters keep 30", std::string(40, 'a'), std::string(30, 'a')},
        {"Chinese characters keep 15", chinese, chinese.substr(0, 15 * 3)},
        {"backspaces are dropped", "Al\bdric", "Aldric"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        type(c.typed);
        EXPECT_EQ(field().getString(), c.kept);
        // The layer's name is what create sends, so it must follow the field after each change.
        EXPECT_EQ(layer().name(), c.kept);
    }

    // Enter closes the keyboard and keeps the text before it; the keyboard opens on the name box only.
    tap(centreOf(field()));
    EXPECT_EQ(engine::Director::instance().textInput().attached(), &field());
    // The line end is taken as the Enter key: it closes the keyboard and does not become part of
    // the name.
    type("Aldric\n");
    EXPECT_EQ(field().getString(), "Aldric");
    EXPECT_EQ(engine::Director::instance().textInput().attached(), nullptr);
    tap(centreOf(field()));
    // A point away from the name box, so the keyboard must stay closed.
    tap(20, 500);
    EXPECT_EQ(engine::Director::instance().textInput().attached(), nullptr);

    // Takes one character off the end and, as the layer's name shows, reports the change like
    // typing does.
    field().deleteBackward();
    EXPECT_EQ(field().getString(), "Aldri");
    EXPECT_EQ(layer().name(), "Aldri");
}

TEST_F(RoleCreation, CreateNeedsAHeroSendsTheFallbackNameAndWaitsForItsReply) {
    // Called directly, since no panel with a button is in view yet. Without a hero it must send
    // nothing.
    layer().onCreateBtn(nullptr);  // no hero yet
    EXPECT_TRUE(spinner.waits.empty());

    chooseHero(3);
    tapText("Create hero", 2);  // the second while the first is still out
    // A single wait for two taps: the second was ignored while the first request had no answer.
    ASSERT_EQ(spinner.waits, std::vector<float>{15});
    // Nothing was typed, so the name sent must have the form of the fallback name.
    const std::string name = sentName();
    EXPECT_TRUE(std::regex_match(name, std::regex("[A-Y] *[0-9a-f]{1,8}[A-Y]"))) << name;
    // Hero 3 travels as sex 1 and career 2, and the account name is taken from the login.
    EXPECT_EQ(sentFields(), "UserName=" + CNetWriter::url_encode(name.c_str()) +
                                "&Sex=1&HeadID=lk&CareerID=2&RetailID=0&Pid=" +
                                CNetWriter::url_encode(login::getInstance()->accountName().c_str()) +
                                "&MobileType=0&GameID=1&ServerID=1&ActionID=1005");
}

TEST_F(RoleCreation, TheRandomNameFitsTheHeroAndGoesWithTheChannel) {
    // The channel set here must appear as RetailID in the create request.
    login::getInstance()->platformLogin().RetailID = "2";
    chooseHero(4);
    role_names::seed(3);
    // Works out the expected name, and the second seeding lets the button meet the same draws. The
    // hero is chosen before the seeding, so the choice cannot use up a draw.
    const std::string hero = role_names::__rotName2(1);
    role_names::seed(3);
    tapText("Random name");
    EXPECT_EQ(field().getString(), hero);
    tapText("Create hero");
    EXPECT_EQ(sentName(), hero);
    // Hero 4 travels as sex 0 and career 3, and its random name comes from the kind with argument
    // 1.
    EXPECT_NE(sentFields().find("&Sex=0&HeadID=lk&CareerID=3&RetailID=2&"), std::string::npos);
}

TEST_F(RoleCreation, ADamagedOrRefusedReplyLeavesTheScreenReadyToTryAgain) {
    chooseHero(3);
    type("Aldric");
    // A well-formed reply with a failure code and a reason, in contrast to the damaged one.
    const std::string refused = [] {
        server::Reply reply;
        reply.fail(2, "Another hero on this server already carries that name.");
        return reply.finish(Command::CreateRole);
    }();
    // The damaged body is two bytes long, too short for a reply's size field. The length is given
    // explicitly, because the zero byte would otherwise end the text after the first.
    for (const std::string& body : {std::string("\x03\x00", 2), refused}) {
        tapText("Create hero");
        // The tap has sent the request and the controller waits. Both bodies must end this state,
        // or the create button would stay dead.
        ASSERT_TRUE(NewRole::getInstance()->isBusy());
        CMemoryStream stream;
        stream.WriteBuffer(body.data(), static_cast<int>(body.size()));
        // No server runs in this test, so the reply is handed to the handler directly.
        NewRole::getInstance()->onCreateRole(&stream);
        EXPECT_FALSE(NewRole::getInstance()->isBusy());
        framesFor(0.2f);
    }
    EXPECT_EQ(toastText(), "Another hero on this server already carries that name.");
    // Two creates and nothing else.
    EXPECT_EQ(spinner.waits.size(), 2u);  // no summary was asked for
    // The hero and the typed name survive the refusal, so the player can change the name and try
    // again.
    EXPECT_EQ(layer().chosenHero(), 3);
    EXPECT_EQ(field().getString(), "Aldric");
    NewRole::getInstance()->close();
    NewRole::getInstance()->close();  // a closed controller stays closed
    EXPECT_FALSE(NewRole::getInstance()->isOpened());
}

TEST_F(RoleCreation, TheSummaryReportsTheNewRoleAndAReturnToLoginCancelsTheWorldStillToOpen) {
    // Returns 0 for a summary that was read; the 2 used further down stands for a failure.
    shell_hooks::hooks().readRoleSummary = [](CMemoryStream*) { return 0; };
    login::getInstance()->setIsReLogin(true);
    // The stream may be null here only because the hook above does not look at it.
    NewRole::getInstance()->onLpRoleData(nullptr);
    // A role summary also ends a relogin that was still marked as running.
    EXPECT_FALSE(login::getInstance()->getIsReLogin());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().method, "selectRole");
    // The id 2 reports a newly created role.
    EXPECT_EQ(nlohmann::json::parse(calls.back().texts.at(0))["_id"], 2);

    NewRole::getInstance()->close();  // the driver goes back to the login scene before the next frame
    framesFor(0.2f);
    // Opening the world is put off for a moment after the report, and closing the controller
    // within that time must cancel it.
    EXPECT_EQ(worlds, 0);

    // A failed summary leaves the screen open and idle.
    NewRole::getInstance()->open();
    shell_hooks::hooks().readRoleSummary = [](CMemoryStream*) { return 2; };
    NewRole::getInstance()->onLpRoleData(nullptr);
    framesFor(0.2f);
    // Still zero after the delay, so the failed summary scheduled no world.
    EXPECT_EQ(worlds, 0);
    EXPECT_TRUE(NewRole::getInstance()->isOpened());
    EXPECT_FALSE(NewRole::getInstance()->isBusy());
}

// The road through the real stand-in server: login without a role, create, summary, report, world.
class RoleCreationRoad : public RoleCreation {
protected:
    // Calls the base fixture and not `RoleCreation::SetUp`, which would open the screen at once
    // and choose the server by hand. Here the login opens it through the hook, as the game does.
    void SetUp() override {
        ShellFixture::SetUp();
        answerTheQuestions(*handlers);
        UiMger::getInstance().init();
        startServer();
        shell_hooks::hooks().openWorld = [this] { ++worlds; };
        shell_hooks::hooks().openRoleCreation = [] { NewRole::getInstance()->open(); };
    }
    // A fresh guest account of the server, logged in through the login controller up to role creation.
    void newAccountUpToCreation() {
        // The reply carries the name before the password, and the callback must read them in that
        // order.
        std::string name, password;
        ask(Command::GuestAccount, {{"DeviceID", ""}}, [&](CNetReader& r) {
            name = r.getString();
            password = r.getString();
        });
        remembered::setGameAccount({name, password});
        // Channel "0" makes the login use the account remembered in the line above.
        login::getInstance()->platformLogin().RetailID = "0";
        login::getInstance()->open();
        login::getInstance()->onLogin();
        // A new account has no role, so the login must end in role creation.
        ASSERT_TRUE(until([] { return NewRole::getInstance()->isOpened(); }));
        frame();
    }
};

TEST_F(RoleCreationRoad, ACreatedRoleIsReportedAndTheWorldOpensAndATakenNameIsRefused) {
    newAccountUpToCreation();
    chooseHero(3);
    type("Aldric");
    // Drops the calls made on the way here, so that the last one is the report of the new role.
    calls.clear();
    tapText("Create hero");
    ASSERT_TRUE(until([&] { return worlds == 1; }));  // 0, 1/30 s, 1008, 1/30 s
    EXPECT_FALSE(NewRole::getInstance()->isOpened());
    EXPECT_FALSE(NewRole::getInstance()->isBusy());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().method, "selectRole");
    const auto report = nlohmann::json::parse(calls.back().texts.at(0));
    EXPECT_EQ(report["_id"], 2);
    EXPECT_EQ(report["roleName"], "Aldric");

    // Another account may not take the name; it picks another one and goes on.
    newAccountUpToCreation();
    // A different hero, so that only the name can be the reason for the refusal.
    chooseHero(0);
    type("Aldric");
    tapText("Create hero");
    // The controller turns idle when the refusal has been handled; the screen stays open all the
    // while.
    ASSERT_TRUE(until([&] { return !NewRole::getInstance()->isBusy(); }));
    framesFor(0.2f);
    EXPECT_EQ(toastText(), "Another hero on this server already carries that name.");
    EXPECT_TRUE(NewRole::getInstance()->isOpened());
    // Replaces the refused name in the same open screen, without a new login.
    type("Brenwyn");
    tapText("Create hero");
    // The counter goes on from the first account, so the second entry makes it two.
    ASSERT_TRUE(until([&] { return worlds == 2; }));
}

TEST_F(RoleCreationRoad, ARepeatedCreateIsAnsweredAsASuccess) {
    newAccountUpToCreation();
    chooseHero(5);
    type("Elwen");
    // Sends the request without the button, with the same hero and name that the tap below will
    // send again.
    NewRole::getInstance()->sendCreate(5, "Elwen");
    ASSERT_TRUE(until([&] { return worlds == 1; }));
    // The answer to the first was lost: the same request again still leads into the world.
    NewRole::getInstance()->open();
    frame();
    chooseHero(5);
    type("Elwen");
    tapText("Create hero");
    // The server knows the role already and answers with success instead of calling the name
    // taken, so the world opens a second time.
    ASSERT_TRUE(until([&] { return worlds == 2; }));
}

}  // namespace
