// What a player types as a password, the account service's ticket, the device account's secret and the server's
// keys never show in a log, at any level, nor in the clear in the settings or in the server's database. The whole
// game plays the road: the account window's registration and login, then enter-game with the ticket.
#include "desktop/LocalServer.h"
#include "desktop/Platform.h"
#include "driver/Script.h"
#include "driver/Session.h"
#include "driver/Verbs.h"
#include "engine/base/Log.h"
#include "foundation/ClientCfg.h"
#include "foundation/PlatformCallbacks.h"
#include "server/core/Log.h"
#include "shell/Login.h"
#include "support/Package.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kPassword = "Wyvern-77-q";

// The account window's road, as the account-window journey plays it, then enter-game. The wrong password differs
// from the right one within its first eight characters: the login field is the cipher cut at its first zero byte, so
// with some keys only the first cipher block, the first eight characters, counts.
constexpr const char* kScript = R"(
start
wait 5
tap 240 562
wait 0.5
tap "OK"
wait 1
tap "Whispering Woods"
wait 0.5
tap 448 818
wait 0.5
tap "Create an account"
wait 0.5
tap 240 540
type "Ysolde"
tap 240 484
type "Wyvern-77-q"
tap 240 428
type "Wyvern-77-q"
tap "Register"
wait 2
expect "Sign in"
tap 240 540
type "Ysolde"
tap 240 484
type "Wyvarn-77-q"
tap "Log in"
wait 1
expect "The account name or the password is wrong."
tap 240 484
key backspace
key backspace
key backspace
key backspace
key backspace
key backspace
key backspace
key backspace
type "ern-77-q"
tap "Log in"
wait 2
expect-not "Sign in"
tap 240 152
wait 1
expect-request 1004 RetailID=1 RetailUser=Ysolde Token=* Pwd=
wait 1.5
expect-state role
)";

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value after "name=" on a line of a key=value file.
std::string valueOf(const std::string& text, const std::string& name) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    }
    return {};
}

struct Captured {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string_view line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(line);
    }
};

TEST(Secrets, NoPasswordTicketOrKeyShowsInALogOrInTheClearInTheFiles) {
    std::string pattern = (fs::temp_directory_path() / "vodra-secrets-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path data = pattern;
    const std::string package = testing_support::packageFolder();

    auto captured = std::make_shared<Captured>();
    server::log::setSink([captured](std::string_view line) { captured->add(line); });
    std::string ticket;
    {
        auto keys = desktop::localKeys(data);
        ASSERT_TRUE(keys);
        drive::Session session({data, package, data / "gallery", {480, 850}});
        ASSERT_TRUE(session.ready());
        ClientCfg::getInstance().reload();  // the settings of this data folder, as in a process of its own
        // Every level, debug included, on the way to the driver's own check for warnings.
        auto driverSink = std::make_shared<engine::log::Sink>();
        *driverSink = engine::log::setSink([captured, driverSink](engine::log::Level level, std::string_view line) {
            captured->add(line);
            if (*driverSink) (*driverSink)(level, line);
        });
        desktop::LocalServer server;
        ASSERT_TRUE(server.start(data, *keys));
        desktop::Platform platform({data, {}, desktop::LocalServer::address(server.port()), {keys->sign, keys->login}});
        session.setAppFactory([] { return platform_callbacks::createApplication(); });
        drive::connectServer(session, server.standIn());
        drive::Verbs verbs;
        drive::addScreenVerbs(verbs);
        drive::addGameVerbs(verbs, server.standIn());
        const drive::ParsedScript script = drive::parseScript(kScript);
        ASSERT_TRUE(script.error.empty()) << script.error;
        ASSERT_TRUE(drive::play(session, verbs, script.steps, "secrets"));
        ticket = login::getInstance()->platformLogin().Token;
        engine::log::setSink(std::move(*driverSink));
    }
    server::log::setSink(nullptr);

    const std::string keyFile = readFile(data / desktop::kKeyFileName);
    const std::string deviceAccount = readFile(data / "device-account");
    const struct {
        const char* what;
        std::string text;
        bool hashedOnTheServer;  // the server keeps only a digest of it
    } secrets[] = {
        {"the password", kPassword, true},
        {"the ticket", ticket, true},
        {"the device account's secret", valueOf(deviceAccount, "secret"), true},
        {"the signing key", valueOf(keyFile, "sign"), false},
        {"the login key", valueOf(keyFile, "login"), false},
    };
    const std::string settings = readFile(data / "playerClient.cfg");
    ASSERT_NE(settings.find("Ysolde"), std::string::npos) << "the settings remember the account";
    const std::string database = readFile(data / "server" / "server.db") + readFile(data / "server" / "server.db-wal");
    for (const auto& secret : secrets) {
        ASSERT_GE(secret.text.size(), 8u) << secret.what;
        for (const std::string& line : captured->lines) EXPECT_EQ(line.find(secret.text), std::string::npos) << line;
        EXPECT_EQ(settings.find(secret.text), std::string::npos) << secret.what << " in the settings";
        if (secret.hashedOnTheServer) {
            EXPECT_EQ(database.find(secret.text), std::string::npos) << secret.what << " in the database";
        }
    }
    EXPECT_FALSE(captured->lines.empty()) << "the logs were captured";
    std::error_code ignored;
    fs::remove_all(data, ignored);
}

}  // namespace
