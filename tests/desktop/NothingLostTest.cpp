// A game killed at any moment loses nothing that it had acknowledged. A child process writes the two files that a
// run of the window keeps, the settings (with a sealed password) and the local server's database (through answered
// requests), and reports each change once it is done; it is killed at seeded moments, and both files are opened
// again after each kill.
#include "engine/res/Files.h"
#include "foundation/ClientCfg.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "net/Stream.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/Reply.h"
#include "server/core/StandInServer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

const net::Keys kKeys{"0123456789ABCDEF0123456789ABCDEF", "Kx7=pQ2m"};
constexpr int kRecord = 9905;  // test-only: keeps the number "N" in a table of its own
constexpr int kChildFailed = 3;

std::string recordTarget(long long n) {
    CNetWriter::getInstance();
    CNetWriter::setSigningKey(kKeys.sign);
    CNetWriter::setUrl("/service.aspx");
    CNetWriter::setSessionID("");
    CNetWriter::setUserID(0);
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt64("N", n);
    CNetWriter::writeInt32("ActionID", kRecord);
    return CNetWriter::generatePostData(kRecord);
}

std::string passwordFor(long long n) { return "secret-" + std::to_string(n); }

// The child: from the numbers after those the files hold, one settings write and one request after another, each
// reported on `acks` once it is done ("s N" and "d N"), until it is killed.
[[noreturn]] void writeUntilKilled(const fs::path& folder, int acks, long long nextSetting, long long nextRecord) {
    server::log::setSink([](std::string_view) {});
    engine::Files::instance().setWritablePath(folder.string() + "/");
    ClientCfg& settings = ClientCfg::getInstance();
    settings.reload();

    server::ServerOptions options;
    options.dataDir = folder / "server";
    options.keys = kKeys;
    server::StandInServer stand(options);
    stand.addSchema("CREATE TABLE IF NOT EXISTS records (n INTEGER PRIMARY KEY)");
    stand.commands().add(
        kRecord,
        [](server::Context& c) {
            c.db.prepare("INSERT INTO records VALUES (?)").bind(1, c.request.getInt64("N")).run();
            c.reply.putInt(1);
        },
        server::Access::Open);
    if (!stand.start()) _exit(kChildFailed);

    const auto report = [acks](char what, long long n) {
        const std::string line = std::string(1, what) + " " + std::to_string(n) + "\n";
        if (::write(acks, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(kChildFailed);
    };
    for (;;) {
        settings.setInt64("lost", "n", nextSetting);
        settings.setString("login", "_Prase", passwordFor(nextSetting));
        if (!settings.flush()) _exit(kChildFailed);
        report('s', nextSetting++);

        const auto answer = stand.answer(recordTarget(nextRecord));
        CMemoryStream stream;
        stream.WriteBuffer(answer.body.data(), static_cast<int>(answer.body.size()));
        CNetReader reader;
        if (!reader.pushNetStreamEx(&stream) || reader.getResult() != 0) _exit(kChildFailed);
        report('d', nextRecord++);
    }
}

struct Acknowledged {
    long long setting = 0, record = 0;
};

// Everything that the child reported before it died.
Acknowledged readAcks(int fd) {
    Acknowledged last;
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const long long n = std::atoll(text.c_str() + at + 2);
        (text[at] == 's' ? last.setting : last.record) = n;
    }
    return last;
}

struct Records {
    bool intact = false;
    long long count = 0, highest = 0;
};

Records readRecords(const fs::path& file) {
    Records records;
    if (!fs::exists(file)) return {true, 0, 0};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const auto one = [db](const char* sql) -> std::string {
            sqlite3_stmt* query = nullptr;
            std::string value;
            if (sqlite3_prepare_v2(db, sql, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW &&
                sqlite3_column_text(query, 0)) {
                value = reinterpret_cast<const char*>(sqlite3_column_text(query, 0));
            }
            sqlite3_finalize(query);
            return value;
        };
        records.intact = one("PRAGMA integrity_check") == "ok";
        const bool hasTable = !one("SELECT name FROM sqlite_master WHERE name = 'records'").empty();
        if (hasTable) {
            records.count = std::atoll(one("SELECT COUNT(*) FROM records").c_str());
            records.highest = std::atoll(one("SELECT COALESCE(MAX(n), 0) FROM records").c_str());
        }
    }
    sqlite3_close(db);
    return records;
}

TEST(NothingLost, KillingTheGameAtAnyMomentKeepsEveryAcknowledgedChangeReadable) {
    std::string pattern = (fs::temp_directory_path() / "vodra-kill-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const unsigned seed = 20261229;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(0, 120);  // milliseconds after the start, which takes some of them
    const std::string previous = engine::Files::instance().writablePath();
    engine::Files::instance().setWritablePath(folder.string() + "/");

    long long storedSetting = 0, storedRecord = 0;
    for (int round = 0; round < 12; ++round) {
        const int killAfter = moment(random);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ", killed after " +
                     std::to_string(killAfter) + " ms");
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            writeUntilKilled(folder, pipeFds[1], storedSetting + 1, storedRecord + 1);
        }
        ::close(pipeFds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfter));
        ::kill(child, SIGKILL);
        const Acknowledged acked = readAcks(pipeFds[0]);
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself with status " << WEXITSTATUS(status);

        // The settings: readable, at least as new as acknowledged, and their password opens.
        ClientCfg& settings = ClientCfg::getInstance();
        settings.reload();
        const long long setting = settings.getInt64("lost", "n", 0);
        EXPECT_GE(setting, std::max(acked.setting, storedSetting));
        if (setting > 0) {
            EXPECT_EQ(settings.getString("login", "_Prase"), passwordFor(setting));
        }

        // The server's database: sound, with every acknowledged record and none twice.
        const Records records = readRecords(folder / "server" / "server.db");
        EXPECT_TRUE(records.intact);
        EXPECT_GE(records.highest, std::max(acked.record, storedRecord));
        EXPECT_EQ(records.count, records.highest);
        if (::testing::Test::HasFailure()) break;
        storedSetting = setting;
        storedRecord = records.highest;
    }
    EXPECT_GT(storedSetting, 0) << "no kill came after a write: the moments are too early";
    EXPECT_GT(storedRecord, 0);

    engine::Files::instance().setWritablePath(previous);
    ClientCfg::getInstance().reload();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
