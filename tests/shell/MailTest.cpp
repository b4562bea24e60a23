// The mail store: reading 9302 (damaged ones too), the removals and the 9303 requests they send, and forgetting
// another player's mail when that player enters the world.
#include "ShellFixture.h"
#include "foundation/FastHash.h"
#include "net/Stream.h"
#include "server/core/Reply.h"
#include "shell/MailStore.h"
#include "shell/ShellCommands.h"

#include <gtest/gtest.h>

namespace {

using shell_test::ShellFixture;

struct Letter {
    int type;
    int sender;
    std::string key;
};

// A 9302 reply: `count` as the list's count, then the letters' records.
std::string mailReply(int count, const std::vector<Letter>& letters) {
    server::Reply reply;
    reply.putInt(count);
    for (const Letter& l : letters) {
        reply.record([&] {
            reply.putInt(l.type);
            reply.putInt(l.sender);
            reply.putString("Sender " + std::to_string(l.sender));
            reply.putString("text");
            reply.putString("info");
            reply.putString(l.key);
        });
    }
    return reply.finish(Command::MailList);
}

class Mail : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        shell_hooks::hooks().setMailBadge = [this](bool on) { badge = on ? 1 : 0; };
    }
    void feed(const std::string& body) {
        CMemoryStream stream;
        stream.WriteBuffer(body.data(), static_cast<int>(body.size()));
        store.onMailList(&stream);
    }
    // The requests sent since the last call, by the field text they carried.
    std::vector<std::string> deletes() {
        std::vector<std::string> out;
        for (std::size_t i = seen; i < spinner.waits.size(); ++i) out.push_back(sentFields());
        seen = spinner.waits.size();
        return out;
    }

    MailStore store;
    int badge = -1;
    std::size_t seen = 0;
};

TEST_F(Mail, AReplyIsReadAsFarAsItsDataGoes) {
    const std::vector<Letter> two = {{3, 0, "k1"}, {2, 12345, "k2"}};
    std::string cut = mailReply(2, two);
    cut.resize(cut.size() - 6);
    const std::uint32_t size = static_cast<std::uint32_t>(cut.size());
    std::memcpy(cut.data(), &size, 4);  // a whole reply whose last record ends early

    const std::vector<std::tuple<const char*, std::string, std::size_t>> cases = {
        {"as counted", mailReply(2, two), 2},
        {"counted too many", mailReply(5, two), 2},
        {"a count past all reason", mailReply(1'000'000'000, two), 2},
        {"a negative count", mailReply(-3, two), 0},
        {"the last record cut", cut, 2},
        {"none", mailReply(0, {}), 0},
    };
    for (const auto& [what, body, mails] : cases) {
        SCOPED_TRACE(what);
        feed(body);
        EXPECT_EQ(store.inbox().size(), mails);
        EXPECT_EQ(badge, mails > 0 ? 1 : 0);
    }
    feed(mailReply(2, two));
    EXPECT_EQ(store.inbox()[1].senderId, "12345");
    EXPECT_EQ(store.inbox()[1].senderName, "Sender 12345");
    EXPECT_EQ(store.inbox()[1].id, hashing::fastHash("k2"));
}

TEST_F(Mail, ARefusedReplyKeepsTheInboxAndStillSetsTheBadge) {
    feed(mailReply(1, {{3, 0, "k1"}}));
    badge = -1;
    server::Reply refused;
    refused.fail(3, "no role");
    feed(refused.finish(Command::MailList));
    EXPECT_EQ(store.inbox().size(), 1u);
    EXPECT_EQ(badge, 1);
    feed("");
    EXPECT_EQ(store.inbox().size(), 1u);
}

TEST_F(Mail, RemovalsDeleteOnTheServerByKey) {
    feed(mailReply(3, {{3, 0, "k1"}, {2, 7, "k2"}, {2, 7, "k3"}}));
    const unsigned k1 = hashing::fastHash("k1"), k2 = hashing::fastHash("k2");

    store.throwRecycle(k2);
    store.removeRecycle(k2);
    EXPECT_EQ(deletes(), std::vector<std::string>{"MailId=k2&ActionID=9303"});  // one request in all
    EXPECT_TRUE(store.recycle().empty());

    store.removeMail(k1);
    store.removeMail(k1);  // gone from the inbox, but its key is known
    EXPECT_EQ(deletes().size(), 2u);

    store.unicMail("7");
    EXPECT_EQ(deletes(), std::vector<std::string>{"MailId=k3&ActionID=9303"});
    store.unicMail("7");
    store.throwRecycle(12345);
    store.removeMail(12345);
    EXPECT_TRUE(deletes().empty());
    EXPECT_TRUE(store.inbox().empty());
}

// The mail stays for the whole process, across returns to the login scene; only another player entering the world
// forgets it, so that nobody is shown, or deletes, someone else's mail.
TEST_F(Mail, TheMailStaysUntilAnotherPlayerEnters) {
    store.openFor("server 1");
    feed(mailReply(2, {{3, 0, "k1"}, {2, 7, "k2"}}));
    store.throwRecycle(hashing::fastHash("k2"));
    deletes();
    store.openFor("server 1");
    EXPECT_EQ(store.inbox().size(), 1u);
    EXPECT_EQ(store.recycle().size(), 1u);
    store.removeMail(hashing::fastHash("k2"));  // its key is still known
    EXPECT_EQ(deletes(), std::vector<std::string>{"MailId=k2&ActionID=9303"});

    store.openFor("server 2");
    EXPECT_TRUE(store.inbox().empty());
    EXPECT_TRUE(store.recycle().empty());
    store.removeMail(hashing::fastHash("k1"));
    EXPECT_TRUE(deletes().empty());  // the other player's keys are forgotten too
}

TEST_F(Mail, TheIdIsThePublishedHashOfTheKey) {
    const std::vector<std::pair<std::string, std::uint32_t>> cases = {
        {"", 0},
        {"a", 0x115ea782},
        {"ab", 0x516b8b44},
        {"abc", 0xd2be198a},
        {"abcd", 0xdad8b8db},
        {"ab\xff", 0xc25f0954},
        {"hello world", 0xa68c6882},
        {"\xff", 0},
    };
    for (const auto& [key, hash] : cases) EXPECT_EQ(hashing::fastHash(key), hash) << key;
    EXPECT_EQ(fast_hash(nullptr), 0u);
}

}  // namespace
