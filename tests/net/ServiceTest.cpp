// The request service end to end: a signed request to the stand-in server on loopback, the reply queued by the
// worker, dispatched on the next update and read by the reader.
#include "NetTestKeys.h"
#include "engine/base/Log.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "server/core/Log.h"
#include "server/core/Reply.h"
#include "server/core/StandInServer.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Test-only commands of the stand-in server.
constexpr int kEchoCommand = 9990;     // needs no session: echoes "Say" after the number 42
constexpr int kPrivateCommand = 9991;  // needs a session

// Counts the calls so that tests can check that an opened wait display is also closed when the
// request fails.
class FakeSpinner : public WaitSpinner {
public:
    void openWait(float seconds) override {
        ++opened;
        lastWait = seconds;
    }
    void requestClose() override { ++closed; }
    std::atomic<int> opened{0}, closed{0};
    float lastWait = 0;
};

// Receives the replies through the dispatch and copies what it needs into its own fields, because
// the reader is one shared instance that serves the next reply too.
struct Screen : Trackable {
    int onReply(CMemoryStream* stream) {
        CNetReader* reader = CNetReader::getInstance();
        // The body must be handed to the reader before anything is asked of it. The payload is
        // then read in the order in which the echo command wrote it, number before text, and only
        // when the result is 0.
        ok = reader->pushNetStreamEx(stream);
        result = reader->getResult();
        error = reader->getErrMsg();
        if (ok && result == 0) {
            number = reader->getInt();
            said = reader->getString();
        }
        // "ok" means that the body could be read, not that the command succeeded: a reply with
        // result 10001 is recorded as "ok" too.
        outcomes.push_back(ok ? "ok" : error);
        ++replies;
        return 0;
    }
    int replies = 0;
    bool ok = false;
    int result = -1;
    int number = 0;
    std::string error, said;
    std::vector<std::string> outcomes;
};

class Service : public ::testing::Test {
protected:
    // The order matters: the log sinks come first so that lines from the server's start are
    // checked as well, and the server must be running before the URL is built, since its port is
    // asked for only then.
    void SetUp() override {
        server::log::setSink([this](std::string_view line) {
            // Lines can come from threads other than the test's own, so the list is guarded.
            std::lock_guard lock(linesMutex);
            lines.emplace_back(line);
        });
        // The earlier sink is kept and still gets its lines, after the lock has been released, so
        // it does not run while linesMutex is held.
        previousSink = engine::log::setSink([this](engine::log::Level level, std::string_view line) {
            {
                std::lock_guard lock(linesMutex);
                lines.emplace_back(line);
            }
            if (previousSink) previousSink(level, line);
        });
        ASSERT_TRUE(net::useKeys(net_test::kKeys));
        server::ServerOptions options;
        options.keys = net_test::kKeys;
        options.withAreas = false;
        stand = std::make_unique<server::StandInServer>(options);
        stand->commands().add(
            kEchoCommand,
            [](server::Context& c) {
                c.reply.putInt(42);
                c.reply.putString(c.request.getString("Say"));
            },
            server::Access::Open);
        stand->commands().add(kPrivateCommand, [](server::Context& c) { c.reply.putInt(1); });
        ASSERT_TRUE(stand->start()) << stand->lastError();
        CNetWriter::setUrl(("http://127.0.0.1:" + std::to_string(stand->port()) + "/service.aspx").c_str());
        // The writer's session and user are static and would otherwise carry over from a test that
        // set them, such as the one with an unknown session.
        CNetWriter::setSessionID("");
        CNetWriter::setUserID(0);
        HttpUrl::setWaitSpinner(&spinner);
        CNetReader::setReloginHook([this] { ++relogins; });
        dispatch.register_net_cmd(kEchoCommand, &screen, &Screen::onReply);
        dispatch.register_net_cmd(kPrivateCommand, &screen, &Screen::onReply);
    }
    // The client's service stops before the server. The static spinner, hook and sinks are cleared
    // next because they point into this fixture, which is about to be destroyed. Resetting the
    // sinks before the loop also lets it read the lines without the lock. Two tests stop the
    // server themselves, so stopping twice must work.
    void TearDown() override {
        service.shutdown();
        stand->stop();
        HttpUrl::setWaitSpinner(nullptr);
        CNetReader::setReloginHook(nullptr);
        engine::log::setSink(previousSink);
        server::log::setSink(nullptr);
        for (const auto& line : lines) {  // nothing logged may show the query, the URL or a key
            EXPECT_EQ(line.find("service.aspx"), std::string::npos) << line;
            EXPECT_EQ(line.find("Say"), std::string::npos) << line;
            EXPECT_EQ(line.find(net_test::kKeys.sign), std::string::npos) << line;
            EXPECT_EQ(line.find(net_test::kKeys.login), std::string::npos) << line;
        }
    }

    // The game's frames: dispatch until the screen has its replies.
    void frames(int replies) {
        // The deadline turns a reply that never comes into a failed check instead of a hang.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (screen.replies < replies && std::chrono::steady_clock::now() < deadline) {
            dispatch.update();
            std::this_thread::sleep_for(5ms);
        }
        // A fatal failure here leaves only this helper, so the calling test goes on with its own
        // checks.
        ASSERT_EQ(screen.replies, replies);
    }

    void sendEcho(const char* text) {
        // The writer's data is static and shared by the requests, so it is cleared before the
        // parameter is written.
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeString("Say", text);
        service.sendMesg(kEchoCommand, 15.0f);
    }

    FakeSpinner spinner;
    CDataRequest transport;
    NetClient dispatch;
    // Built from the two members above it, which must therefore be declared earlier; destruction
    // in reverse order ends the service before them.
    HttpUrl service{transport, dispatch};
    std::unique_ptr<server::StandInServer> stand;
    Screen screen;
    int relogins = 0;
    // The mutex and the lines are destroyed before the server, which is declared earlier. That is
    // why TearDown has to stop the server and remove the sinks.
    std::mutex linesMutex;
    std::vector<std::string> lines;
    engine::log::Sink previousSink;
};

TEST_F(Service, ASignedRequestReachesTheServerAndItsReplyTheHandler) {
    // The text holds the characters that would break a query if sent unescaped: an ampersand, an
    // equals sign, a percent sign, spaces and a multi-byte character.
    sendEcho("Aldric & co = \xe4\xb8\xad 100%");
    frames(1);
    EXPECT_TRUE(screen.ok);
    EXPECT_EQ(screen.result, 0);
    EXPECT_EQ(screen.number, 42);
    EXPECT_EQ(screen.said, "Aldric & co = \xe4\xb8\xad 100%");  // decoded exactly as it was written
    EXPECT_EQ(spinner.opened, 1);
    EXPECT_EQ(spinner.lastWait, 15.0f);
    EXPECT_EQ(spinner.closed, 1);
}

TEST_F(Service, AnUnknownSessionGets10001AndAsksForANewLogin) {
    CNetWriter::setSessionID("0123456789abcdef");
    CNetWriter::setUserID(5);
    CNetWriter::resetDataNoRefCount();
    service.sendMesg(kPrivateCommand, 15.0f);
    frames(1);
    EXPECT_TRUE(screen.ok);
    // A refused session is still a well-formed reply, so ok stays true and the refusal shows only
    // in the result. Reading it has also run the relogin hook once.
    EXPECT_EQ(screen.result, 10001);
    EXPECT_EQ(relogins, 1);
}

TEST_F(Service, ReplyDamageFromTheServerShowsAsTheReadersTexts) {
    using Kind = server::Fault::Kind;
    // Three faults for three requests. The requests may overlap, so the test does not tie a fault
    // to a particular one.
    stand->faults().add({Kind::Cut, kEchoCommand});
    stand->faults().add({Kind::Refuse, kEchoCommand});
    stand->faults().add({Kind::Empty, kEchoCommand});
    for (int i = 0; i < 3; ++i) sendEcho("x");
    frames(3);
    std::sort(screen.outcomes.begin(), screen.outcomes.end());  // they may arrive in any order
    // Sorting compares bytes: the first text starts with 0xE6 and the second with 0xE7, which
    // fixes the order expected here.
    EXPECT_EQ(screen.outcomes, (std::vector<std::string>{"服务器维护中", "服务器维护中", "网络请求异常！"}));
    EXPECT_EQ(relogins, 1);  // only the empty body asks for a new login
}

TEST_F(Service, AStoppedServerGivesTheNetworkError) {
    stand->stop();
    sendEcho("x");
    frames(1);
    EXPECT_FALSE(screen.ok);
    EXPECT_EQ(screen.error, "网络请求异常！");
    EXPECT_EQ(spinner.closed, 1);
}

TEST_F(Service, WithoutASigningKeyNothingIsSentAndTheSenderHearsOfIt) {
    CNetWriter::setSigningKey("");
    testing_support::ExpectWarning warning("request 9990 not sent");
    sendEcho("x");
    // Although nothing is sent, the failure still reaches the screen through the dispatch, so
    // frames have to run.
    frames(1);
    EXPECT_EQ(screen.error, "网络请求异常！");
    EXPECT_EQ(spinner.closed, 1);
    // The signing key is process-wide, so it is put back before the test ends.
    ASSERT_TRUE(net::useKeys(net_test::kKeys));
}

TEST_F(Service, AReplyHeldLongerThanTheSpinnerIsStillHandled) {
    stand->faults().add({server::Fault::Kind::Delay, kEchoCommand, 1, 300ms});
    sendEcho("late");
    frames(1);
    EXPECT_EQ(screen.said, "late");
}

TEST_F(Service, ExitWithRequestsInFlight) {
    // The 20 s delay is far beyond the 5 s allowed below, so the test can pass only if the waiting
    // requests are aborted.
    stand->faults().add({server::Fault::Kind::Delay, kEchoCommand, 3, 20s});
    for (int i = 0; i < 3; ++i) sendEcho("never");
    // Gives the requests time to get under way, so that the shutdown meets them in flight.
    std::this_thread::sleep_for(100ms);
    const auto started = std::chrono::steady_clock::now();
    dispatch.close();
    service.shutdown();
    stand->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // No frame has run since the requests were sent, so this also shows that neither close() nor
    // shutdown() calls a handler on its own.
    EXPECT_EQ(screen.replies, 0);
}

}  // namespace
