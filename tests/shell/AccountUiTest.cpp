// What lies under the account window: the guest request (1002), the platform side's answers and what they remember.
#include "ShellFixture.h"
#include "net/Stream.h"
#include "server/core/Reply.h"
#include "shell/AccountUi.h"
#include "shell/RememberedAccount.h"
#include "shell/ShellCommands.h"
#include "ui/UiMger.h"

#include <gtest/gtest.h>

namespace {

using shell_test::ShellFixture;

// Tests the account window below its forms by calling the layer's methods directly and checking
// the request sent, the remembered accounts and the login data. SetUp selects a server in zone cn
// and opens the window, because the request's address and the remembered game account depend on
// that choice. Replies are built with the server's own Reply class and given to the layer by
// guestReply(), so no server runs. Steps that the layer puts off by 0.1 s need framesFor() before
// they can be seen.
class AccountWindow : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        UiMger::getInstance().init();
        HttpUrl::setWaitSpinner(&spinner);  // the screens' own spinner was installed with them
        writeFile(SeverList::kServerListFile, "<r><server name=\"A\" serial=\"1\" ip=\"127.0.0.1:1\"/></r>");
        ASSERT_TRUE(SeverList::getInstance()->repateServerList());
        SeverList::getInstance()->setCurSer({"cn", "h", 1});
        UiMger::getInstance().openui(kTagAccountUi);
        layer = UiMger::getInstance().getUiNode<AccountUiLayer>(kTagAccountUi);
        ASSERT_NE(layer, nullptr);
    }
    void TearDown() override {
        UiMger::getInstance().closeui(kTagAccountUi);
        ShellFixture::TearDown();
    }
    // A result other than 0 makes a refusal with a text and no account. Otherwise name and
    // password are written in that order. The layer handles the reply within this call, so a test
    // can check what was remembered right afterwards.
    void guestReply(const std::string& name, const std::string& password, int result = 0) {
        server::Reply reply;
        if (result != 0) {
            reply.fail(result, "No more guests today.");
        } else {
            reply.putString(name);
            reply.putString(password);
        }
        const std::string body = reply.finish(Command::GuestAccount);
        CMemoryStream stream;
        stream.WriteBuffer(body.data(), static_cast<int>(body.size()));
        layer->onCreateMamer(&stream);
    }

    AccountUiLayer* layer = nullptr;
};

TEST_F(AccountWindow, TheGuestEntryAsksOnceAndRemembersTheNewAccount) {
    remembered::forgetGameAccount();
    layer->gameReg();
    layer->gameReg();  // before the reply: nothing more
    // The spinner notes each request that waits, so one entry means that the second call sent
    // nothing.
    ASSERT_EQ(spinner.waits.size(), 1u);
    EXPECT_EQ(sentFields(), "DeviceID=&ActionID=1002");
    EXPECT_EQ(CNetWriter::getUrl(), "http://127.0.0.1:1/service.aspx");

    guestReply("guest-1", "");  // half an account is no account
    EXPECT_TRUE(remembered::gameAccount().empty());
    // The incomplete answer must not use up the guest entry; the player can ask again.
    EXPECT_TRUE(layer->guestAllowed());

    guestReply("", "", 5);
    frame();
    EXPECT_TRUE(TipUi::getInstance()->isShowing());

    guestReply("guest-1", "pw");
    EXPECT_EQ(remembered::gameAccount().user, "guest-1");
    EXPECT_EQ(remembered::gameAccount().password, "pw");
    EXPECT_EQ(login::getInstance()->platformLogin().RetailID, "0");
    framesFor(0.1f);
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagAccountUi));  // 0.1 s later the window closes
}

TEST_F(AccountWindow, WithARememberedGameAccountTheGuestEntryOffersBinding) {
    remembered::setGameAccount({"guest-1", "pw"});
    layer->gameReg();
    EXPECT_EQ(layer->shownForm(), AccountUiLayer::kBindForm);
    EXPECT_TRUE(spinner.waits.empty());
    // Neither 3 nor -1 is the number of a form. Both calls are ignored, and the bind form stays.
    layer->showNode(3);
    layer->showNode(-1);
    EXPECT_EQ(layer->shownForm(), AccountUiLayer::kBindForm);
}

TEST_F(AccountWindow, BindingForgetsOnlyThisZonesGameAccount) {
    // Stores an account under another zone first. The test returns to that zone at the end to see
    // that binding in cn left it alone.
    SeverList::getInstance()->setCurSer({"eu", "h", 1});
    remembered::setGameAccount({"far", "away"});
    SeverList::getInstance()->setCurSer({"cn", "h", 1});
    remembered::setGameAccount({"guest-1", "pw"});

    AccountUi::getObj()->binding("Brenna", "secret");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "gameBinding");
    EXPECT_EQ(calls[0].texts, (std::vector<std::string>{"Brenna", "secret", "guest-1", "1"}));

    // Plays the platform side's positive answer. The login data changes at once, while the
    // remembered accounts and the closing of the window are checked 0.1 s later.
    AccountUi::onBinding("Brenna", "secret");
    EXPECT_EQ(login::getInstance()->platformLogin().RetailID, "1");
    EXPECT_EQ(login::getInstance()->platformLogin().RetailUser, "Brenna");
    framesFor(0.1f);
    EXPECT_TRUE(remembered::gameAccount().empty());
    EXPECT_EQ(remembered::platformAccount().user, "Brenna");
    SeverList::getInstance()->setCurSer({"eu", "h", 1});
    EXPECT_EQ(remembered::gameAccount().user, "far");
    EXPECT_FALSE(UiMger::getInstance().isopenui(kTagAccountUi));
}

TEST_F(AccountWindow, AQueuedAnswerEndsWithTheWindow) {
    remembered::forgetGameAccount();
    layer->gameReg();
    guestReply("guest-2", "pw");
    // Closing removes the layer while its delayed call is still waiting. The frames below run past
    // that moment, so a call that outlived its layer would show itself here.
    UiMger::getInstance().closeui(kTagAccountUi);  // gone before its 0.1 s call
    framesFor(0.2f);
    // The account was remembered when the reply arrived, so it does not depend on the delayed
    // call.
    EXPECT_EQ(remembered::gameAccount().user, "guest-2");
}

}  // namespace
