#pragma once
// A world to test the role, bag, counter and skill managers in: the built package (its database and texts), the
// stand-in server on loopback with a prepared role and a live session, and the game's own request service. Replies
// reach the managers as they do in the game, through the dispatch that frames() drains.
#include "foundation/Database.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/DFLevel.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "net/Transport.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/Reply.h"
#include "server/core/Sessions.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "skills/SkillMger.h"
#include "support/GameFixture.h"
#include "support/Package.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace items_test {

inline const net::Keys kKeys{"0123456789ABCDEF0123456789ABCDEF", "Wd7=Kp3q"};
inline constexpr std::int64_t kPlayer = 7;
inline constexpr std::int64_t kOtherPlayer = 8;

// A reply body written with the server's own writer, as a stream the handlers take.
inline std::unique_ptr<CMemoryStream> replyStream(server::Reply& reply, int command) {
    const std::string body = reply.finish(command);
    auto stream = std::make_unique<CMemoryStream>();
    stream->WriteBuffer(body.data(), static_cast<int>(body.size()));
    return stream;
}

class WorldFixture : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        server::log::setSink([](std::string_view) {});
        const std::string package = testing_support::packageFolder();
        ASSERT_TRUE(c_db_manager::getSingleton().create_a_connection(package + "/Nelvar955.db", "", false));
        skillMger::getInstance()->loadTable();

        server::ServerOptions options;
        options.keys = kKeys;
        options.clock = server::Clock::parse("2026-05-01 12:00:00");
        stand = std::make_unique<server::StandInServer>(options);
        // Count what reaches the server, by command.
        for (int command : {1008, 1021, 1100, 1101, 1104, 1403, 1506, 1040, 1041, 1042, 3001, 3007,
                            3012, 3014, 3015, 1210, 1211, 1212, 1213, 7002, 7005, 7007, 9204}) {
            requests[command] = 0;
            const server::CommandTable::Entry* entry = stand->commands().find(command);
            ASSERT_NE(entry, nullptr) << command;
            server::CommandHandler inner = entry->handler;
            stand->commands().add(command, [this, command, inner](server::Context& c) {
                if (command == 1403) {
                    std::lock_guard lock(logMutex);
                    detailLog.push_back(std::to_string(c.request.getInt("GeneralID", 0)) + "/" +
                                        c.request.getString("ToUserID", ""));
                }
                ++requests[command];
                inner(c);
            });
        }
        ASSERT_TRUE(stand->start()) << stand->lastError();
        ASSERT_TRUE(net::useKeys(kKeys));
        CNetWriter::setUrl(("http://127.0.0.1:" + std::to_string(stand->port()) + "/service.aspx").c_str());
    }

    void TearDown() override {
        // The peak levels and the day's counters stay in the game until the next world's query; the next test
        // starts with none, as a new game does.
        server::Reply noPeakLevels;
        for (int i = 0; i < 1 + peak::kCategoryCount; ++i) noPeakLevels.putInt(0);
        DFLevel::getInstance()->onDFLevel(replyStream(noPeakLevels, peak::kCmdPeakLevel).get());
        server::Reply noCounts;
        for (int i = 0; i < items::kDailyCounterCount; ++i) noCounts.putInt(0);
        CountMgr::getInstance()->onCountRequest(replyStream(noCounts, items::kCmdDailyCounts).get());
        roleMger::getInstance()->close();
        BackpackMager::getInstance()->close();
        skillMger::getInstance()->close();
        CountMgr::getInstance()->shutdown();
        drain();
        for (auto& [command, listener] : listeners) NetClient::getInstance()->unregister_all(listener.get());
        NetClient::getInstance()->unregister_all(&summary);
        stand->stop();
        CNetWriter::setSessionID("");
        CNetWriter::setUserID(0);
        server::log::setSink(nullptr);
        c_db_manager::getSingleton().destroy_a_connection("game");
        GameFixture::TearDown();
    }

    // Each request of these commands that reaches the server goes into `into` (under logMutex) as
    // "command field=value ...", without the action id, in arrival order.
    void logRequests(std::initializer_list<int> commands, std::vector<std::string>& into) {
        for (int command : commands) {
            const server::CommandTable::Entry* entry = stand->commands().find(command);
            ASSERT_NE(entry, nullptr) << command;
            server::CommandHandler inner = entry->handler;
            stand->commands().add(command, [this, command, inner, &into](server::Context& c) {
                std::string line = std::to_string(command);
                for (const auto& [name, value] : c.request.fields())
                    if (name != "ActionID") line += " " + name + "=" + value;
                {
                    std::lock_guard lock(logMutex);
                    into.push_back(line);
                }
                inner(c);
            });
        }
    }

    // A prepared role for the player, and the player logged in with it.
    void prepare(server::items::RolePreset preset, int profession = 1, const std::string& name = "Aldric") {
        stand->transact(
            [&](server::Database& db) { server::items::prepareRole(db, kPlayer, preset, name, profession, 0); });
        logIn();
    }
    // A new session for the player.
    void logIn() {
        stand->transact([&](server::Database& db) {
            server::Sessions sessions(db, stand->clock());
            session = sessions.open(kPlayer);
        });
        CNetWriter::setSessionID(session.c_str());
        CNetWriter::setUserID(kPlayer);
    }

    // The role summary (1008), read into the role manager as the login reads it; true when it was read whole.
    bool readSummary() {
        if (!summary.registered) NetClient::getInstance()->register_net_cmd(1008, &summary, &Summary::on);
        summary.registered = true;
        const int before = summary.count;
        CNetWriter::resetDataNoRefCount();
        HttpUrl::getInstance()->sendMesg(1008, 15);
        return frames([&] { return summary.count > before; }) && summary.result == 0;
    }

    // Game frames until `done` holds (or ten seconds have passed).
    bool frames(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            NetClient::getInstance()->update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Counts the replies of these commands that reach the dispatch from now on, after the handlers already
    // registered.
    void watch(std::initializer_list<int> commands) {
        for (int command : commands) {
            auto& listener = listeners[command];
            if (listener) continue;
            listener = std::make_unique<Listener>();
            NetClient::getInstance()->register_net_cmd(command, listener.get(), &Listener::on);
        }
    }
    // Frames until `count` replies of a watched command have been handled.
    bool handled(int command, int count) {
        watch({command});
        return frames([&] { return listeners[command]->count >= count; });
    }
    // Every request out has had its reply queued, and the queue is handed to the handlers.
    void drain() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (CDataRequest::Instance()->transfersInFlight() > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        NetClient::getInstance()->update();
    }

    // The toast on show, "" when none.
    static std::string toast() {
        TipUi* tips = TipUi::getInstance();
        if (!tips->isShowing()) return "";
        auto* label = dynamic_cast<HtmlLabel*>(tips->root()->getChildByTag(0));
        return label ? label->getString() : "";
    }
    static void clearToasts() {
        while (TipUi::getInstance()->isShowing()) TipUi::getInstance()->updataData(10);
    }

    std::unique_ptr<server::StandInServer> stand;
    std::string session;
    std::map<int, std::atomic<int>> requests;  // requests the server answered, written by its workers
    std::mutex logMutex;
    std::vector<std::string> detailLog;  // "GeneralID/ToUserID" of each role detail request, in arrival order

private:
    struct Summary : Trackable {
        int on(CMemoryStream* stream) {
            result = roleMger::getInstance()->onLpRoleData(stream);
            ++count;
            return 0;
        }
        bool registered = false;
        int count = 0;
        int result = -1;
    } summary;
    struct Listener : Trackable {
        int on(CMemoryStream*) {
            ++count;
            return 0;
        }
        int count = 0;
    };
    std::map<int, std::unique_ptr<Listener>> listeners;
};

}  // namespace items_test
