#pragma once
// The world of the items tests, with the battle manager started and a record of the battle requests that reach the
// server. ask() sends a request to the stand-in in process and hands back its reply, for tests that drive the
// server's rules without the network.
#include "battle/BattleCommands.h"
#include "battle/BattleHooks.h"
#include "battle/CowBoy.h"
#include "battle/FightingMger.h"
#include "items/WorldFixture.h"
#include "server/battle/BattleArea.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace battle_test {

using items_test::kPlayer;
using items_test::replyStream;

// The battle screen as a list of what it was told.
struct RecordingView : battle::BattleView {
    std::vector<std::string> calls;
    std::string doc;
    std::vector<std::string> docs;  // every log shown, oldest first
    void showChallengeType(int type) override { calls.push_back("type " + std::to_string(type)); }
    void setDoc(const std::string& text) override {
        doc = text;
        docs.push_back(text);
    }
    void runTriggerSkill(int side, int position, int code, bool) override {
        calls.push_back("trigger " + std::to_string(side) + "/" + std::to_string(position) + " " +
                        std::to_string(code));
    }
    bool everShown(const std::string& part) const {
        for (const std::string& d : docs)
            if (d.find(part) != std::string::npos) return true;
        return false;
    }
    void addAttrSkill(bool, int side, int position, int, int effect, int, int display, int amount, int) override {
        calls.push_back("figure " + std::to_string(side) + "/" + std::to_string(position) + " " +
                        std::to_string(effect) + " " + std::to_string(display) + " " + std::to_string(amount));
    }
};

class BattleFixture : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        for (int command : {Command::Battle, Command::Dungeon, Command::MedalList}) {
            const server::CommandTable::Entry* entry = stand->commands().find(command);
            server::CommandHandler inner = entry ? entry->handler : server::CommandHandler{};
            stand->commands().add(command, [this, command, inner](server::Context& c) {
                {
                    std::lock_guard lock(logMutex);
                    asked.push_back(std::to_string(command) + " " + c.request.getString("PlotNpcID", "") + " " +
                                    c.request.getString("NanDu", "-"));
                }
                if (inner) inner(c);
            });
        }
        battle::setView(&view);
        clearToasts();
    }
    void TearDown() override {
        FightingMger::getInstance()->close();
        forgetBattles();
        CowBoy::getInstance()->shutdown();
        battle::setView(nullptr);
        battle::resetHooks();
        WorldFixture::TearDown();
    }

    // The battle manager keeps its last log lines, an absence report not yet shown and what its last request asked
    // for the world's next visit, and has no way to forget them; a new game has written, read and asked nothing.
    // Blank lines push the log out, the report is shown to nobody, and a request for no map, whose reply nobody
    // hears, leaves what was asked as a new game has it.
    void forgetBattles() {
        for (int i = 0; i < FightingMger::kLogLines; ++i) fights()->addDoc(" ");
        battle::hooks().tutorialActive = [] { return false; };
        battle::hooks().showOfflineReport = [](const std::string&) {};
        fights()->showoffline();
        fights()->sendBattleData(battle::kPlotMonsters, 0);
        drain();
        fights()->close();
    }

    std::vector<std::string> battleRequests() {
        std::lock_guard lock(logMutex);
        return asked;
    }

    // The reply of one request, answered in process.
    std::string ask(int command, const std::vector<std::pair<const char*, int>>& fields) {
        CNetWriter::resetDataNoRefCount();
        for (const auto& [name, value] : fields) CNetWriter::writeInt32(name, value);
        CNetWriter::writeInt32("ActionID", command);
        const std::string url = CNetWriter::generatePostData(command);
        return stand->answer(url.substr(url.find("/service.aspx"))).body;
    }
    static std::unique_ptr<CMemoryStream> stream(const std::string& body) {
        auto s = std::make_unique<CMemoryStream>();
        s->WriteBuffer(body.data(), static_cast<int>(body.size()));
        return s;
    }

    static FightingMger* fights() { return FightingMger::getInstance(); }
    // The held record; an empty one when none is held (tests check hasRecord() first).
    static const _BattleData& held() {
        static const _BattleData none;
        const _BattleData* record = fights()->heldRecord();
        return record ? *record : none;
    }

    RecordingView view;
    std::vector<std::string> asked;  // "command PlotNpcID NanDu" of each battle request, written by the workers
};

}  // namespace battle_test
