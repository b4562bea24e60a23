// The friend manager against the stand-in server: the two lists one request at a time, requests answered and
// refused, deleting, and replies that are damaged or refused.
#include "SocialWorld.h"
#include "server/social/SocialArea.h"
#include "server/social/Townsfolk.h"
#include "social/FriendMger.h"
#include "social/FriendWire.h"

#include <gtest/gtest.h>

namespace {

using namespace social_test;
using server::items::RolePreset;

// Opens the friend manager on top of the social world and listens to its news, so a test can check
// both the stored lists and what the views are told. List 0 holds the friends and list 1 the
// applications.
class Friends : public SocialWorld {
protected:
    void SetUp() override {
        SocialWorld::SetUp();
        friends()->init();
        // Connected once, right after the opening and before any reply, so the counts in heard
        // cover the whole test.
        friends()->news.viewsCleared.connect(&heard, &Heard::cleared);
        friends()->news.rowRead.connect(&heard, &Heard::row);
    }
    void TearDown() override {
        friends()->close();
        SocialWorld::TearDown();
    }
    static friendMger* friends() { return friendMger::getInstance(); }
    static std::vector<std::string> names(int which) {
        std::vector<std::string> out;
        for (const friendInfo& f : friends()->getArrFriend(which)) out.push_back(f.name);
        return out;
    }
    // Both lists, asked back to back as the status bar does; the first 9101 replies of a test.
    void fetchBoth() {
        friends()->sendFriendList();
        friends()->sendAccFriendList();
        ASSERT_TRUE(handled(9101, 2));
    }
    std::int64_t townsfolk(int index) {
        std::int64_t uid = 0;
        inDb([&](server::Database& db) { uid = server::social::townsfolk(db, 1)[static_cast<std::size_t>(index)]; });
        return uid;
    }

    // Records the news in order of arrival, each row as its view and name, such as "0:Anna".
    struct Heard : Trackable {
        void cleared() { ++clears; }
        void row(int view, const friendInfo& f) { rows.push_back(std::to_string(view) + ":" + f.name); }
        int clears = 0;
        std::vector<std::string> rows;
    } heard;

    // A 9101 reply of these records: (id, name, kind).
    static server::Reply listReply(int count, const std::vector<std::tuple<std::string, std::string, int>>& records) {
        // The count is a parameter of its own rather than the number of records, so that a test
        // can make the two disagree.
        server::Reply r;
        r.putInt(count);
        for (const auto& record : records)
            r.record([&] {
                // The tuple is unpacked inside the lambda because a lambda cannot capture
                // structured bindings before C++20.
                const auto& [playerId, name, kind] = record;
                r.putString(playerId);
                r.putString(name);
                r.putShort(30);
                r.putShort(static_cast<std::int16_t>(kind));
                r.putShort(2);
                r.putInt(1);
                r.putInt(1);
                r.putInt(4);
                r.putInt(3);
            });
        return r;
    }
};

TEST_F(Friends, AVeteransTwoListsComeOneRequestAtATime) {
    prepare(RolePreset::Veteran);
    friends()->sendFriendList();
    friends()->sendAccFriendList();
    friends()->sendAccFriendList();  // already waiting: not asked twice
    ASSERT_TRUE(handled(9101, 2));
    drain();
    // The drain has let any further request go out, so exactly two here proves that the repeated
    // ask was dropped. The friends are asked for as type 1 and the applications as type 4.
    const std::vector<std::string> lists = sent(9101);
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0], "9101 FriendType=1 PageIndex=0 PageSize=35");
    EXPECT_EQ(lists[1], "9101 FriendType=4 PageIndex=0 PageSize=12");
    EXPECT_EQ(names(0), (std::vector<std::string>{"Mira Dawnfield", "Bram Ironside", "Osric Hale", "Sabine Harrow"}));
    EXPECT_EQ(names(1).size(), 2u);
    // Each reply empties both views before its own rows.
    EXPECT_EQ(heard.clears, 2);
    // Four friends and two applications make six rows. The friends were asked for first, so their
    // rows come first, under view 0.
    ASSERT_EQ(heard.rows.size(), 6u);
    EXPECT_EQ(heard.rows.front(), "0:Mira Dawnfield");
    EXPECT_EQ(heard.rows.back().substr(0, 2), "1:");

    const friendInfo& mira = friends()->getArrFriend(0).front();
    EXPECT_EQ(mira.level, 62);
    EXPECT_EQ(mira.roleType, 2);
    EXPECT_EQ(mira.sex, 1);
    std::string name;
    EXPECT_TRUE(friends()->findFriend(mira.id, name));
    EXPECT_EQ(name, "Mira Dawnfield");
    // A failed search must leave the caller's string alone, and this known value makes a change
    // visible.
    name = "unchanged";
    EXPECT_FALSE(friends()->findFriend(id(kOtherPlayer), name));
    EXPECT_EQ(name, "unchanged");
}

TEST_F(Friends, AnEmptyReplyEmptiesTheListThatWasAskedFor) {
    prepare(RolePreset::Veteran);
    fetchBoth();
    ASSERT_EQ(names(0).size(), 4u);
    // The reply to the next request has no records and so no kind to read. The list to empty has
    // to follow from the request that was sent, and the other list must keep its rows.
    inDb([](server::Database& db) { db.exec("DELETE FROM friends"); });
    friends()->sendFriendList();
    ASSERT_TRUE(handled(9101, 3));
    EXPECT_TRUE(names(0).empty());
    EXPECT_EQ(names(1).size(), 2u);  // the applications stay, and so does the badge

    inDb([](server::Database& db) { db.exec("DELETE FROM friend_requests"); });
    friends()->sendAccFriendList();
    ASSERT_TRUE(handled(9101, 4));
    EXPECT_TRUE(names(1).empty());
}

TEST_F(Friends, AcceptingAnApplicationMakesAFriend) {
    prepare(RolePreset::Fresh);
    const std::int64_t asker = townsfolk(5);
    inDb([&](server::Database& db) { server::social::askFriend(db, asker, kPlayer, 0); });
    friends()->sendAccFriendList();
    ASSERT_TRUE(handled(9101, 1));
    ASSERT_EQ(names(1), std::vector<std::string>{"Kael Thornwood"});

    // Unlike a delete, an answer does not touch the lists by itself; both change only when they
    // are fetched again.
    friends()->OpSomeone(id(asker), true);
    ASSERT_TRUE(handled(9105, 1));
    EXPECT_EQ(sent(9105).back(), "9105 FriendId=" + id(asker) + " Ops=1");
    EXPECT_EQ(names(1).size(), 1u);  // the stored application waits for the next list
    friends()->sendFriendList();
    ASSERT_TRUE(handled(9101, 2));
    EXPECT_EQ(names(0), std::vector<std::string>{"Kael Thornwood"});

    // The application is gone: answering it again is refused.
    friends()->OpSomeone(id(asker), false);
    ASSERT_TRUE(handled(9105, 2));
    EXPECT_EQ(toast(), "That request is no longer there.");
}

TEST_F(Friends, AskingAPlayerIsRecordedAndBadAsksAreRefused) {
    prepare(RolePreset::Fresh);
    // The other player needs a role on the server, otherwise this ask would be refused like the
    // unknown id 424242 below.
    stand->transact(
        [](server::Database& db) { server::items::prepareRole(db, kOtherPlayer, RolePreset::Fresh, "Mirela", 2, 1); });
    friends()->sendAddFriend(id(kOtherPlayer));
    ASSERT_TRUE(handled(9103, 1));
    EXPECT_EQ(toast(), "Your friend request has been sent.");
    bool asked = false;
    inDb([&](server::Database& db) {
        // Ids 7 and 8 are the player and the other player; exactly one row must have been written
        // for the pair.
        asked = db.queryInt("SELECT COUNT(*) FROM friend_requests WHERE target = 8 AND sender = 7").value_or(0) == 1;
    });
    EXPECT_TRUE(asked);

    const std::pair<std::string, std::string> refusals[] = {
        {id(kOtherPlayer), "You have asked that player already."},
        {id(kPlayer), "You cannot befriend yourself."},
        {"12abc", "There is no player with that id."},
        {"424242", "There is no player with that id."},
    };
    // Starts at 1 because the successful ask was already answered; the four refusals bring the
    // total to 5.
    int replies = 1;
    for (const auto& [who, why] : refusals) {
        // The last two refusals share one text, so without clearing, the toast of the third could
        // pass for that of the fourth.
        clearToasts();
        friends()->sendAddFriend(who);
        ASSERT_TRUE(handled(9103, ++replies));
        EXPECT_EQ(toast(), why) << who;
    }
}

TEST_F(Friends, ADeleteGoesAtOnceAndARefusedOneAsksForTheListAgain) {
    prepare(RolePreset::Veteran);
    fetchBoth();
    const std::string mira = friends()->getArrFriend(0).front().id;
    friends()->sendDelFriend(mira);
    // Checked before any reply is waited for: the manager takes the friend out of its own list,
    // from 4 to 3, as it sends the request.
    EXPECT_EQ(names(0).size(), 3u);
    ASSERT_TRUE(handled(9104, 1));
    EXPECT_EQ(sent(9104).back(), "9104 FriendID=" + mira);
    EXPECT_EQ(sent(9101).size(), 2u);  // confirmed: nothing more to ask

    // The server no longer knows the friendship: the refusal is shown and the list comes again.
    friends()->sendDelFriend(mira);
    ASSERT_TRUE(handled(9104, 2));
    EXPECT_EQ(toast(), "That player is not on your friend list.");
    ASSERT_TRUE(handled(9101, 3));
    EXPECT_EQ(sent(9101).back(), "9101 FriendType=1 PageIndex=0 PageSize=35");
    EXPECT_EQ(names(0).size(), 3u);

    // A failed transfer asks again too.
    dispatchFailure(9104);
    ASSERT_TRUE(handled(9101, 4));
}

TEST_F(Friends, ADamagedCountStopsAtTheLastRecordThatIsThere) {
    server::Reply r = listReply(100000, {{"11", "Anna", 1}, {"12", "Bert", 1}});
    dispatch(r, 9101);
    EXPECT_EQ(names(0), (std::vector<std::string>{"Anna", "Bert"}));
    // All records go to the list of the last one's kind; a negative count reads nothing.
    server::Reply mixed = listReply(2, {{"13", "Cleo", 1}, {"14", "Dirk", 4}});
    dispatch(mixed, 9101);
    EXPECT_EQ(names(1), (std::vector<std::string>{"Cleo", "Dirk"}));
    EXPECT_EQ(names(0), (std::vector<std::string>{"Anna", "Bert"}));
    // Eda's record is in the reply, but with a count of -3 it is not read, and Anna and Bert
    // remain.
    server::Reply negative = listReply(-3, {{"15", "Eda", 1}});
    dispatch(negative, 9101);
    EXPECT_EQ(names(0), (std::vector<std::string>{"Anna", "Bert"}));
}

TEST_F(Friends, ARefusedOrFailedListChangesNothing) {
    server::Reply first = listReply(1, {{"11", "Anna", 1}});
    dispatch(first, 9101);
    server::Reply refused;
    refused.fail(5, "Lists are closed.");
    dispatch(refused, 9101);
    EXPECT_EQ(toast(), "Lists are closed.");
    dispatchFailure(9101);
    EXPECT_EQ(names(0), std::vector<std::string>{"Anna"});
    // Only the first reply cleared the views; neither the refusal nor the failed transfer may do
    // so, or the player would see an empty list.
    EXPECT_EQ(heard.clears, 1);
}

TEST_F(Friends, OpeningTwiceHandlesEachReplyOnceAndClosingEmptiesTheLists) {
    // SetUp has opened the manager already. If this second opening registered its handler again,
    // the one reply would be heard as two rows.
    friends()->init();
    server::Reply r = listReply(1, {{"11", "Anna", 1}});
    dispatch(r, 9101);
    EXPECT_EQ(heard.rows.size(), 1u);
    friends()->close();
    EXPECT_TRUE(names(0).empty());
    // Closing a closed manager must do no harm, and a reply that arrives afterwards is not heard.
    friends()->close();
    dispatch(r, 9101);
    EXPECT_EQ(heard.rows.size(), 1u);
    // The listeners were connected only in SetUp and still hear the row after reopening, so
    // closing leaves them connected. The total goes from 1 to 2, one row for the one reply.
    friends()->init();
    dispatch(r, 9101);
    EXPECT_EQ(heard.rows.size(), 2u);
}

}  // namespace
