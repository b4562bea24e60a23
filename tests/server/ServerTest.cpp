// The stand-in server's core: request decoding, signature and session checks, transactions, replies and faults.
#include "net/LoginCipher.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "net/Stream.h"
#include "net/Wire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/core/Secrets.h"
#include "server/core/Sessions.h"
#include "server/core/StandInServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// Runs a StandInServer with requests built by CNetWriter and replies read by CNetReader, so both
// ends of the wire format are checked against each other. The Server fixture starts a fresh server
// for each test, with three small commands and a clock set to a known time. Its ask() goes over
// HTTP and leaves status, body and reader behind for the expectations that follow, while some
// tests call answer() directly to skip HTTP or to block on a thread of their own. The tests
// outside the fixture call the reply, password, key, clock and id functions without a running
// server. These keys sign the requests and are given to the server, so the two sides agree.
const net::Keys kKeys{"FEDCBA9876543210FEDCBA9876543210", "Qz8=Lm2k"};

// Test-only commands.
constexpr int kPing = 9900;     // open: answers the number it was sent
constexpr int kDeposit = 9901;  // session: stores "Amount", then refuses when "Fail" is 1 or 2
constexpr int kLogin = 9902;    // open: opens a session for "Uid" and answers its id
constexpr int kNotThere = 9999;

// Builds the target of a request exactly as the game's writer does.
std::string target(int command, const std::vector<std::pair<const char*, std::string>>& fields,
                   const std::string& sid = "", long long uid = 0) {
    // The writer's settings are static and outlive a call, so each one is set again here. The
    // default empty sid and uid 0 thus wipe out the session of an earlier target. The reset must
    // come before the fields are written, or those of the previous request could remain.
    CNetWriter::getInstance();
    CNetWriter::setSigningKey(kKeys.sign);
    CNetWriter::setUrl("/service.aspx");
    CNetWriter::setSessionID(sid.c_str());
    CNetWriter::setUserID(uid);
    CNetWriter::resetDataNoRefCount();
    for (const auto& [name, value] : fields) CNetWriter::writeString(name, value.c_str());
    CNetWriter::writeInt32("ActionID", command);
    return CNetWriter::generatePostData(command);
}

class Server : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink is set for the whole process, not for one server. TearDown puts nullptr back so
        // that the silence does not reach the tests that follow.
        server::log::setSink([](std::string_view) {});
        server::ServerOptions options;
        options.keys = kKeys;
        options.withAreas = false;
        options.clock = server::Clock::parse("2026-05-01 12:00:00");
        stand = std::make_unique<server::StandInServer>(options);
        stand->addSchema("CREATE TABLE IF NOT EXISTS deposits (uid INTEGER, amount INTEGER)");
        stand->commands().add(
            kPing, [](server::Context& c) { c.reply.putInt(c.request.getInt("N")); }, server::Access::Open);
        // No access is named here, unlike for the other two commands, and the default demands a
        // session: without one the handler does not run and the client is told that its login
        // expired.
        stand->commands().add(kDeposit, [](server::Context& c) {
            // The row is inserted before any failure is raised, so that a refused request has
            // something to roll back. The number put into the reply below plays the same part for
            // the payload.
            c.db.prepare("INSERT INTO deposits VALUES (?, ?)")
                .bind(1, c.userId)
                .bind(2, c.request.getInt("Amount"))
                .run();
            c.reply.putInt(1);
            // 1 throws a CommandError, whose code and text reach the client. 2 throws another
            // exception, which is answered as kResultServerError. 3 throws nothing, so the row
            // stays although the result is not zero.
            const int fail = c.request.getInt("Fail", 0);
            if (fail == 1) throw server::CommandError{5, "Not enough gold"};
            if (fail == 2) throw std::runtime_error("broken");
            if (fail == 3) c.reply.setResult(1005, "kept");  // a result that keeps its payload and changes
        });
        stand->commands().add(
            kLogin, [](server::Context& c) { c.reply.putString(c.sessions.open(c.request.getInt64("Uid"))); },
            server::Access::Open);
        // A failed ASSERT in SetUp keeps the test body from running. The port is asked for only
        // once the server has started.
        ASSERT_TRUE(stand->start()) << stand->lastError();
        client = std::make_unique<httplib::Client>("127.0.0.1", stand->port());
    }
    void TearDown() override {
        stand->stop();
        server::log::setSink(nullptr);
    }

    // Sends a target and loads the reply into a reader (false when it is not a reply).
    bool ask(const std::string& path) {
        // Without an HTTP response this returns early, and status and body still hold the values
        // of the request before. With a response both are set before the reader judges the bytes,
        // so they can be checked even when ask() returns false.
        auto response = client->Get(path);
        if (!response) return false;
        status = response->status;
        body = response->body;
        // The reader gets a raw pointer, and the tests go on reading the payload after ask() has
        // returned. The stream is therefore a member, not a local.
        stream = std::make_unique<CMemoryStream>();
        stream->WriteBuffer(body.data(), static_cast<int>(body.size()));
        return reader.pushNetStreamEx(stream.get());
    }

    std::string login(long long uid) {
        // An ASSERT cannot stand here: gtest's fatal checks return without a value, which a
        // function returning a string does not allow.
        EXPECT_TRUE(ask(target(kLogin, {{"Uid", std::to_string(uid)}})));
        return reader.getString();
    }

    long long deposits() {
        long long n = 0;
        // If the count yields no value the answer is -1, which cannot be mistaken for an empty
        // table.
        stand->transact([&](server::Database& db) { n = db.queryInt("SELECT COUNT(*) FROM deposits").value_or(-1); });
        return n;
    }

    std::unique_ptr<server::StandInServer> stand;
    std::unique_ptr<httplib::Client> client;
    CNetReader reader;
    std::unique_ptr<CMemoryStream> stream;
    int status = 0;
    std::string body;
};

TEST_F(Server, DecodesTheQueryExactlyAsTheClientWroteIt) {
    // Holds the characters that separate or escape fields in a query, and a three-byte UTF-8
    // character. All of them must come back as data and not split the field.
    const std::string text = "a b&c=d%e+f/\xe4\xb8\xad";
    server::ParseProblem problem;
    const auto request =
        server::Request::parse(target(4321, {{"Name", text}, {"Empty", ""}}, "abc123", 77), kKeys.sign, problem);
    ASSERT_EQ(problem, server::ParseProblem::None);
    EXPECT_EQ(request.command(), 4321);
    EXPECT_EQ(request.msgId(), 1);
    EXPECT_EQ(request.sessionId(), "abc123");
    EXPECT_EQ(request.userId(), 77);
    EXPECT_EQ(request.getString("Name"), text);
    EXPECT_EQ(request.getString("Empty"), "");
    EXPECT_EQ(request.getInt("ActionID"), 4321);
    // A field that is present but not a number throws, while the default given below serves for a
    // field that is absent.
    EXPECT_THROW(request.getInt("Name"), server::CommandError);
    EXPECT_EQ(request.getInt("Missing", -1), -1);
}

TEST_F(Server, TellsMalformedFromWronglySignedRequests) {
    const std::string good = target(kPing, {{"N", "1"}});
    std::string tamperedValue = good;
    // The pairs are escaped inside the d parameter, so N=1 appears as N%3d1. Only the value
    // changes, from 1 to 2, and the digest stays that of the old text. If the writer's escaping
    // changed, find() would return npos and replace() would throw instead of leaving the request
    // intact.
    tamperedValue.replace(tamperedValue.find("N%3d1"), 5, "N%3d2");
    std::string tamperedDigest = good;
    // The last character is swapped for one that surely differs: a 0 becomes 1, and anything else
    // becomes 0.
    tamperedDigest.back() = tamperedDigest.back() == '0' ? '1' : '0';
    const struct {
        const char* what;
        std::string target;
        server::ParseProblem problem;
    } cases[] = {
        {"no query", "/service.aspx", server::ParseProblem::Malformed},
        {"no d", "/service.aspx?x=1", server::ParseProblem::Malformed},
        {"broken escape", "/service.aspx?d=MsgId%3", server::ParseProblem::Malformed},
        {"no signature", "/service.aspx?d=MsgId%3d1%26Sid%3d%26Uid%3d0%26ActionID%3d9900",
         server::ParseProblem::Malformed},
        {"garbage", "/service.aspx?d=%00%ff%10garbage-garbage-garbage-garbage-garbage",
         server::ParseProblem::Malformed},
        {"d twice", good + "&d=1", server::ParseProblem::Malformed},
        {"value changed", tamperedValue, server::ParseProblem::BadSignature},
        {"digest changed", tamperedDigest, server::ParseProblem::BadSignature},
    };
    // The parsed request is ignored here; the outcome is told through the problem argument.
    for (const auto& c : cases) {
        server::ParseProblem problem;
        server::Request::parse(c.target, kKeys.sign, problem);
        EXPECT_EQ(problem, c.problem) << c.what;
    }
    server::ParseProblem problem;
    server::Request::parse(good, "00000000000000000000000000000000", problem);
    EXPECT_EQ(problem, server::ParseProblem::BadSignature);  // another key
}

TEST_F(Server, AnswersEveryRefusalWithAFullHeader) {
    std::string wrongDigest = target(kPing, {{"N", "1"}});
    wrongDigest.back() = wrongDigest.back() == 'a' ? 'b' : 'a';
    const struct {
        const char* what;
        std::string target;
        int result;
    } cases[] = {
        {"bad signature", wrongDigest, server::kResultBadSignature},
        {"garbage", "/service.aspx?d=%%%%", server::kResultBadRequest},
        {"unknown command", target(kNotThere, {}), server::kResultUnknownCommand},
        {"no session", target(kDeposit, {{"Amount", "5"}}), wire::kResultLoginExpired},
        {"unknown session", target(kDeposit, {{"Amount", "5"}}, "feedfeedfeedfeed", 3), wire::kResultLoginExpired},
        {"missing field", target(kPing, {}), server::kResultBadRequest},
    };
    for (const auto& c : cases) {
        // A refusal is still a whole reply that the reader accepts, sent with HTTP status 200. The
        // error travels in the result and message of its header, not in the HTTP status.
        ASSERT_TRUE(ask(c.target)) << c.what;
        EXPECT_EQ(status, 200) << c.what;
        EXPECT_EQ(reader.getResult(), c.result) << c.what;
        EXPECT_FALSE(reader.getErrMsg().empty()) << c.what;
    }
    // Neither deposit without a valid session reached the insert.
    EXPECT_EQ(deposits(), 0);
    // After all those refusals a good request is still served, and a negative number survives the
    // way there and back.
    ASSERT_TRUE(ask(target(kPing, {{"N", "-12"}})));
    EXPECT_EQ(reader.getResult(), 0);
    EXPECT_EQ(reader.getActionID(), kPing);
    EXPECT_EQ(reader.getInt(), -12);
    // A path other than the service's own is refused by HTTP itself, with no game reply around it.
    EXPECT_EQ(client->Get("/elsewhere")->status, 404);
}

TEST_F(Server, ARefusedRequestChangesNothing) {
    const std::string sid = login(8);
    // The session id is sent with uid 8, the user it was opened for; any other uid would be
    // refused before the handler ran.
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "5"}, {"Fail", "1"}}, sid, 8)));
    EXPECT_EQ(reader.getResult(), 5);
    EXPECT_EQ(reader.getErrMsg(), "Not enough gold");
    EXPECT_EQ(reader.getInt(), 0);  // the payload written before the refusal is not sent
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "5"}, {"Fail", "2"}}, sid, 8)));
    EXPECT_EQ(reader.getResult(), server::kResultServerError);
    // Covers both failures above: the thrown refusal and the unexpected exception each undid their
    // insert.
    EXPECT_EQ(deposits(), 0);

    // What decides between keeping and undoing the work is whether the handler throws, not whether
    // the result is zero. Here result 1005 arrives together with the payload.
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "5"}, {"Fail", "3"}}, sid, 8)));
    EXPECT_EQ(reader.getResult(), 1005);
    EXPECT_EQ(reader.getInt(), 1);
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "5"}}, sid, 8)));
    EXPECT_EQ(reader.getResult(), 0);
    // The two rows are the one with Fail 3 and the plain deposit after it.
    EXPECT_EQ(deposits(), 2);
}

TEST_F(Server, SessionsBelongToTheirUserAndExpireOnTheServerClock) {
    const std::string sid = login(8);
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "1"}}, sid, 9)));  // another user's session
    EXPECT_EQ(reader.getResult(), wire::kResultLoginExpired);
    // The session is tried ten seconds before its limit and then, after an accepted request, one
    // second past it. The clock also runs on by itself, so the ten seconds leave room for the time
    // that the test takes.
    stand->clock().advance(server::Sessions::kIdleSeconds - 10);
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "1"}}, sid, 8)));
    EXPECT_EQ(reader.getResult(), 0);  // and the idle time starts again
    stand->clock().advance(server::Sessions::kIdleSeconds + 1);
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "1"}}, sid, 8)));
    EXPECT_EQ(reader.getResult(), wire::kResultLoginExpired);
    const std::string renewed = login(8);
    EXPECT_NE(renewed, sid);
    ASSERT_TRUE(ask(target(kDeposit, {{"Amount", "1"}}, renewed, 8)));
    EXPECT_EQ(reader.getResult(), 0);
}

TEST_F(Server, FaultSwitchesDamageTheNextRepliesOfACommand) {
    using Kind = server::Fault::Kind;
    const std::string ping = target(kPing, {{"N", "3"}});
    ASSERT_TRUE(ask(ping));
    const std::string clean = body;

    // A fault is used up by the replies it damages. Without a count it lasts for one reply, and
    // the 2 given to Cut below covers both asks that follow it.
    stand->faults().add({Kind::Garble, kPing});
    EXPECT_EQ(stand->answer(ping).body.substr(0, 4), clean.substr(0, 4));  // the prefix stays
    stand->faults().add({Kind::Cut, kPing, 2});
    // The response does arrive, so body holds the cut bytes, half of the sound reply rounded down,
    // but the reader rejects them.
    EXPECT_FALSE(ask(ping));
    EXPECT_EQ(body.size(), clean.size() / 2);
    EXPECT_FALSE(ask(ping));
    stand->faults().add({Kind::Empty, kLogin});  // another command: the ping is not touched
    EXPECT_TRUE(ask(ping));
    EXPECT_EQ(body, clean);
    // Command 0 stands for any command, so the ping is hit. The refusal is a bare HTTP 503, which
    // ask() cannot read as a reply.
    stand->faults().add({Kind::Refuse, 0});
    EXPECT_FALSE(ask(ping));
    EXPECT_EQ(status, 503);

    // A set result stands in for the command's work, also after a hold, and is logged as the answer.
    const std::size_t loggedBefore = stand->requestsAfter(0).size();
    stand->faults().add({Kind::Result, kPing, 1, std::chrono::milliseconds(50), 5, "Not today."});
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(ask(ping));
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));
    EXPECT_EQ(reader.getResult(), 5);
    EXPECT_EQ(reader.getErrMsg(), "Not today.");
    EXPECT_TRUE(ask(ping));
    EXPECT_EQ(body, clean);
    const auto logged = stand->requestsAfter(0);
    ASSERT_EQ(logged.size(), loggedBefore + 2);
    EXPECT_EQ(logged[loggedBefore].result, 5);
    EXPECT_EQ(logged[loggedBefore + 1].result, 0);

    // A long hold ends when it is released.
    stand->faults().add({Kind::Delay, kPing, 1, std::chrono::seconds(20)});
    std::string held;
    std::atomic<bool> answered{false};
    const auto holding = std::chrono::steady_clock::now();
    // answer() blocks for as long as the fault holds it, so it needs a thread of its own. The
    // thread sets answered only after it has stored held, and held is read only after join().
    std::thread asker([&] {
        held = stand->answer(ping).body;
        answered = true;
    });
    while (!answered) {  // again and again: the first release may come before the hold begins
        stand->releaseHeld();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    asker.join();
    // Far below the 20 seconds of the fault, so the release ended the hold and not its own
    // timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - holding, std::chrono::seconds(5));
    EXPECT_EQ(held, clean);
}

TEST_F(Server, AReorderedReplyWaitsForOneThatCameLaterAndAGarbleSeedRepeatsItsDamage) {
    using Kind = server::Fault::Kind;
    const std::string ping = target(kPing, {{"N", "1"}});
    ASSERT_TRUE(ask(ping));
    const std::string clean = body;

    // Held, with nothing else asked, until a request that came after it has been answered.
    stand->faults().add({Kind::Reorder, kPing, 1, std::chrono::seconds(20)});
    std::string held;
    std::atomic<bool> answered{false};
    const auto holding = std::chrono::steady_clock::now();
    std::thread asker([&] {
        held = stand->answer(ping).body;
        answered = true;
    });
    // Gives the asker time to reach its hold. That it is still unanswered shows that the reply
    // waits as long as no other request comes in.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(answered);
    // The writer's state is static, so both targets are built on this thread, and the asker only
    // uses the finished ping.
    const std::string other = target(kNotThere, {});
    while (!answered) stand->answer(other);  // again and again: the first may come before the held one
    asker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - holding, std::chrono::seconds(5));
    EXPECT_EQ(held, clean);
    // Entry 0 is the first ping, made before the fault. After it come one or more unknown
    // commands, and the held ping is logged only once it is answered, hence at least three.
    const auto logged = stand->requestsAfter(0);
    ASSERT_GE(logged.size(), 3u);
    EXPECT_EQ(logged[1].command, kNotThere);  // what overtook it was answered first
    // Without a later request the hold ends by itself.
    stand->faults().add({Kind::Reorder, kPing, 1, std::chrono::milliseconds(30)});
    EXPECT_TRUE(ask(ping));

    // A garble with a seed of its own repeats its damage.
    stand->faults().add({Kind::Garble, kPing, 2, {}, 0, {}, 77});
    const std::string garbled = stand->answer(ping).body;
    EXPECT_NE(garbled, clean);
    EXPECT_EQ(stand->answer(ping).body, garbled);

    // Behind a sound header: the reader takes the reply as whole and good, and only its payload is damaged.
    const std::size_t payload = 4;  // the number that the ping answers
    stand->faults().add({Kind::CutBody, kPing});
    ASSERT_TRUE(ask(ping));
    EXPECT_EQ(reader.getResult(), 0);
    // Half of the four payload bytes is gone, so the reply is two bytes shorter, yet the reader
    // accepts it.
    EXPECT_EQ(body.size(), clean.size() - payload / 2);
    // Compares the header alone: it skips the first four bytes and stops before the payload. Those
    // four are left out here, while the check after GarbleBody includes them, as that fault keeps
    // the prefix as it was.
    EXPECT_EQ(body.substr(4, clean.size() - payload - 4), clean.substr(4, clean.size() - payload - 4));
    stand->faults().add({Kind::GarbleBody, kPing, 1, {}, 0, {}, 77});
    ASSERT_TRUE(ask(ping));
    EXPECT_EQ(reader.getResult(), 0);
    EXPECT_EQ(body.substr(0, clean.size() - payload), clean.substr(0, clean.size() - payload));
    EXPECT_NE(body, clean);
}

TEST(ServerReply, WritesTheHeaderAndNestedRecordsTheReaderReads) {
    server::Reply reply;
    reply.setSt("");
    std::vector<int> items{4, 5};
    // Each item is written as a record of its own, with another record nested inside it, which the
    // reading loop below must open and close in the same order.
    reply.list(items, [&](int v) {
        reply.putInt(v);
        reply.record([&] { reply.putString("inner"); });
    });
    reply.putInt64(-2);
    const std::string bytes = reply.finish(1204);
    CMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int>(bytes.size()));
    CNetReader reader;
    ASSERT_TRUE(reader.pushNetStreamEx(&stream));
    EXPECT_EQ(reader.getActionID(), 1204);
    ASSERT_EQ(reader.getListCount(), 2);
    for (int v : items) {
        ASSERT_TRUE(reader.recordBegin());
        EXPECT_EQ(reader.getInt(), v);
        reader.recordBegin();
        EXPECT_EQ(reader.getString(), "inner");
        // The first call closes the inner record and the second the item around it. With one too
        // few, the next item or the number after the list would be read from the wrong place.
        reader.recordEnd();
        reader.recordEnd();
    }
    EXPECT_EQ(reader.getInt64(), -2);
    // Nothing is left over, so writer and reader agree on the size of each part and not only on
    // the values.
    EXPECT_EQ(reader.bytesLeft(), 0);

    server::Reply refused;
    refused.putInt(99);
    refused.fail(7, "no");
    // fail() drops the number put before it. With its four bytes kept, the size would be 30 and
    // not 26.
    EXPECT_EQ(refused.finish(1).size(), 24u + 2u);  // header and its text only, never empty
}

TEST(ServerSecrets, PasswordsAreCheckedByEncryptingAndCuttingAsTheClientDoes) {
    const std::string password = "correct horse";
    const std::string record = server::makePasswordRecord(password, kKeys.login);
    EXPECT_EQ(record.find(password), std::string::npos);
    // The check takes the value that the login sends, made from the password with the login key,
    // and not the password itself.
    EXPECT_TRUE(server::checkPassword(record, net::loginPasswordField(password, kKeys.login)));
    EXPECT_FALSE(server::checkPassword(record, net::loginPasswordField("wrong horse", kKeys.login)));
    EXPECT_FALSE(server::checkPassword(record, password));  // the plain password is not what the login sends
    EXPECT_NE(server::makePasswordRecord(password, kKeys.login), record);  // salted
    const std::string plain32(32, 'k');
    // Unlike the shorter password above, one of 32 characters is accepted in its plain form.
    EXPECT_TRUE(server::checkPassword(server::makePasswordRecord(plain32, kKeys.login), plain32));
    // A record whose parts do not parse gives a plain false, not an exception.
    EXPECT_FALSE(server::checkPassword("pbkdf2-sha256$x$00$00", "a"));
}

// A login value cut inside its first cipher block leaves only the first eight characters to count; a record of the
// whole password tells such passwords apart, and a record of the login value, made before, still signs in.
TEST(ServerSecrets, AWholePasswordRecordCountsEveryCharacter) {
    std::string password;
    // Whether a login value comes out shorter than eight characters depends on the password and
    // the key, so a fitting one is searched for. If none turns up within the limit, the password
    // stays empty and the ASSERT below stops the test.
    for (int i = 0; password.empty() && i < 100000; ++i) {
        const std::string candidate = std::to_string(i) + "-wyvern-q";
        if (candidate.size() > 8 && net::loginPasswordField(candidate, kKeys.login).size() < 8) password = candidate;
    }
    ASSERT_FALSE(password.empty());
    // Shares the first eight characters and then differs: 0-wyvern-q would give 0-wyvern-other.
    const std::string sameStart = password.substr(0, 8) + "-other";
    // Sets up the case: by its login value the other password passes for the right one. Only then
    // does its refusal by the whole record below prove anything.
    ASSERT_TRUE(server::checkPassword(server::makePasswordRecord(password, kKeys.login),
                                      net::loginPasswordField(sameStart, kKeys.login)));  // the login value's limit
    const std::string whole = server::makeWholePasswordRecord(password);
    EXPECT_EQ(whole.find(password), std::string::npos);
    EXPECT_TRUE(server::checkWholePassword(whole, password, kKeys.login));
    EXPECT_FALSE(server::checkWholePassword(whole, sameStart, kKeys.login));
    const std::string earlier = server::makePasswordRecord("correct horse", kKeys.login);
    EXPECT_TRUE(server::checkWholePassword(earlier, "correct horse", kKeys.login));
    EXPECT_FALSE(server::checkWholePassword(earlier, "wrong horse", kKeys.login));
}

TEST(ServerSecrets, KeysComeFromTheEnvironmentOrAnOwnerOnlyKeyFile) {
    // Variables already set in the environment would be used instead of the key file, so they are
    // cleared before the file is tested.
    unsetenv(net::kSignKeyVariable);
    unsetenv(net::kLoginKeyVariable);
    unsetenv(net::kKeyFileVariable);
    // The process id keeps test runs going on at the same time out of each other's folder, and the
    // removal clears what an earlier run with the same id may have left.
    const auto dir = std::filesystem::temp_directory_path() / ("vodra-keys-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::string problem;
    const auto made = server::loadOrCreateKeys(dir, problem);
    ASSERT_TRUE(made) << problem;
    EXPECT_TRUE(net::valid(*made));
    struct stat info {};
    ASSERT_EQ(stat((dir / net::kKeyFileName).c_str(), &info), 0);
    // The mask keeps only the permission bits; 0600 lets the owner read and write and gives nobody
    // else access.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The second call finds the file and must return the stored keys, not new ones.
    const auto again = server::loadOrCreateKeys(dir, problem);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sign, made->sign);
    EXPECT_EQ(again->login, made->login);
    EXPECT_FALSE(server::writeKeyFile(dir / net::kKeyFileName, server::generateKeys(), problem));  // never replaced

    setenv(net::kSignKeyVariable, kKeys.sign.c_str(), 1);
    // The key file in dir is still valid, but a bad key in the environment is an error and is not
    // passed over in favour of the file.
    setenv(net::kLoginKeyVariable, "short", 1);
    EXPECT_FALSE(server::loadOrCreateKeys(dir, problem));
    EXPECT_EQ(problem.find("short"), std::string::npos);  // a key is never repeated in a message
    unsetenv(net::kSignKeyVariable);
    unsetenv(net::kLoginKeyVariable);
    std::filesystem::remove_all(dir);
}

TEST(ServerClock, ParsesAndFormatsItsTimes) {
    const auto t = server::Clock::parse("2026-02-28 23:59:59");
    ASSERT_TRUE(t);
    // 2026 is not a leap year, so one second after the end of 28 February it is 1 March.
    EXPECT_EQ(server::Clock::format(*t + 1), "2026-03-01 00:00:00");
    // Times are counted in seconds from the Unix epoch and read as UTC; a local time zone would
    // shift this zero.
    EXPECT_EQ(server::Clock::parse("1970-01-01 00:00:00"), 0);
    for (const char* bad : {"2026-02-30 00:00:00", "2026-13-01 00:00:00", "2026-01-01", "2026-01-01 24:00:00", ""})
        EXPECT_FALSE(server::Clock::parse(bad)) << bad;
    server::Clock clock;
    clock.set(*t);
    clock.advance(61);
    // The clock runs on between the calls, so it can only be bounded from below. Once it is held,
    // the checks further down can ask for exact values.
    EXPECT_GE(clock.now(), *t + 61);
    // Held, it moves only when told to, and a date set later stays held.
    clock.hold();
    const std::int64_t held = clock.now();
    clock.advance(5);
    EXPECT_EQ(clock.now(), held + 5);
    clock.set(*t);
    EXPECT_EQ(clock.now(), *t);
}

// Ids travel as text; only a positive whole decimal number names anything.
TEST(ServerRequest, AnIdIsAPositiveWholeNumberOrNothing) {
    EXPECT_EQ(server::parseId("17"), 17);
    // The largest 64-bit value is still an id. One more, the last text in the list below,
    // overflows and must be refused, not wrapped or clamped.
    EXPECT_EQ(server::parseId("9223372036854775807"), INT64_MAX);
    // Several of these, such as a leading plus or space or trailing letters, would get through a
    // lenient conversion like strtoll, so the whole text has to be digits.
    for (const char* text : {"", "0", "-3", "+4", " 5", "6 ", "7a", "0x8", "9223372036854775808"})
        EXPECT_FALSE(server::parseId(text).has_value()) << text;
}

}  // namespace
