#pragma once
// The world of the mercenary tests: the items tests' world with the mercenary commands recorded as the server
// receives them, a veteran brought to a chosen level and VIP level, and a way to hand a reply to the dispatch.
#include "items/ItemWire.h"
#include "items/WorldFixture.h"
#include "mercenaries/MQueue.h"

#include <string>
#include <vector>

namespace mercenaries_test {

using items_test::kPlayer;
using items_test::replyStream;

class MercenaryWorld : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        ASSERT_NO_FATAL_FAILURE(logRequests({1902, 1217, 1218, 1219}, sentLog));
        MQueue::getInstance()->reset();
    }
    void TearDown() override {
        MQueue::getInstance()->reset();
        WorldFixture::TearDown();
    }

    // The veteran at that level and VIP level, its mercenaries likewise and those of `deployed` at its side; its
    // summary read and its four mercenaries' details.
    void enter(int level, int vip, std::vector<int> deployed) {
        prepare(server::items::RolePreset::Veteran);
        stand->transact([&](server::Database& db) {
            auto role = server::items::requireRole(db, kPlayer);
            role.level = level;
            role.vip = vip;
            server::items::saveRole(db, role);
            db.prepare("UPDATE mercenaries SET level = ?, deployed = 0 WHERE uid = ?")
                .bind(1, level)
                .bind(2, kPlayer)
                .run();
            for (int id : deployed)
                db.prepare("UPDATE mercenaries SET deployed = 1 WHERE uid = ? AND general = ?")
                    .bind(1, kPlayer)
                    .bind(2, id)
                    .run();
        });
        ASSERT_TRUE(readSummary());
        roleMger::getInstance()->init();
        ASSERT_TRUE(handled(1403, 5));
    }

    // The requests of one command that reached the server, as "command field=value ...".
    std::vector<std::string> sent(int command) {
        std::lock_guard lock(logMutex);
        std::vector<std::string> lines;
        const std::string prefix = std::to_string(command);
        for (const std::string& line : sentLog)
            if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
        return lines;
    }

    // Sends what `send` writes and waits for that many replies of the command in all.
    template <class Send>
    bool replied(int command, int count, Send&& send) {
        watch({command});
        send();
        return handled(command, count);
    }

    static std::vector<int> deployed() {
        std::vector<int> ids;
        for (const _Mstate& e : MQueue::getInstance()->inBattle()) ids.push_back(e.generalId);
        return ids;
    }

private:
    std::vector<std::string> sentLog;
};

}  // namespace mercenaries_test
