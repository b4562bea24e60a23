// The role manager: the world's first replies from the stand-in server, the look-up that may not be mistaken for
// the player's own detail, damaged details and summaries, the stat-change tips and the mercenaries' pieces.
#include "WorldFixture.h"
#include "engine/platform/Handlers.h"
#include "engine/text/RichLabel.h"
#include "shell/ClientUpdata.h"

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <variant>

namespace {

using items_test::replyStream;
using server::items::RolePreset;

roleMger* role() { return roleMger::getInstance(); }

// ---- replies written by hand, damaged where a test wants ----

struct Piece {
    std::string id;
    int type = 9203105;
    int position = 3;
    std::array<int, 4> gems{};
    int artifacts = 0;
    int artifactClaim = -1;  // -1: as many as there are
};

// The defaults describe a sound detail of a level 30 hero without pieces or skills, so a test sets
// only the fields it is about. A claimed count of -1 means the true number; a count of 0 or more
// is sent as it stands, even when it disagrees with the records that follow.
struct Detail {
    std::string name = "Aldric";
    int generalId = 20001;
    int sex = 1;
    int level = 30;
    int profession = 1;
    int stat14 = 40;
    int stat19 = 900;
    bool deployed = false;
    int pieceCount = -1;  // -1: as many as there are
    std::vector<Piece> pieces;
    int list1Count = -1;
    std::vector<int> list1, list2, list3;
    int vip = 2;
    int peak = 0;
    int god = 4, demon = 2;
    bool cutAfterPieces = false;
};

// Writes a count and then one record per id. A claim of 0 or more replaces only the count: a claim
// of 50 with two ids sends 50 followed by two records. A claim below 0 sends the list's true size.
void putList(server::Reply& r, int claimed, const std::vector<int>& ids) {
    r.putInt(claimed >= 0 ? claimed : static_cast<int>(ids.size()));
    for (int id : ids) r.record([&] { r.putInt(id); });
}

// Fields carry no names in the stream, so their order and widths here (int, word, short, string)
// must match what onLocalPlData reads; one changed width would shift everything after it. There is
// also no field for the user who was looked up, so a look-up can be told from an own detail only
// by what was requested.
std::unique_ptr<CMemoryStream> detailReply(const Detail& d) {
    server::Reply r;
    r.putString(d.name);
    r.putInt(d.generalId);
    r.putInt(d.sex);
    r.putInt(1234);  // experience
    r.putInt(5000);
    r.putInt(777);  // power
    r.putWord(11);
    r.putWord(static_cast<std::uint16_t>(d.stat14));
    r.putWord(13);
    r.putWord(14);
    r.putInt(d.profession);
    r.putShort(3);  // class
    r.putString("one");
    r.putInt(d.stat19);
    r.putInt(20);
    r.putShort(static_cast<std::int16_t>(d.level));
    r.putString("two");
    for (int i = 22; i <= 30; ++i) r.putInt(i);
    for (int i = 32; i <= 36; ++i) r.putInt(i);
    r.putInt(d.deployed ? 1 : 0);
    r.putInt(d.pieceCount >= 0 ? d.pieceCount : static_cast<int>(d.pieces.size()));
    for (const Piece& p : d.pieces) {
        // Each piece is a record of its own, with its artifact entries as records nested inside.
        // The short is the strengthen level, always 5 here. No career is sent, so the client has
        // to take it from the catalogue.
        r.record([&] {
            r.putString(p.id);
            r.putInt(p.type);
            r.putInt(p.position);
            r.putShort(5);
            r.putInt(3);
            for (int i = 0; i < 4; ++i) r.putInt(i + 1);
            r.putInt(2);
            for (int gem : p.gems) r.putInt(gem);
            r.putInt(0);
            r.putInt(p.artifactClaim >= 0 ? p.artifactClaim : p.artifacts);
            for (int i = 0; i < p.artifacts; ++i)
                r.record([&] {
                    r.putInt(2);
                    r.putInt(40);
                    r.putInt(3);
                });
            r.putInt(1);
        });
    }
    // Cutting here leaves out the three lists, the VIP and peak levels and the last two numbers,
    // while everything up to the pieces stays complete.
    if (!d.cutAfterPieces) {
        putList(r, d.list1Count, d.list1);
        putList(r, -1, d.list2);
        r.putInt(d.vip);
        r.putInt(d.peak);
        putList(r, -1, d.list3);
        r.putInt(d.god);
        r.putInt(d.demon);
    }
    return replyStream(r, 1403);
}

// The order of the fields matters, because tests fill them by position: {20, 150} is level 20 and
// dungeon 150, and the third and fourth values are the two payment amounts.
struct Summary {
    int level = 20;
    int dungeon = 3;
    int paid = 1000;
    int extraPaid = 250;
};

std::unique_ptr<CMemoryStream> summaryReply(const Summary& s) {
    server::Reply r;
    r.putInt(4);      // map
    r.putInt(20001);  // general id
    r.putString("g-9");
    r.putString("Aldric");
    r.putShort(static_cast<std::int16_t>(s.level));
    r.putShort(1);
    r.putInt(1);       // sex
    r.putInt(300);     // diamonds
    r.putInt(s.paid);  // paid in total
    r.putInt(4000);    // coins
    // Two of these are read back by the summary test: 5 as the build value and 31 as the gem luck.
    // They differ from each other so that a swapped read would be noticed.
    for (int v : {6, 7, 5, 31, 900, 2000}) r.putInt(v);
    r.putShort(3);  // VIP
    r.putInt(9);    // highest map
    r.putInt(64);   // win rate
    r.putInt(s.extraPaid);
    r.putInt(1);   // girl state
    r.putInt(12);  // month card
    r.putInt(s.dungeon);
    return replyStream(r, 1008);
}

// Hears what the manager announces.
struct Heard : Trackable {
    void onOwn() { ++own; }
    void onMercenary(unsigned id) { mercenaries.push_back(id); }
    void onLookUp(const roleData& r, const std::vector<equipItem>& pieces, const std::string& user) {
        // Record and pieces are copied, because the references are only certain to hold during the
        // announcement and the tests look at them afterwards.
        lookUps.push_back({r, pieces, user});
    }
    // Stands in the place of the world's own handler for the summary: it passes the stream to the
    // role manager and keeps the result for enterWorld to check.
    int onSummary(CMemoryStream* stream) {
        summaryResult = role()->onLpRoleData(stream);
        return 0;
    }
    int own = 0;
    std::vector<unsigned> mercenaries;
    struct LookUp {
        roleData record;
        std::vector<equipItem> pieces;
        std::string user;
    };
    std::vector<LookUp> lookUps;
    // Neither success (0) nor an unreadable reply (-1), so a handler that was never called cannot
    // pass for one that succeeded.
    int summaryResult = 99;
};

// Tests work in two ways. Some enter the world and wait for the server's real replies; others
// build a reply by hand and pass it straight to the role manager. The second kind must first store
// a general id, because the manager sorts a detail by it: the hero's own, one of the mercenaries',
// or neither. In both, heard records which announcement came out.
class Roles : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        // The floating tips belong to a shared instance, so tips left by an earlier test would be
        // counted in this one. They are closed again on the way out.
        DisplayTipsUi::getInstance()->closeStr();
        role()->news.ownDetailRead.connect(&heard, &Heard::onOwn);
        role()->news.mercenaryRead.connect(&heard, &Heard::onMercenary);
        role()->news.lookUpRead.connect(&heard, &Heard::onLookUp);
    }
    void TearDown() override {
        DisplayTipsUi::getInstance()->closeStr();
        WorldFixture::TearDown();
    }
    // The world's first steps: the summary, then the managers' starts.
    void enterWorld() {
        // The handler is registered before the request goes out, so the reply finds it. The
        // summary has to be read before the role manager starts, since it supplies the general id
        // that the first detail request names.
        NetClient::getInstance()->register_net_cmd(1008, &heard, &Heard::onSummary);
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(1008, 15);
        ASSERT_TRUE(handled(1008, 1));
        ASSERT_EQ(heard.summaryResult, 0);
        CountMgr::getInstance()->init();
        skillMger::getInstance()->init();
        watch({1403, 1021});
        role()->init();
    }
    std::vector<std::string> floatingTips() {
        std::vector<std::string> out;
        for (const auto& child : DisplayTipsUi::getInstance()->container()->children())
            if (auto* label = dynamic_cast<engine::RichLabel*>(child.get())) out.push_back(label->markup());
        return out;
    }
    Heard heard;
};

TEST_F(Roles, EnteringTheWorldFillsTheHeroTheMercenariesAndTheOrders) {
    prepare(RolePreset::Veteran);
    enterWorld();
    // One detail for the hero and one for each of the four mercenaries.
    ASSERT_TRUE(handled(1403, 5));
    ASSERT_TRUE(handled(1021, 1));
    EXPECT_EQ(role()->getName(), "Aldric");
    EXPECT_EQ(role()->getAtrr(kAttrLevel), 100);
    EXPECT_EQ(role()->getAtrr(kAttrGeneralId), 20001);
    EXPECT_EQ(role()->getAtrr(kAttrDiamonds), 50000);
    EXPECT_EQ(role()->getAtrr(kAttrVip), 8);
    EXPECT_EQ(role()->getAtrr(kAttrClass), 7);
    EXPECT_EQ(role()->getAtrr(kAttrPeakLevel), 12);
    EXPECT_EQ(role()->getAtrr(kAttrDungeon), 40);
    EXPECT_GT(role()->getAtrr(kAttrPower), 0);
    EXPECT_GT(role()->getAtrr(kAttrStat19), 0);
    EXPECT_EQ(BackpackMager::getInstance()->get_GoldNum(), 50000);
    EXPECT_EQ(BackpackMager::getInstance()->get_GameCoin(), 8000000);
    EXPECT_EQ(role()->getCumulativePay(), 6000);
    EXPECT_EQ(heard.own, 1);

    std::vector<equipItem> worn;
    role()->getLpEquipArr(worn);
    ASSERT_EQ(worn.size(), 10u);
    // The worn pieces come out in slot order, 1 to 10, with no slot empty or doubled.
    for (std::size_t i = 0; i < worn.size(); ++i) EXPECT_EQ(worn[i].data.info.position, static_cast<int>(i) + 1);
    const equipItem* weapon = role()->getLPPosEq(1);
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->getbagPosType(), kPosHero);
    EXPECT_EQ(weapon->data.pro, 1);  // from the catalogue
    EXPECT_EQ(weapon->gemNum(), 2);
    EXPECT_EQ(weapon->getGodNum(), 2);
    EXPECT_EQ(weapon->data.info.strengthenLevel, 12);
    EXPECT_EQ(weapon->getJianDingLv(), 3);
    // Compares addresses, not contents: the backpack must find the very piece the role manager
    // holds, so a change made through one is seen through the other.
    EXPECT_EQ(BackpackMager::getInstance()->getItem(weapon->UserItemID, true), weapon);

    ASSERT_EQ(heard.mercenaries.size(), 4u);
    roleData brannoc;
    ASSERT_TRUE(role()->getMercenaryAtrr(30001, brannoc));
    EXPECT_EQ(brannoc.name, "Brannoc the Shield");  // the game's own text
    EXPECT_EQ(brannoc.attr[kAttrLevel], 100);       // prepared at 95, it has grown to its hero's level
    std::vector<equipItem> lyra;
    ASSERT_TRUE(role()->getMercenaryEquip(30002, lyra));
    ASSERT_EQ(lyra.size(), 4u);
    for (const equipItem& piece : lyra) EXPECT_EQ(piece.getbagPosType(), kPosMercenary2);
    // Here only the type can be compared, because getMercenaryEquip filled the test's own vector
    // with copies.
    EXPECT_EQ(BackpackMager::getInstance()->getItem(lyra[2].UserItemID, true)->itemTypeId, lyra[2].itemTypeId);

    skillMger* skills = skillMger::getInstance();
    // Two skills are set, and the third place is filled with 0.
    EXPECT_EQ(skills->getMerSkill(30001).ids, (std::array<int, 3>{1040101, 1040105, 0}));
    EXPECT_EQ(skills->getSkillQuence(0, 0), 1010501);
    EXPECT_EQ(skills->getSkillQuence(2, 3), 1010101);
    EXPECT_EQ(skills->getSkillQuenceNum(1), 4);
    EXPECT_EQ(skills->getTianShenlv(), 5);
    EXPECT_EQ(skills->getEMolv(), 3);

    // A second start asks for nothing more.
    role()->init();
    // Draining lets any extra request arrive, so the unchanged counts below mean that nothing was
    // sent.
    drain();
    EXPECT_EQ(requests[1403], 5);
    EXPECT_EQ(requests[1021], 1);

    // Leaving the world empties the hero's record; the mercenaries stay until their next detail.
    role()->close();
    EXPECT_EQ(role()->getAtrr(kAttrLevel), 0);
    EXPECT_TRUE(role()->getMercenaryAtrr(30001, brannoc));
}

// A detail does not say whose request it answers, so own requests and look-ups must never be out
// together. This test queues one behind the other in both directions and checks the order in which
// the server saw them.
TEST_F(Roles, ALookUpWaitsForTheOwnDetailsAndTheOwnWaitForIt) {
    stand->transact([](server::Database& db) {
        server::items::prepareRole(db, items_test::kOtherPlayer, RolePreset::Fresh, "Mirela", 2, 1);
        // She has taken up her starter weapon.
        const auto bag = server::items::bagItems(db, items_test::kOtherPlayer, 0);
        ASSERT_FALSE(bag.empty());
        // 20002 is the general id of the other player's hero. Wearing the weapon puts one piece
        // into her detail, so the look-up has something to show.
        server::items::setWearer(db, items_test::kOtherPlayer, bag.front().id, 20002);
    });
    prepare(RolePreset::Veteran);
    enterWorld();
    role()->sendRoleData(20002, std::to_string(items_test::kOtherPlayer));  // while five own details are out
    role()->sendRoleData(20001, "");                                        // while the look-up is out
    // Five from entering the world, the look-up, and the own request that waited behind it.
    ASSERT_TRUE(handled(1403, 7));
    {
        // The five own requests travel together and may arrive in any order; the look-up follows them alone.
        std::lock_guard lock(logMutex);
        ASSERT_EQ(detailLog.size(), 7u);
        std::vector<std::string> first(detailLog.begin(), detailLog.begin() + 5);
        std::sort(first.begin(), first.end());
        EXPECT_EQ(first, (std::vector<std::string>{"20001/", "30001/", "30002/", "30003/", "30004/"}));
        EXPECT_EQ(detailLog[5], "20002/8");
        EXPECT_EQ(detailLog[6], "20001/");
    }
    ASSERT_EQ(heard.lookUps.size(), 1u);
    EXPECT_EQ(heard.lookUps[0].user, "8");
    EXPECT_EQ(heard.lookUps[0].record.detailName, "Mirela");
    EXPECT_EQ(heard.lookUps[0].record.attr[kAttrGeneralId], 20002);
    EXPECT_EQ(heard.lookUps[0].record.attr[kAttrSex], 1);
    EXPECT_EQ(heard.lookUps[0].record.attr[kAttrLevel], 1);
    ASSERT_EQ(heard.lookUps[0].pieces.size(), 1u);  // the starter weapon
    EXPECT_EQ(heard.lookUps[0].pieces[0].getbagPosType(), kPosNone);
    // The looked-up hero is level 1 with a weapon of career 2. Had her detail been taken for the
    // player's own, this would be 1 instead of 100, and the next line would find 2 instead of 1.
    EXPECT_EQ(role()->getAtrr(kAttrLevel), 100);  // the player's own record is untouched
    EXPECT_EQ(role()->getLPPosEq(1)->data.pro, 1);
    // One from entering the world and one from the request made during the look-up; the look-up
    // itself adds none.
    EXPECT_EQ(heard.own, 2);
}

// The hardest case to tell apart: the reply names the player's own general id, yet it answers a
// look-up. What was asked must decide, not the id in the reply.
TEST_F(Roles, ALookUpOfTheOwnHeroFillsTheCardNotTheRecord) {
    role()->setAtrr(kAttrGeneralId, 20001);
    role()->sendRoleData(20001, "7");
    Detail d;
    d.level = 55;
    role()->onLocalPlData(detailReply(d).get());
    ASSERT_EQ(heard.lookUps.size(), 1u);
    EXPECT_EQ(heard.lookUps[0].record.attr[kAttrLevel], 55);
    EXPECT_EQ(role()->getAtrr(kAttrLevel), 0);
    EXPECT_EQ(heard.own, 0);

    // A mercenary's detail that answers a look-up is a look-up too: nothing is stored for the mercenary.
    role()->getLpData().attr[kAttrMercenary1 + 1] = 30002;
    role()->sendRoleData(20002, "9");
    d.generalId = 30002;
    role()->onLocalPlData(detailReply(d).get());
    EXPECT_TRUE(heard.mercenaries.empty());
    EXPECT_EQ(heard.lookUps.size(), 2u);
}

TEST_F(Roles, TheDetailRequestNamesTheRoleAndOnlyALookUpTheUser) {
    role()->sendRoleData(30001, "");
    EXPECT_NE(CNetWriter::getQueryText().find("&GeneralID=30001&ActionID=1403"), std::string::npos);
    role()->onLocalPlData(nullptr);  // its answer: a failed transfer
    // This goes out at once only because the null reply ended the first request. Otherwise the
    // look-up would wait, and the query text would still be the earlier one.
    role()->sendRoleData(20002, "55");
    EXPECT_NE(CNetWriter::getQueryText().find("&GeneralID=20002&ToUserID=55&ActionID=1403"), std::string::npos);
}

TEST_F(Roles, DamagedDetailsNeverMakeUpPiecesOrSkills) {
    using Order = std::array<int, 4>;
    role()->setAtrr(kAttrGeneralId, 20001);
    const auto piece = [](const std::string& id, int position) {
        Piece p;
        p.id = id;
        p.position = position;
        return p;
    };
    const struct {
        const char* what;
        Detail detail;
        std::size_t pieces;
        std::optional<std::array<int, 4>> farming;  // the order was (9, 9, 9, 9) before; unset: what follows a
                                                    // lying count is not to be trusted
    } cases[] = {
        {"a piece count far above the records",
         [&] {
             Detail d;
             d.pieceCount = 1 << 30;
             d.pieces = {piece("a", 3)};
             d.list1 = {1010101};
             return d;
         }(),
         1, std::nullopt},
        {"a negative piece count",
         [&] {
             Detail d;
             d.pieceCount = -4;
             d.list1 = {};
             return d;
         }(),
         0, Order{9, 9, 9, 9}},
        {"a skill count far above the entries",
         [&] {
             Detail d;
             d.pieces = {piece("a", 3), piece("b", 7)};
             d.list1Count = 50;
             d.list1 = {1010101, 1010201};
             return d;
         }(),
         2, Order{1010101, 1010201, 9, 9}},
        {"a negative skill count",
         [&] {
             Detail d;
             d.list1Count = -1000;
             d.list1 = {};
             return d;
         }(),
         0, Order{9, 9, 9, 9}},
        {"a reply that ends after the pieces",
         [&] {
             Detail d;
             d.pieces = {piece("a", 3)};
             d.cutAfterPieces = true;
             return d;
         }(),
         1, Order{9, 9, 9, 9}},
        {"a piece claiming artifact entries it lacks",
         [&] {
             Detail d;
             Piece p = piece("a", 3);
             p.artifactClaim = 1 << 20;
             d.pieces = {p};
             return d;
         }(),
         1, Order{9, 9, 9, 9}},
    };
    for (const auto& c : cases) {
        // Every slot is set to 9 beforehand, so a slot the reply never reached (still 9) differs
        // from one that was overwritten with 0 or with leftover data. With two ids under a claim
        // of 50, the result has to be those two and then 9, 9.
        for (int slot = 0; slot < 4; ++slot) skillMger::getInstance()->setSkillQuence(0, slot, 9);
        role()->onLocalPlData(detailReply(c.detail).get());
        std::vector<equipItem> worn;
        role()->getLpEquipArr(worn);
        EXPECT_EQ(worn.size(), c.pieces) << c.what;
        // No piece in these cases really has an artifact entry, so even the claim of 1 << 20 must
        // leave the list empty instead of filled with invented ones.
        for (const equipItem& p : worn) EXPECT_TRUE(p.data.artifacts.empty()) << c.what;
        std::array<int, 4> farming{};
        for (int slot = 0; slot < 4; ++slot) farming[slot] = skillMger::getInstance()->getSkillQuence(0, slot);
        if (c.farming) {
            EXPECT_EQ(farming, *c.farming) << c.what;
        }
        // The level stands before the pieces in the stream, so it must be read correctly whatever
        // is wrong further on.
        EXPECT_EQ(role()->getAtrr(kAttrLevel), 30) << c.what;
    }
    // The detail's own pieces carry the catalogue's career and no count of their own.
    Detail d;
    Piece weapon = piece("w", 1);
    // A type of career 2, while the detail's hero has profession 1. The 2 expected below can
    // therefore come only from the catalogue, not from the wearer.
    weapon.type = 9102110;
    weapon.artifacts = 1;
    d.pieces = {weapon};
    role()->onLocalPlData(detailReply(d).get());
    const equipItem* worn = role()->getLPPosEq(1);
    ASSERT_NE(worn, nullptr);
    EXPECT_EQ(worn->data.pro, 2);
    EXPECT_EQ(worn->data.artifactCount, 1);
    EXPECT_EQ(worn->getNum(), 1);
    EXPECT_EQ(worn->data.info.strengthenLevel, 5);
    EXPECT_EQ(worn->getJianDingLv(), 1);
}

TEST_F(Roles, APeakLevelOutsideItsRangeIsStoredAsNone) {
    role()->setAtrr(kAttrGeneralId, 20001);
    // The range ends at 100, which is still accepted. A value outside is stored as 0 and not
    // pulled to the nearer end: 101 becomes 0, not 100.
    for (const auto& [sent, stored] : std::vector<std::pair<int, int>>{{101, 0}, {-1, 0}, {100, 100}, {37, 37}}) {
        Detail d;
        d.peak = sent;
        role()->onLocalPlData(detailReply(d).get());
        EXPECT_EQ(role()->getAtrr(kAttrPeakLevel), stored) << sent;
    }
}

TEST_F(Roles, MercenariesKeepTheirFirstThreeSkillsAndTheirPieces) {
    // The third of the mercenary places, counted from 0. That place is what makes the pieces below
    // carry kPosMercenary3.
    role()->getLpData().attr[kAttrMercenary1 + 2] = 30003;
    Detail d;
    d.generalId = 30003;
    // Five ids for a record with room for three: the first three are kept in order, and the other
    // two must not run past the end.
    d.list1 = {1040101, 1040102, 1040103, 1040104, 1040105};
    d.pieces = {Piece{"x", 9203105, 3}, Piece{"y", 9207105, 7}};
    role()->onLocalPlData(detailReply(d).get());
    EXPECT_EQ(skillMger::getInstance()->getMerSkill(30003).ids, (std::array<int, 3>{1040101, 1040102, 1040103}));
    ASSERT_EQ(heard.mercenaries, (std::vector<unsigned>{30003}));
    roleData orin;
    ASSERT_TRUE(role()->getMercenaryAtrr(30003, orin));
    // The shown name is the game's text for id 30003, while the name sent in the detail is kept
    // separately in detailName.
    EXPECT_EQ(orin.name, "Orin the Grey");
    EXPECT_EQ(orin.detailName, "Aldric");

    // Finding a piece by slot stamps it with the mercenary's place; an empty slot finds nothing.
    equipItem* helm = role()->getMercenaryEquipItem(30003, 3);
    ASSERT_NE(helm, nullptr);
    EXPECT_EQ(helm->UserItemID, "x");
    EXPECT_EQ(helm->getbagPosType(), kPosMercenary3);
    EXPECT_EQ(role()->getMercenaryEquipItem(30003, 4), nullptr);
    EXPECT_EQ(role()->getMercenaryEquipItem(30003, std::string("y"))->data.info.position, 7);

    // Replacing by slot: a slot it does not wear replaces nothing, yet every piece gets the mercenary's place.
    role()->getMercenaryEquipItem(30003, std::string("y"))->setbagPosType(kPosBag);
    equipItem boots;
    boots.data.info.position = 9;
    role()->setMercenaryEquipItem(30003, &boots);
    std::vector<equipItem> pieces;
    role()->getMercenaryEquip(30003, pieces);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].UserItemID, "y");
    EXPECT_EQ(pieces[1].getbagPosType(), kPosMercenary3);
    equipItem newHelm;
    newHelm.UserItemID = "z";
    newHelm.data.info.position = 3;
    role()->setMercenaryEquipItem(30003, &newHelm);
    // The vector still holds the earlier pieces. Finding "z" in front shows that the call replaces
    // the contents and does not append to them.
    role()->getMercenaryEquip(30003, pieces);
    EXPECT_EQ(pieces[0].UserItemID, "z");
    role()->setMercenaryEquipItem(30009, &newHelm);  // no such mercenary: nothing
    role()->setMercenaryEquipItem(30003, nullptr);
}

TEST_F(Roles, TheSummaryStoresTheProgressAndRefusesDamagedReplies) {
    EXPECT_EQ(role()->onLpRoleData(summaryReply({20, 150}).get()), 0);
    // A dungeon value above the range is held at 101, so 150 becomes 101. There is no such limit
    // below: -5 is stored as sent.
    EXPECT_EQ(role()->getAtrr(kAttrDungeon), 101);
    EXPECT_EQ(role()->getAtrr(kAttrVip), 3);
    EXPECT_EQ(role()->getAtrr(kAttrGemLuck), 31);
    EXPECT_EQ(role()->getAtrr(kAttrBuildValue), 5);
    EXPECT_EQ(role()->getAtrr(kAttrWinRate), 64);
    EXPECT_EQ(role()->getLpData().guildId, "g-9");
    EXPECT_EQ(role()->getPayTotal(), 1000);
    // The sum of the two payment amounts, 1000 + 250; getPayTotal gives the first one alone.
    EXPECT_EQ(role()->getCumulativePay(), 1250);
    EXPECT_EQ(BackpackMager::getInstance()->get_GameCoin(), 4000);
    EXPECT_EQ(role()->onLpRoleData(summaryReply({20, -5}).get()), 0);
    EXPECT_EQ(role()->getAtrr(kAttrDungeon), -5);
    // Amounts that a damaged reply makes huge stay at the ends of the range instead of wrapping round.
    constexpr int kHuge = std::numeric_limits<int>::max();
    EXPECT_EQ(role()->onLpRoleData(summaryReply({20, -5, kHuge, kHuge}).get()), 0);
    EXPECT_EQ(role()->getCumulativePay(), kHuge);
    EXPECT_EQ(role()->onLpRoleData(summaryReply({20, -5, -kHuge, -kHuge}).get()), 0);
    EXPECT_EQ(role()->getCumulativePay(), std::numeric_limits<int>::min());

    server::Reply refused;
    refused.fail(7, "The archive is closed.");
    // A refusal returns the server's own code and shows its message, while a null stream returns
    // -1 with the general text. Callers can tell both from 0.
    EXPECT_EQ(role()->onLpRoleData(replyStream(refused, 1008).get()), 7);
    EXPECT_EQ(toast(), "The archive is closed.");
    clearToasts();
    EXPECT_EQ(role()->onLpRoleData(nullptr), -1);
    EXPECT_EQ(toast(), kTextRequestFailed);
    // Name and dungeon still come from the last good summary, so a failed reply has overwritten
    // nothing.
    EXPECT_EQ(role()->getName(), "Aldric");
    EXPECT_EQ(role()->getAtrr(kAttrDungeon), -5);
}

TEST_F(Roles, ALevelRiseIsReportedOnlyWhileTheWorldIsOpen) {
    auto platform = std::make_shared<engine::platform::Handlers>();
    std::vector<int> reports;
    // Keeps the _id of each report in the order they arrive. The handler writes to a local vector
    // by reference, so the backend must be removed before this test returns.
    platform->on("selectRole", [&reports](std::span<const engine::platform::Value> arguments) {
        if (!arguments.empty())
            if (auto* report = std::get_if<std::string>(&arguments[0]))
                reports.push_back(nlohmann::json::parse(*report)["_id"].get<int>());
        return engine::platform::Value();
    });
    engine::platform::setBackend(platform);
    clientUpdata::getInstance()->setCurScene(kSceneLogin);
    // The same rise from 19 to 20 as further down, but in the login scene, where it must not be
    // reported.
    role()->onLpRoleData(summaryReply({19, 0}).get());
    role()->onLpRoleData(summaryReply({20, 0}).get());
    EXPECT_TRUE(reports.empty());
    prepare(RolePreset::Fresh);
    role()->init();
    clientUpdata::getInstance()->setCurScene(kSceneWorld);
    // The stored level is 20 by now, so this lowers it to 19 and is no rise. The next summary
    // makes the one rise that counts, and the third repeats level 20 without a new report.
    role()->onLpRoleData(summaryReply({19, 0}).get());
    role()->onLpRoleData(summaryReply({20, 0}).get());
    role()->onLpRoleData(summaryReply({20, 0}).get());
    // Scene and backend are shared by the whole process, so both are put back before the result is
    // checked.
    clientUpdata::getInstance()->setCurScene(kSceneNone);
    engine::platform::setBackend(nullptr);
    EXPECT_EQ(reports, (std::vector<int>{3}));  // the level-up report, once
}

TEST_F(Roles, TheTipsShowWhatTheNewDetailChanged) {
    role()->setAtrr(kAttrGeneralId, 20001);
    Detail before;
    role()->onLocalPlData(detailReply(before).get());
    // Takes a snapshot of the stored stats, against which the next detail is compared. It
    // therefore has to come after the first detail and before the second.
    role()->TipsBgin(20001);
    Detail after;
    after.stat14 = before.stat14 + 12;
    after.stat19 = before.stat19 - 3;
    after.level = 31;  // the level is no stat: no tip
    role()->onLocalPlData(detailReply(after).get());
    // The tips are released one at a time: Strength (40 to 52, green for a gain) shows at once,
    // and Life (900 to 897, red for a loss) only after some time has passed.
    ASSERT_EQ(floatingTips().size(), 1u);
    EXPECT_EQ(floatingTips()[0], "<font face='fontEN16' color='#00ff00'>Strength+12</font>");
    seconds(0.2f);
    ASSERT_EQ(floatingTips().size(), 2u);
    EXPECT_EQ(floatingTips()[1], "<font face='fontEN16' color='#ff0000'>Life-3</font>");

    // A role with no stored record has nothing to compare against: no tips.
    DisplayTipsUi::getInstance()->closeStr();
    role()->TipsBgin(30005);
    Detail mercenary;
    mercenary.generalId = 30005;
    role()->onLocalPlData(detailReply(mercenary).get());
    EXPECT_TRUE(floatingTips().empty());

    // A detail of another role ends a pending snapshot too.
    role()->TipsBgin(20001);
    role()->onLocalPlData(detailReply(mercenary).get());
    role()->onLocalPlData(detailReply(after).get());
    EXPECT_TRUE(floatingTips().empty());
}

}  // namespace
