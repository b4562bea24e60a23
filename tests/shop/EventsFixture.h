#pragma once
// The world of the items tests with the role read from its summary, for the activity and gift managers; and helpers
// that write the activity list's records.
#include "foundation/MyHandler.h"
#include "items/WorldFixture.h"
#include "shop/events/GiftMgr.h"
#include "shop/events/HuoDongMgr.h"
#include "support/PlatformStub.h"

#include "engine/text/RichLabel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shop_test {

using items_test::replyStream;

class EventsFixture : public items_test::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        clearToasts();
        DisplayTipsUi::getInstance()->closeStr();
    }
    void TearDown() override {
        HuoDongMgr::getInstance()->shutdown();
        GiftMgr::getInstance()->open();  // forgets the stage that this role reached, as a world entry does
        GiftMgr::getInstance()->close();
        DisplayTipsUi::getInstance()->closeStr();
        WorldFixture::TearDown();
    }
    // A prepared role, logged in and read from its summary.
    void enter(server::items::RolePreset preset, int profession = 1) {
        prepare(preset, profession);
        ASSERT_TRUE(readSummary());
    }
    // Every floating tip pushed in the last seconds: they show one after the other.
    static std::vector<std::string> floatingTips() {
        seconds(1);
        std::vector<std::string> out;
        for (const auto& child : DisplayTipsUi::getInstance()->container()->children())
            if (auto* label = dynamic_cast<engine::RichLabel*>(child.get())) out.push_back(label->markup());
        return out;
    }
    // The platform's reports of a frame from now.
    std::vector<std::string> platformCalls() {
        MyHandler::getInstance()->updata(kFrame);
        return platform.take();
    }
    server::items::RoleRow serverRole() {
        server::items::RoleRow role;
        stand->transact([&](server::Database& db) { role = server::items::requireRole(db, items_test::kPlayer); });
        return role;
    }
    int serverItemCount(int type) {
        int count = 0;
        stand->transact([&](server::Database& db) {
            for (int bag : {0, 1})
                for (const auto& item : server::items::bagItems(db, items_test::kPlayer, bag))
                    if (item.type == type) count += item.count;
        });
        return count;
    }

    testing_support::PlatformStub platform;
};

}  // namespace shop_test
