// The chat, friend and mail screens over the stand-in server: what another player's name, line or letter becomes
// on the screen, what is sent and what is not, and how the lists lay their rows out.
#include "SocialWorld.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "server/core/Database.h"
#include "server/social/SocialArea.h"
#include "server/social/Townsfolk.h"
#include "shell/MailStore.h"
#include "social/FriendMger.h"
#include "social/chat/ChatUi.h"
#include "social/friends/FriendUi.h"
#include "social/mail/MailUi.h"
#include "social/team/TeamBattlesUi.h"
#include "social/team/TeamMgr.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include "engine/scene/Sprite.h"
#include "engine/widgets/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace social_test;
using server::items::RolePreset;

// Each test starts with a logged-in role and the shared art sheet loaded. Requests are logged in
// two places: the base class keeps its own list, read by sent(), while the commands logged here go
// to `extra`, read by sentExtra().
class SocialScreens : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        UiMger::getInstance().init();
        ASSERT_TRUE(engine::FrameCache::instance().addSheet("Art/UI/common.plist"));
        friendMger::getInstance()->init();
        // logRequests is wrapped because a fatal assertion inside a helper leaves just that
        // helper; without the wrapper SetUp would carry on after a failed one.
        ASSERT_NO_FATAL_FAILURE(logRequests({9203, 1000, 9301}, extra));
        prepare(RolePreset::Veteran);
        ASSERT_TRUE(readSummary());
        watch({9203, 1000, 9301});  // replies come once the server has handled and stored a request
    }
    // The screens and managers opened in SetUp are closed before the base class takes the world
    // down, so the base teardown runs last.
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        UiMger::getInstance().closeArrUi();
        UiMger::getInstance().destroy();
        friendMger::getInstance()->close();
        MailStore::getInstance().clear();
        SocialWorld::TearDown();
    }
    // Drains before taking the lock, then returns a copy, so the caller can sort or compare it
    // while requests are still being logged. Reading does not empty the log: counts in a test add
    // up from its start.
    std::vector<std::string> sentExtra() {
        drain();
        std::lock_guard lock(logMutex);
        return extra;
    }
    // Opens the screen through UiMger as the game would, lets one frame pass and looks the layer
    // up by its tag. The callers check the result for null before using it.
    template <class Layer>
    static Layer* open(int tag) {
        UiMger::getInstance().openui(tag);
        GameFixture::frames(1);
        return UiMger::getInstance().getUiNode<Layer>(tag);
    }
    // Builds a chat line from a fixed sender id. The defaults (sex 0, role type 1, career 1)
    // matter to tests that leave them out, since name colour and class tag depend on them.
    static ChatInfo line(int serial, std::string name, std::string text, int sex = 0, int roleType = 1,
                         int career = 1) {
        ChatInfo l;
        l.serial = serial;
        l.senderId = "2000001007";
        l.senderName = std::move(name);
        l.text = std::move(text);
        l.sex = sex;
        l.roleType = roleType;
        l.careerType = career;
        return l;
    }

    // Holds the requests of commands 9203, 1000 and 9301, written as "command field=value ...".
    // sent() does not look here, so asking it for 9301 finds nothing.
    std::vector<std::string> extra;
};

TEST_F(SocialScreens, AChatLineShowsNamesAndTextLiterallyWithItsFaceAndClass) {
    auto* chat = open<ChatUiLayer>(kTagChatUi);
    ASSERT_NE(chat, nullptr);
    // The name carries both a tag and a printf placeholder, so it would show up if it were parsed
    // as markup or used as a format string. The text mixes a face code, [3], with a bare '<'.
    chat->setMsgList(0, {line(1, "<img src=\"x\"/>%s", "hello[3] a<b", 1, 2, 3)});
    const std::string markup = chat->viewMarkup(0);
    EXPECT_EQ(markup.find("<img"), std::string::npos);
    EXPECT_NE(markup.find("&lt;img src=\"x\"/>%s"), std::string::npos);
    // The colour is matched together with the start of the escaped name, which proves that it
    // belongs to the name and not to some other part of the line.
    EXPECT_NE(markup.find("color='#e84cd4'>&lt;img"), std::string::npos);  // sex 1
    // A face code splits the text: the font element closes after "hello", then the face element
    // follows. Only '<' is escaped in these strings; '>' and the quotes stay as they are.
    EXPECT_NE(markup.find("hello</font><ccb src=\"Art/face/face_henhao.ccbi\" play=\"auto\" anim=\"anim\"/>"),
              std::string::npos);
    EXPECT_NE(markup.find("a&lt;b"), std::string::npos);
    EXPECT_NE(markup.find("[Archmage]"), std::string::npos);  // profession 2, career type 3

    chat->setMsgList(0, {line(2, "Bram", "hi", 0, 0)});
    EXPECT_NE(chat->viewMarkup(0).find("color='#3d64e9'>Bram"), std::string::npos);  // sex 0
    // The career is still 1 by default here, so it is the role type of 0 alone that suppresses the
    // tag.
    EXPECT_EQ(chat->viewMarkup(0).find("[Warrior]"), std::string::npos);             // profession 0: no tag
}

TEST_F(SocialScreens, ChatListsKeepEachSerialOnceAndDropOnlyTheOldest) {
    auto* chat = open<ChatUiLayer>(kTagChatUi);
    ASSERT_NE(chat, nullptr);
    const std::vector<ChatInfo> lines = {line(5, "A", "a"), line(6, "B", "b")};
    // The static ChatUi calls reach the open layer, which is then read through `chat`. The same
    // two serials, 5 and 6, are handed over twice and must still make two lines.
    ChatUi::setMsgList(0, lines);
    ChatUi::setMsgList(0, lines);
    ChatUi::setMsgList(2, lines);  // no such view
    ASSERT_EQ(chat->lines(0).size(), 2u);
    ChatUi::popItem(0, 6);  // not the oldest: nothing goes
    EXPECT_EQ(chat->lines(0).size(), 2u);
    ChatUi::popItem(0, 5);
    ASSERT_EQ(chat->lines(0).size(), 1u);
    EXPECT_EQ(chat->lines(0).front().serial, 6);
    // The lines given to view 0, and those for the view that does not exist, must not have spilled
    // into view 1.
    EXPECT_TRUE(chat->lines(1).empty());
}

TEST_F(SocialScreens, SendingChoosesBetweenChatTheTypedCommandAndNothing) {
    auto* chat = open<ChatUiLayer>(kTagChatUi);
    ASSERT_NE(chat, nullptr);
    ASSERT_NE(chat->field(), nullptr);
    // Nothing is typed yet, so this press must send nothing. The exact two-entry list below proves
    // it, as a third request would make the comparison fail.
    chat->onSendBtn(nullptr);  // empty
    chat->field()->insertText("gm.level 10");
    chat->onSendBtn(nullptr);
    // The field must have been emptied by the previous press, or this text would be appended to
    // "gm.level 10" and the expected Content would not match.
    chat->field()->insertText("hello <b>");
    chat->onSendBtn(nullptr);
    ASSERT_TRUE(handled(1000, 1));
    ASSERT_TRUE(handled(9203, 1));
    std::vector<std::string> sent = sentExtra();
    std::sort(sent.begin(), sent.end());  // each request travels on its own worker
    // The tag travels unescaped: escaping belongs to the drawing of a line, not to the request.
    // The "gm." text goes out as command 1000 and ordinary text as 9203.
    EXPECT_EQ(sent, (std::vector<std::string>{"1000 Cmd=gm.level 10", "9203 ChatType=2 Content=hello <b>"}));

    // The guild view without a guild: a toast, the input emptied, nothing sent.
    chat->resolveSelector("onWorldBtn")(nullptr);
    EXPECT_EQ(chat->selectedView(), 1);
    EXPECT_EQ(chat->chatType(), ChatUiLayer::kChatTypeGuild);
    chat->onSendBtn(nullptr);
    EXPECT_EQ(toast(), "Join a guild to talk in the guild chat.");
    EXPECT_EQ(chat->field()->getString(), "");
    // Still the two requests from the first half, since the log is cumulative.
    EXPECT_EQ(sentExtra().size(), 2u);
}

TEST_F(SocialScreens, FriendRowsStackDownFromTheTop) {
    auto* friends = open<FriendUiLayer>(kTagFriendUi);
    ASSERT_NE(friends, nullptr);
    // The third height differs so that a layout using one fixed row height would give wrong
    // positions. The sum is 520.
    const int heights[] = {100, 100, 120, 100, 100};
    for (int i = 0; i < 5; ++i) {
        friendInfo player;
        player.id = std::to_string(i + 1);
        player.name = i == 0 ? "<b>Bold</b>" : "P";
        player.roleType = 1 + i % 3;
        friends->addItem(0, player);
        friends->addItem(0, player);  // a second row for one id is not made
    }
    ASSERT_EQ(friends->rows(0).size(), 5u);
    // Sizes are forced before updataHeight lays the rows out, so the expected positions do not
    // depend on how tall a real row happens to be.
    for (int i = 0; i < 5; ++i) friends->rows(0)[static_cast<std::size_t>(i)]->setContentSize({480, float(heights[i])});
    friends->updataHeight(0);
    std::vector<float> ys;
    for (FriendItemUi* row : friends->rows(0)) ys.push_back(row->position().y);
    // A row's y is its top edge, counted up from the bottom of the list: 520, then 520-100=420,
    // 420-100=320, 320-120=200 and 200-100=100. The last row, 100 high, ends at 0.
    EXPECT_EQ(ys, (std::vector<float>{520, 420, 320, 200, 100}));
    EXPECT_NE(friends->rows(0)[0]->summary().find("&lt;b>Bold&lt;/b>"), std::string::npos);

    FriendUi::popItem(2, "1");  // a search row's view is no list
    // Id "1" does exist in view 0, so a bad view number that fell back to the first list would
    // remove a row and change the count below.
    friendMger::getInstance()->popFrind(4, "1");
    EXPECT_EQ(friends->rows(0).size(), 5u);
    friends->setSelectView(2);
    EXPECT_EQ(friends->getChildByTag(2)->position().x, 240);
    friends->setSelectView(0);
    EXPECT_EQ(friends->getChildByTag(0)->position().x, 0);
}

// The box outlives the row that opened it, so it has to remember the friend's id and not the row.
// The test forces the case by having the list rebuilt between the question and the answer.
TEST_F(SocialScreens, TheDeleteBoxActsOnTheIdEvenWhenAListReplyReplacedTheRows) {
    friendMger* manager = friendMger::getInstance();
    auto* friends = open<FriendUiLayer>(kTagFriendUi);
    ASSERT_NE(friends, nullptr);
    manager->sendFriendList();
    ASSERT_TRUE(handled(9101, 1));
    drain();
    ASSERT_EQ(friends->rows(0).size(), 4u);
    // Copied as a string because the row itself is replaced by the second list reply; no pointer
    // to a row may be kept across that.
    const std::string first = friends->rows(0).front()->info().id;
    friends->rows(0).front()->resolveSelector("onEraseBtn")(nullptr);
    // The box was added last, so it is the scene's last child. The cast gives null if erasing
    // opened nothing.
    auto* box = dynamic_cast<MsgBoxUi*>(scene()->children().back().get());
    ASSERT_NE(box, nullptr);
    manager->sendFriendList();  // the rows are made anew under the box
    // The count adds up: 2 means the second list request of this test, not two more.
    ASSERT_TRUE(handled(9101, 2));
    drain();
    // Emitting the signal by hand stands for a press on OK, with the box's own tag passed along.
    box->okTextSignal.emit(box->textTag);
    drain();
    EXPECT_EQ(sent(9104), (std::vector<std::string>{"9104 FriendID=" + first}));
    EXPECT_EQ(friends->rows(0).size(), 3u);
    EXPECT_EQ(friends->getFriendItem(0, first), nullptr);
}

TEST_F(SocialScreens, MailRowsShowLettersAsTextAndRepliesGoOnlyToFriends) {
    auto* box = open<MailUiLayer>(kTagMailUi);
    ASSERT_NE(box, nullptr);
    // The two mails differ in length of body: a few characters here, 400 in the next one, enough
    // to make its row taller.
    mailNode letter{7, 2, "<b>hi</b>", "Caption", "2000001000", "Mira Dawnfield"};
    mailNode system{8, 3, std::string(400, 'x'), "News", "0", ""};
    MailUi::addItem(letter, false);
    MailUi::addItem(letter, true);  // the same mail again
    MailUi::addItem(system, false);
    ASSERT_EQ(box->rows().size(), 2u);
    MailItemUi* grown = box->getMailItem(8);
    EXPECT_GT(grown->get_height(), box->getMailItem(7)->get_height());  // a long body grows the row
    // The mail added first lies at the bottom of the list, so its top edge is as high as the row
    // itself.
    EXPECT_EQ(box->getMailItem(7)->position().y, box->getMailItem(7)->get_height());
    // The second addItem for mail 7 passed true as the read flag. The row is still unread, so a
    // repeated id leaves the existing row untouched.
    EXPECT_FALSE(box->getMailItem(7)->isRead());
    MailUi::popItem(8);
    EXPECT_EQ(box->rows().size(), 1u);

    // Replies: too long, to a stranger, then to a friend under the friend list's name.
    friendMger::getInstance()->sendFriendList();
    ASSERT_TRUE(handled(9101, 1));
    drain();
    std::string friendName;
    const std::string friendId = friendMger::getInstance()->getArrFriend(0).front().id;
    // The name is filled in through the second argument and is what the request is expected to
    // carry.
    friendMger::getInstance()->findFriend(friendId, friendName);
    auto* reply = open<RaplyUiLayer>(kTagRaplyUi);
    ASSERT_NE(reply, nullptr);
    RaplyUi::setRoleId(friendId);
    // A deliberately wrong name: the request checked below must carry the friend list's name for
    // this id instead.
    RaplyUi::setName("someone else");
    // One character over the limit. The refusal leaves the screen open, so the player can write
    // again.
    reply->field()->insertText(std::string(121, 'a'));
    reply->onReplyBtn(nullptr);
    EXPECT_EQ(toast(), "A letter holds at most 120 characters.");
    EXPECT_TRUE(UiMger::getInstance().isopenui(kTagRaplyUi));
    clearToasts();
    // Exactly at the limit. The refused text must be gone by now, as 121 characters left over
    // would put this one over the limit as well.
    reply->field()->insertText(std::string(120, 'a'));
    reply->onReplyBtn(nullptr);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagRaplyUi));
    ASSERT_TRUE(handled(9301, 1));
    EXPECT_EQ(sentExtra(), (std::vector<std::string>{"9301 ToUserID=" + friendId + " ToUserName=" + friendName +
                                                     " Content=" + std::string(120, 'a')}));

    // The letter is in the friend's mail box, from the hero under the role's own name.
    std::vector<std::string> letters;
    // Looks in the receiver's mail box. The request names no sender, so "Aldric" in the stored row
    // has to come from the server's own knowledge of the role.
    inDb([&](server::Database& db) {
        server::Statement mails = db.prepare("SELECT type, sender_name, body FROM mails WHERE uid = ?");
        mails.bind(1, static_cast<std::int64_t>(std::stoll(friendId)));
        while (mails.step())
            letters.push_back(std::to_string(mails.integer(0)) + " " + mails.text(1) + " " + mails.text(2));
    });
    EXPECT_EQ(letters, (std::vector<std::string>{"2 Aldric " + std::string(120, 'a')}));

    // The layer closed after the successful send, so the old pointer is not used again and a new
    // one is fetched.
    reply = open<RaplyUiLayer>(kTagRaplyUi);
    RaplyUi::setRoleId("12345");
    reply->field()->insertText("hello");
    reply->onReplyBtn(nullptr);
    EXPECT_EQ(toast(), "You can only write to your friends.");
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagRaplyUi));
    // The stranger is refused before anything is sent: the one request is still the letter to the
    // friend. Unlike an overlong letter, this refusal closes the screen.
    EXPECT_EQ(sentExtra().size(), 1u);
}

}  // namespace

namespace {

TEST_F(SocialScreens, ATapSelectsAMailAndDeletingItClearsTheSelection) {
    auto* box = open<MailUiLayer>(kTagMailUi);
    ASSERT_NE(box, nullptr);
    MailUi::addItem(mailNode{7, 3, "Welcome", "Hello", "0", ""}, false);
    MailUi::addItem(mailNode{9, 2, "Hi", "From a friend", "2000001000", "Mira Dawnfield"}, true);
    GameFixture::frames(1);
    MailItemUi* newest = box->getMailItem(9);
    ASSERT_NE(newest, nullptr);
    EXPECT_TRUE(newest->isRead());
    // The caption, inside the row's paper and clear of its buttons.
    const engine::Vec2 at = newest->convertToWorldSpace({120, -24});
    // A row hangs down from its origin, hence the negative y inside it. The point is in world
    // coordinates with y upwards, which tap() turns into touch coordinates.
    GameFixture::tap(at.x, at.y);
    EXPECT_EQ(box->selectedId(), 9u);
    const engine::Vec2 older = box->getMailItem(7)->convertToWorldSpace({120, -24});
    GameFixture::tap(older.x, older.y);
    EXPECT_EQ(box->selectedId(), 7u);
    // Removing the selected mail must reset the selection and not pass it on to mail 9, which
    // stays in the list.
    MailUi::popItem(7);
    EXPECT_EQ(box->selectedId(), mail::kNoMail);
    EXPECT_EQ(box->rows().size(), 1u);
}

}  // namespace

namespace {

// Collects the result code of each reply. It is registered as a listener by address, so it must be
// unregistered before it goes out of scope.
struct Results : Trackable {
    int on(CMemoryStream* stream) {
        CNetReader* reader = CNetReader::getInstance();
        // The stream has to be pushed into the shared reader before getResult() means anything. A
        // reply that cannot be read is noted as -1, which keeps it apart from the server's codes.
        codes.push_back(reader->pushNetStreamEx(stream) ? reader->getResult() : -1);
        return 0;
    }
    std::vector<int> codes;
};

// Sends without the reply screen, whose own checks would stop these letters, to show that the
// server applies the rules itself.
TEST_F(SocialScreens, TheServerTakesLettersOnlyBetweenFriends) {
    Results results;
    NetClient::getInstance()->register_net_cmd(9301, &results, &Results::on);
    std::vector<std::int64_t> folk;
    inDb([&](server::Database& db) { folk = server::social::townsfolk(db, 1); });
    // The writer is shared and static, so it is reset first; fields left from an earlier request
    // would otherwise go along with this one.
    const auto send = [](std::int64_t to, const std::string& text) {
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeInt32("ToUserID", static_cast<int>(to));
        CNetWriter::writeString("ToUserName", "anyone");
        CNetWriter::writeString("Content", text.c_str());
        HttpUrl::getInstance()->sendMesg(9301, 15);
    };
    // Four letters: to someone who is no friend, one character too long, blanks only, and one that
    // is allowed. The first three should each get code 2, the last one 0.
    send(folk[1], "not a friend");
    send(folk[0], std::string(121, 'a'));
    send(folk[0], "   ");
    send(folk[0], "<b>hi</b>");
    ASSERT_TRUE(frames([&] { return results.codes.size() == 4; }));
    std::sort(results.codes.begin(), results.codes.end());  // the replies come in any order
    // Sorting loses which letter got which code. The database check below settles that the
    // accepted one was the fourth.
    EXPECT_EQ(results.codes, (std::vector<int>{0, 2, 2, 2}));
    std::vector<std::string> letters;
    inDb([&](server::Database& db) {
        server::Statement mails = db.prepare("SELECT uid, sender_name, body FROM mails WHERE uid = ?");
        mails.bind(1, folk[0]);
        while (mails.step())
            letters.push_back(std::to_string(mails.int64(0)) + " " + mails.text(1) + " " + mails.text(2));
    });
    EXPECT_EQ(letters, (std::vector<std::string>{std::to_string(folk[0]) + " Aldric <b>hi</b>"}));
    NetClient::getInstance()->unregister_all(&results);
}

TEST_F(SocialScreens, TeamResultsListFlagFalseLastAndAFailedSignUpRestoresTheStanding) {
    // The fixture does not start TeamMgr, so this test pairs init() here with shutdown() at its
    // end.
    TeamMgr::getInstance()->init();
    auto* layer = open<TeamBattlesUiLayer>(kTagTeamBattlesUi);
    ASSERT_NE(layer, nullptr);
    drain();  // the member list of a player in no team
    ASSERT_EQ(layer->getState(), kTeamFree);

    // The sign-up button shows "signed up" at once; a failed transfer puts the standing back.
    layer->setState(kTeamSignedUp);
    dispatchFailure(6501);
    EXPECT_EQ(layer->getState(), kTeamFree);

    layer->setState(kTeamResults);
    server::Reply r;
    // The fields are read in the order they are put: the coin total checked at the end, a text,
    // then the number of records, which must match the four rows below.
    r.putInt(1234);
    r.putString("Winners");
    r.putInt(4);
    const auto row = [&](const std::string& blue, const std::string& red, int flag) {
        r.record([&] {
            r.putString(blue);
            r.putString(red);
            r.putInt(flag);
        });
    };
    row("A", "B", 1);
    row("lost early", "X", 0);
    row("C", "D", 1);
    row("lost late", "Y", 0);  // replaces the earlier one and closes the list
    dispatch(r, 6505);
    // Rows are found by position in the node tree: child 1 of the layer holds the scroll view as
    // its child 0. Children of its container without a label at tag 0 are skipped.
    auto* view = dynamic_cast<engine::ScrollView*>(layer->getChildByTag(1)->getChildByTag(0));
    ASSERT_NE(view, nullptr);
    std::vector<std::pair<float, std::string>> rows;
    for (const auto& child : view->container()->children())
        if (auto* blue = dynamic_cast<HtmlLabel*>(child->getChildByTag(0)))
            rows.emplace_back(child->position().y, blue->getString());
    // The order of the children need not be the order on the screen, so rows are sorted by y, the
    // highest first.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> names;
    names.reserve(rows.size());
    for (const auto& [y, name] : rows) names.push_back(name);
    // Rows with flag 1 keep their order. Of the two with flag 0 the later one remains, below the
    // others although "C" came after the first of them.
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "lost late"}));  // top to bottom
    EXPECT_EQ(roleMger::getInstance()->getAtrr(kAttrCoins), 1234);
    TeamMgr::getInstance()->shutdown();
}

}  // namespace
