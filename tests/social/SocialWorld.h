#pragma once
// The world of the items tests with the social and card commands recorded as the server receives them, and a way
// to hand a reply to whatever the dispatch has registered.
#include "items/WorldFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace social_test {

using items_test::kOtherPlayer;
using items_test::kPlayer;
using items_test::replyStream;

class SocialWorld : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        ASSERT_NO_FATAL_FAILURE(
            logRequests({9101, 9103, 9104, 9105, 6001, 6002, 6003, 6005, 6201, 8001, 8002, 8003, 8004, 6006,
                         6008, 6009, 6010, 6012, 6017, 6018, 6021, 6101, 6202, 6204, 6205, 6401, 6403},
                        sentLog));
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
    std::vector<std::string> allSent() {
        std::lock_guard lock(logMutex);
        return sentLog;
    }

    // Through the dispatch, as a reply from the network would come.
    static void dispatch(server::Reply& reply, int command) {
        NetClient::getInstance()->insert(command, replyStream(reply, command).get());
        NetClient::getInstance()->update();
    }
    static void dispatchFailure(int command) {
        NetClient::getInstance()->insert(command, nullptr);
        NetClient::getInstance()->update();
    }

    template <class F>
    void inDb(F&& work) {
        stand->transact([&](server::Database& db) { work(db); });
    }

    static std::string id(std::int64_t uid) { return std::to_string(uid); }

private:
    std::vector<std::string> sentLog;
};

}  // namespace social_test
