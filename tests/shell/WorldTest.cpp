// The world controller: its chat store fed with replies in the server's own layout, fishing's price against the
// stand-in server, and a world that is opened and closed again. Then the server's side of chat and fishing.
#include "items/WorldFixture.h"
#include "support/PlatformStub.h"

#include "server/shell/Mail.h"
#include "server/shell/World.h"
#include "shell/ClientUpdata.h"
#include "shell/MailStore.h"
#include "shell/ShellCommands.h"
#include "shell/World.h"
#include "shell/WorldRules.h"
#include "shop/events/GiftMgr.h"
#include "shop/events/HuoDongMgr.h"
#include "ui/UiMger.h"

#include "engine/scene/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using items_test::kOtherPlayer;
using items_test::kPlayer;
using items_test::replyStream;
using server::items::RolePreset;

struct ListLine {
    int type;
    std::string text;
};

std::unique_ptr<CMemoryStream> ownLine(int type, const std::string& text) {
    server::Reply reply;
    reply.putInt(type);
    reply.putString(std::to_string(kPlayer));
    reply.putString(text);
    reply.putString("Aldric");
    reply.putShort(1);
    return replyStream(reply, Command::ChatSend);
}

// A list reply; `count` stands in the reply as given, whatever lines follow it.
std::unique_ptr<CMemoryStream> chatList(const std::string& stamp, const std::vector<ListLine>& lines, int count) {
    server::Reply reply;
    reply.putString(stamp);
    reply.putInt(count);
    for (const ListLine& line : lines)
        reply.record([&] {
            reply.putInt(line.type);
            reply.putString("900011");
            reply.putString(line.text);
            reply.putString("Brannoc");
            reply.putInt(1);
            reply.putInt(0);
            reply.putShort(0);
        });
    return replyStream(reply, Command::ChatList);
}
std::unique_ptr<CMemoryStream> chatList(const std::string& stamp, const std::vector<ListLine>& lines) {
    return chatList(stamp, lines, static_cast<int>(lines.size()));
}

std::vector<ListLine> lines(int type, int count, const std::string& prefix) {
    std::vector<ListLine> out;
    for (int i = 1; i <= count; ++i) out.push_back({type, prefix + std::to_string(i)});
    return out;
}

std::vector<std::string> texts(int channel) {
    std::vector<std::string> out;
    if (const auto* list = world::getInstance()->getChitMsg(channel))
        for (const ChatInfo& line : *list) out.push_back(line.text);
    return out;
}

// A stamp that no earlier test has used, so that each test starts from empty channels.
std::string freshStamp() {
    static int n = 0;
    return "test-" + std::to_string(++n);
}

class World : public items_test::WorldFixture {
protected:
    void TearDown() override {
        world::getInstance()->close();
        // The closed world's events and gifts stay for its next visit; a new game has none.
        HuoDongMgr::getInstance()->init();
        HuoDongMgr::getInstance()->shutdown();
        GiftMgr::getInstance()->open();
        GiftMgr::getInstance()->close();
        UiMger::getInstance().destroy();
        clientUpdata::getInstance()->setCurScene(kSceneNone);
        WorldFixture::TearDown();
    }

    static world& w() { return *world::getInstance(); }
    static void emptyChannels() { w().onChatList(chatList(freshStamp(), {}).get()); }

    // Sends a request with fields as the given player and hands its loaded reply to `read`; the reply's result.
    int ask(std::int64_t player, int command, const std::vector<std::pair<const char*, std::string>>& fields,
            const std::function<void(CNetReader&)>& read = {}) {
        asPlayer(player);
        struct Receiver : Trackable {
            int on(CMemoryStream* stream) {
                CNetReader* reader = CNetReader::getInstance();
                result = reader->pushNetStreamEx(stream) ? reader->getResult() : -1;
                if (result == 0 && read) read(*reader);
                done = true;
                return 0;
            }
            std::function<void(CNetReader&)> read;
            int result = -1;
            bool done = false;
        } receiver;
        receiver.read = read;
        NetClient::getInstance()->register_net_cmd(command, &receiver, &Receiver::on);
        CNetWriter::resetDataNoRefCount();
        for (const auto& [name, value] : fields) CNetWriter::writeString(name, value.c_str());
        HttpUrl::getInstance()->sendMesg(command, 15);
        EXPECT_TRUE(frames([&] { return receiver.done; })) << "no reply to " << command;
        NetClient::getInstance()->unregister_all(&receiver);
        return receiver.result;
    }
    void asPlayer(std::int64_t player) {
        if (sessions.count(player) == 0)
            stand->transact(
                [&](server::Database& db) { sessions[player] = server::Sessions(db, stand->clock()).open(player); });
        CNetWriter::setSessionID(sessions[player].c_str());
        CNetWriter::setUserID(player);
    }
    void editRole(std::int64_t player, const std::function<void(server::items::RoleRow&)>& edit) {
        stand->transact([&](server::Database& db) {
            server::items::RoleRow role = server::items::requireRole(db, player);
            edit(role);
            server::items::saveRole(db, role);
        });
    }
    server::items::RoleRow serverRole(std::int64_t player) {
        server::items::RoleRow role;
        stand->transact([&](server::Database& db) { role = server::items::requireRole(db, player); });
        return role;
    }
    int articles(std::int64_t player, int type) {
        int count = 0;
        stand->transact([&](server::Database& db) {
            for (const auto& item : server::items::bagItems(db, player, 1))
                if (item.type == type) count += item.count;
        });
        return count;
    }
    void prepareBoth() {
        prepare(RolePreset::Fresh);
        sessions[kPlayer] = session;
        stand->transact([&](server::Database& db) {
            server::items::prepareRole(db, kOtherPlayer, RolePreset::Fresh, "Brenna", 2, 1);
        });
    }

    std::map<std::int64_t, std::string> sessions;
};

// The chat is polled by the game's own time, so that a stepped clock polls as a player's would, however fast the
// machine draws its frames.
TEST_F(World, TheChatIsPolledByTheGamesTime) {
    prepare(RolePreset::Fresh);
    w().setChatPolling(true);
    w().update(3);
    drain();
    const int polled = requests[9204];
    EXPECT_GE(polled, 1);
    w().update(1);
    w().update(1);
    drain();
    EXPECT_EQ(requests[9204], polled) << "two seconds are no more than the gap";
    w().update(0.5f);
    drain();
    EXPECT_EQ(requests[9204], polled + 1);
    w().setChatPolling(false);
}

TEST_F(World, OwnLinesTrimTheirChannelToThirtyAndNumberEveryLine) {
    emptyChannels();
    for (int i = 1; i <= 31; ++i) w().onChatMsg(ownLine(world_rules::kChatWorld, "line " + std::to_string(i)).get());
    const std::vector<ChatInfo>& channel = *w().getChitMsg(world::kWorldChannel);
    ASSERT_EQ(channel.size(), 30u);
    EXPECT_EQ(channel.front().text, "line 2");
    EXPECT_EQ(channel.back().serial, channel.front().serial + 29);
    EXPECT_EQ(channel.back().kind, 1);
    EXPECT_EQ(channel.back().senderName, "Aldric");
    EXPECT_TRUE(texts(world::kGuildChannel).empty());

    // A line of no channel is dropped but takes a serial; the next guild line has the one after.
    w().onChatMsg(ownLine(5, "lost").get());
    w().onChatMsg(ownLine(world_rules::kChatGuild, "to the guild").get());
    EXPECT_EQ(texts(world::kGuildChannel), std::vector<std::string>{"to the guild"});
    EXPECT_EQ(w().getChitMsg(world::kGuildChannel)->back().serial, channel.back().serial + 2);

    // A refused line is shown, and stores nothing.
    server::Reply refused;
    refused.fail(2, "Join a guild to talk in the guild channel.");
    w().onChatMsg(replyStream(refused, Command::ChatSend).get());
    EXPECT_EQ(toast(), "Join a guild to talk in the guild channel.");
    EXPECT_EQ(texts(world::kGuildChannel).size(), 1u);
}

TEST_F(World, AListReplacesBothChannelsOnceForEachStamp) {
    emptyChannels();
    w().onChatMsg(ownLine(world_rules::kChatWorld, "mine").get());
    std::vector<ListLine> list = lines(world_rules::kChatWorld, 50, "w");
    list.push_back({7, "no channel"});
    for (const ListLine& guild : lines(world_rules::kChatGuild, 3, "g")) list.push_back(guild);
    const std::string stamp = freshStamp();
    w().onChatList(chatList(stamp, list).get());
    // Not trimmed; the own line has gone with the old list.
    ASSERT_EQ(texts(world::kWorldChannel).size(), 50u);
    EXPECT_EQ(texts(world::kWorldChannel).front(), "w1");
    EXPECT_EQ(texts(world::kGuildChannel), (std::vector<std::string>{"g1", "g2", "g3"}));
    const ChatInfo& last = w().getChitMsg(world::kWorldChannel)->back();
    EXPECT_EQ(last.kind, 2);
    EXPECT_EQ(w().getChitMsg(world::kGuildChannel)->front().serial, last.serial + 2);
    EXPECT_EQ(w().listStamp(), stamp);

    // The same stamp again, a refused list and a list of another stamp with no lines.
    w().onChatList(chatList(stamp, lines(world_rules::kChatWorld, 2, "other")).get());
    EXPECT_EQ(texts(world::kWorldChannel).size(), 50u);
    server::Reply refused;
    refused.fail(2, "The chat is resting.");
    w().onChatList(replyStream(refused, Command::ChatList).get());
    EXPECT_EQ(texts(world::kWorldChannel).size(), 50u);
    EXPECT_EQ(w().listStamp(), stamp);
    w().onChatList(chatList(freshStamp(), {}).get());
    EXPECT_TRUE(texts(world::kWorldChannel).empty());
    EXPECT_TRUE(texts(world::kGuildChannel).empty());
}

TEST_F(World, AListCountEndsWithTheReplysData) {
    for (int count : {1'000'000, -5}) {
        emptyChannels();
        w().onChatList(chatList(freshStamp(), lines(world_rules::kChatWorld, 2, "w"), count).get());
        EXPECT_EQ(texts(world::kWorldChannel).size(), count < 0 ? 0u : 2u) << count;
    }
}

TEST_F(World, FishingIsSentOnlyWhenTheRodCanBePaidFor) {
    prepare(RolePreset::Fresh);
    roleMger* role = roleMger::getInstance();
    NetClient::getInstance()->register_net_cmd(Command::Fishing, &w(), &world::onFish);
    watch({Command::Fishing});
    int replies = 0;
    struct Case {
        int rod;
        roleArrT currency;
        int price;
    };
    for (const Case& c : {Case{world_rules::kWoodenRod, kAttrCoins, 60'000},
                          Case{world_rules::kCopperRod, kAttrDiamonds, world_rules::kCopperRodDiamonds}}) {
        SCOPED_TRACE(c.rod);
        // The server holds the price; the player thinks one short of it and sends nothing.
        editRole(kPlayer, [&](server::items::RoleRow& r) {
            r.level = 12;
            r.coins = 60'000;
            r.diamonds = world_rules::kCopperRodDiamonds;
        });
        role->setAtrr(kAttrLevel, 12);
        role->setAtrr(kAttrCoins, 60'000);
        role->setAtrr(kAttrDiamonds, world_rules::kCopperRodDiamonds);
        role->setAtrr(c.currency, c.price - 1);
        clearToasts();
        w().sendFish(c.rod);
        EXPECT_NE(toast(), "");
        drain();
        EXPECT_EQ(serverRole(kPlayer).coins, 60'000);
        EXPECT_EQ(serverRole(kPlayer).diamonds, world_rules::kCopperRodDiamonds);

        // At the price it goes out: the player pays on the server and the coins come back in the reply.
        role->setAtrr(c.currency, c.price);
        w().sendFish(c.rod);
        ASSERT_TRUE(handled(Command::Fishing, ++replies));
        const bool wooden = c.rod == world_rules::kWoodenRod;
        EXPECT_EQ(serverRole(kPlayer).coins, wooden ? 0 : 60'000);
        EXPECT_EQ(role->getAtrr(kAttrCoins), wooden ? 0 : 60'000);
        EXPECT_EQ(serverRole(kPlayer).diamonds, wooden ? world_rules::kCopperRodDiamonds : 0);
    }
}

TEST_F(World, ClosingAndOpeningAgainRegistersEachHandlerOnce) {
    testing_support::PlatformStub platform;
    prepare(RolePreset::Fresh);
    stand->transact([](server::Database& db) { server::shell::postWelcome(db, kPlayer); });
    MailStore& mail = MailStore::getInstance();
    mail.init();
    UiMger::getInstance().init();
    w().open();
    ASSERT_NE(w().getScene(), nullptr);
    EXPECT_EQ(director().runningScene(), w().getScene());
    EXPECT_EQ(clientUpdata::getInstance()->getCurScene(), kSceneWorld);
    // The status bar has asked for the mail.
    ASSERT_TRUE(frames([&] { return !mail.inbox().empty(); }));
    const unsigned letter = mail.inbox().front().id;
    mail.throwRecycle(letter);
    const std::string stamp = freshStamp();
    w().onChatList(chatList(stamp, lines(world_rules::kChatWorld, 1, "before")).get());
    w().close();
    w().close();  // a second close finds the world closed
    EXPECT_EQ(w().getScene(), nullptr);
    EXPECT_EQ(w().getChitMsg(world::kWorldChannel), nullptr);
    EXPECT_EQ(w().listStamp(), "");
    // The mail stays with the process.
    EXPECT_TRUE(mail.inbox().empty());
    ASSERT_EQ(mail.recycle().size(), 1u);
    EXPECT_TRUE(mail.knowsKey(letter));
    // A closed world hears nothing.
    NetClient::getInstance()->insert(Command::ChatSend, ownLine(world_rules::kChatWorld, "unheard").get());
    NetClient::getInstance()->update();
    EXPECT_EQ(w().getChitMsg(world::kWorldChannel), nullptr);

    w().open();
    w().open();
    // The same player is back: the mail answered before is still there.
    EXPECT_EQ(mail.recycle().size(), 1u);
    EXPECT_TRUE(mail.knowsKey(letter));
    // One reply reaches the store once.
    NetClient::getInstance()->insert(Command::ChatSend, ownLine(world_rules::kChatWorld, "hello").get());
    NetClient::getInstance()->update();
    EXPECT_EQ(texts(world::kWorldChannel), std::vector<std::string>{"hello"});
    // The stamp of the last visit is forgotten: the same list shows again.
    NetClient::getInstance()->insert(Command::ChatList,
                                     chatList(stamp, lines(world_rules::kChatWorld, 1, "again")).get());
    NetClient::getInstance()->update();
    EXPECT_EQ(texts(world::kWorldChannel), std::vector<std::string>{"again1"});
    drain();
}

// ---- the server's side

TEST_F(World, ChatLinesReachTheirChannelAndTheStampFollowsTheList) {
    prepareBoth();
    std::string stamp;
    std::vector<std::string> seen;
    const auto list = [&](std::int64_t player) {
        seen.clear();
        EXPECT_EQ(ask(player, Command::ChatList, {},
                      [&](CNetReader& r) {
                          stamp = r.getString();
                          const int count = r.getListCount();
                          for (int i = 0; i < count; ++i) {
                              r.recordBegin();
                              const int type = r.getInt();
                              r.getString();
                              seen.push_back(std::to_string(type) + ":" + r.getString());
                              r.recordEnd();
                          }
                      }),
                  0);
        return stamp;
    };
    // The made-up players have spoken; an unchanged list keeps its stamp.
    const std::string first = list(kOtherPlayer);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(seen.empty());
    EXPECT_EQ(list(kOtherPlayer), first);

    std::string sender, text, name;
    EXPECT_EQ(ask(kPlayer, Command::ChatSend, {{"ChatType", "2"}, {"Content", "Hello, realm"}},
                  [&](CNetReader& r) {
                      EXPECT_EQ(r.getInt(), 2);
                      sender = r.getString();
                      text = r.getString();
                      name = r.getString();
                  }),
              0);
    EXPECT_EQ(sender, std::to_string(kPlayer));
    EXPECT_EQ(text, "Hello, realm");
    EXPECT_EQ(name, "Aldric");
    const std::string second = list(kOtherPlayer);
    EXPECT_NE(second, first);
    EXPECT_EQ(seen.back(), "2:Hello, realm");

    // Refused lines change nothing: no guild, an empty or an overlong line, no such channel.
    for (const auto& [type, content] : std::vector<std::pair<std::string, std::string>>{
             {"3", "guild?"}, {"2", "   "}, {"2", std::string(server::shell::kChatLineBytes + 1, 'a')}, {"4", "hm"}})
        EXPECT_NE(ask(kPlayer, Command::ChatSend, {{"ChatType", type}, {"Content", content}}), 0) << type;
    EXPECT_EQ(list(kOtherPlayer), second);

    // A guild line reaches the guild's members only.
    editRole(kPlayer, [](server::items::RoleRow& r) { r.guildId = "oak"; });
    EXPECT_EQ(ask(kPlayer, Command::ChatSend, {{"ChatType", "3"}, {"Content", "Oaks, gather"}}), 0);
    list(kOtherPlayer);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "3:Oaks, gather"), 0);
    editRole(kOtherPlayer, [](server::items::RoleRow& r) { r.guildId = "oak"; });
    const std::string member = list(kOtherPlayer);
    EXPECT_NE(member, second);
    EXPECT_EQ(seen.back(), "3:Oaks, gather");
}

TEST_F(World, FishingPaysOnTheServerAndBagsTheCatch) {
    prepare(RolePreset::Fresh);
    sessions[kPlayer] = session;
    editRole(kPlayer, [](server::items::RoleRow& r) {
        r.level = 12;
        r.coins = 60'000;
        r.diamonds = 20;
    });
    int fish = 0, coins = -1;
    const auto cast = [&](int rod) {
        return ask(kPlayer, Command::Fishing, {{"Type", std::to_string(rod)}}, [&](CNetReader& r) {
            fish = r.getInt();
            coins = r.getInt();
        });
    };
    EXPECT_EQ(cast(world_rules::kWoodenRod), 0);
    EXPECT_EQ(coins, 0);
    EXPECT_GE(fish, 1100101);
    EXPECT_LE(fish, 1100105);
    EXPECT_EQ(articles(kPlayer, fish), 1);
    EXPECT_EQ(cast(world_rules::kCopperRod), 0);
    EXPECT_EQ(serverRole(kPlayer).diamonds, 0);
    // Nothing left to pay with, and a rod that cannot be cast: refused, and nothing changes.
    for (int rod : {world_rules::kWoodenRod, world_rules::kCopperRod, 3}) EXPECT_NE(cast(rod), 0) << rod;
    EXPECT_EQ(serverRole(kPlayer).coins, 0);
    int caught = 0;
    for (int type = 1100101; type <= 1100105; ++type) caught += articles(kPlayer, type);
    EXPECT_EQ(caught, 2);
}

}  // namespace
