// Reply dispatch: arrival order, registration order, and handlers that change the dispatch while it runs.
#include "ReplyBytes.h"
#include "engine/base/Object.h"
#include "net/NetClient.h"
#include "net/Stream.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A receiver that writes each reply it gets into a log shared by all screens of a test, so one
// vector shows the order across receivers. An entry is the name and the stream's size: the reply
// "xx" handed to c gives "c:2", and a null stream gives "c:null". The other handlers call onReply
// first, so the call is on record before they change the dispatch.
struct Screen : Trackable {
    Screen(NetClient& d, std::vector<std::string>& l, std::string n) : dispatch(d), log(l), name(std::move(n)) {}
    int onReply(CMemoryStream* stream) {
        log.push_back(name + (stream ? ":" + std::to_string(stream->GetSize()) : ":null"));
        return 0;
    }
    // Unregisters with the same command, receiver and method it was registered with. The command
    // is fixed at 1, so a test must register this handler under 1.
    int onReplyLeave(CMemoryStream* stream) {
        onReply(stream);
        dispatch.unregister_net_cmd(1, this, &Screen::onReplyLeave);
        return 0;
    }
    int onReplyRegisterOther(CMemoryStream* stream) {
        onReply(stream);
        if (other) dispatch.register_net_cmd(1, other, &Screen::onReply);
        return 0;
    }
    // The owner points at the test's own unique_ptr, so the reset destroys that screen while
    // update() is still handing out the current reply.
    int onReplyCloseOwner(CMemoryStream* stream) {
        onReply(stream);
        owner->reset();  // the screen that owns the later handler goes away
        return 0;
    }
    int onReplyCloseDispatch(CMemoryStream* stream) {
        onReply(stream);
        dispatch.close();
        return 0;
    }
    // Both are references to locals of the test, which declares them before its screens so that
    // they outlive them.
    NetClient& dispatch;
    std::vector<std::string>& log;
    std::string name;
    Screen* other = nullptr;
    std::unique_ptr<Screen>* owner = nullptr;
};

void queueReply(NetClient& dispatch, int command, const std::string& bytes) {
    auto stream = net_test::streamOf(bytes);
    dispatch.insert(command, stream.get());  // the queue keeps its own copy
}

// Replies are the outer order and handlers the inner one: c comes first for command 2 because that
// reply was queued first, yet last for command 1 because it registered last there. The reply
// nobody listens to leaves the queue all the same.
TEST(Dispatch, HandsRepliesOnInArrivalOrderToHandlersInRegistrationOrder) {
    NetClient dispatch;
    std::vector<std::string> log;
    Screen a(dispatch, log, "a"), b(dispatch, log, "b"), c(dispatch, log, "c");
    dispatch.register_net_cmd(2, &c, &Screen::onReply);
    dispatch.register_net_cmd(1, &a, &Screen::onReply);
    dispatch.register_net_cmd(1, &b, &Screen::onReply);
    dispatch.register_net_cmd(1, &c, &Screen::onReply);
    queueReply(dispatch, 2, "xx");
    queueReply(dispatch, 1, "yyy");
    dispatch.insert(1, nullptr);  // a failed transfer
    queueReply(dispatch, 3, "nobody listens");
    dispatch.update();
    EXPECT_EQ(log, (std::vector<std::string>{"c:2", "a:3", "b:3", "c:3", "a:null", "b:null", "c:null"}));
    EXPECT_EQ(dispatch.queued(), 0u);
}

// The first handler leaves the list while it is being walked, and the adder after it must still
// get its turn. The second reply then shows the lasting result: the leaver is gone and the added
// screen follows the adder.
TEST(Dispatch, AHandlerMayUnregisterItselfOrRegisterAnother) {
    NetClient dispatch;
    std::vector<std::string> log;
    Screen leaver(dispatch, log, "leaver"), adder(dispatch, log, "adder"), added(dispatch, log, "added");
    adder.other = &added;
    dispatch.register_net_cmd(1, &leaver, &Screen::onReplyLeave);
    dispatch.register_net_cmd(1, &adder, &Screen::onReplyRegisterOther);
    queueReply(dispatch, 1, "1");
    dispatch.update();
    EXPECT_EQ(log, (std::vector<std::string>{"leaver:1", "adder:1"}));  // the new one waits for the next reply
    log.clear();
    // Without this the adder would register the same screen again during the second reply.
    adder.other = nullptr;
    queueReply(dispatch, 1, "2");
    dispatch.update();
    EXPECT_EQ(log, (std::vector<std::string>{"adder:1", "added:1"}));
}

// The first reply's call empties the handler list of command 1 in the middle of its own walk. The
// second reply is already queued by then and finds nobody, so the log holds one entry.
TEST(Dispatch, TheLastHandlerLeavingDuringItsOwnCallIsSafe) {
    NetClient dispatch;
    std::vector<std::string> log;
    Screen leaver(dispatch, log, "leaver");
    dispatch.register_net_cmd(1, &leaver, &Screen::onReplyLeave);
    queueReply(dispatch, 1, "1");
    queueReply(dispatch, 1, "2");
    dispatch.update();
    EXPECT_EQ(log, (std::vector<std::string>{"leaver:1"}));
    EXPECT_FALSE(dispatch.hasHandlers(1));
}

// The closer registers first, so the other screen is destroyed after the reply has begun but
// before its own turn. That screen makes no unregister call, so its lifetime alone has to keep the
// dispatch from calling it.
TEST(Dispatch, AHandlerThatClosesAnotherScreenSkipsThatScreensHandler) {
    NetClient dispatch;
    std::vector<std::string> log;
    auto closed = std::make_unique<Screen>(dispatch, log, "closed");
    Screen closer(dispatch, log, "closer");
    closer.owner = &closed;
    dispatch.register_net_cmd(1, &closer, &Screen::onReplyCloseOwner);
    dispatch.register_net_cmd(1, closed.get(), &Screen::onReply);
    queueReply(dispatch, 1, "1");
    dispatch.update();
    EXPECT_EQ(log, (std::vector<std::string>{"closer:1"}));
}

// The same rule for a receiver based on engine::Object. The test's only Ref ends with the inner
// block, before the reply is queued, so the registration must not outlast the object. The reply is
// still taken off the queue.
TEST(Dispatch, HandlersEndWithTheirEngineObject) {
    struct Layer : engine::Object {
        int onReply(CMemoryStream*) { return ++calls; }
        int calls = 0;
    };
    NetClient dispatch;
    {
        engine::Ref<Layer> layer = engine::make<Layer>();
        dispatch.register_net_cmd(1, layer.get(), &Layer::onReply);
    }
    queueReply(dispatch, 1, "1");
    dispatch.update();  // nothing to call, and nothing crashes
    EXPECT_EQ(dispatch.queued(), 0u);
}

TEST(Dispatch, CloseDropsEverythingForGoodAlsoFromInsideAHandler) {
    NetClient dispatch;
    std::vector<std::string> log;
    Screen closer(dispatch, log, "closer"), later(dispatch, log, "later");
    dispatch.register_net_cmd(1, &closer, &Screen::onReplyCloseDispatch);
    dispatch.register_net_cmd(1, &later, &Screen::onReply);
    queueReply(dispatch, 1, "1");
    // Still waiting when the first reply's handler closes the dispatch, so it shows that close()
    // drops queued replies as well as the handlers that have not run yet.
    queueReply(dispatch, 1, "2");
    dispatch.update();
    EXPECT_EQ(log, (std::vector<std::string>{"closer:1"}));
    EXPECT_FALSE(dispatch.isOpen());
    // Closing is final: a later insert queues nothing, and a later registration adds no handler.
    queueReply(dispatch, 1, "3");
    EXPECT_EQ(dispatch.queued(), 0u);
    dispatch.register_net_cmd(1, &later, &Screen::onReply);
    EXPECT_FALSE(dispatch.hasHandlers(1));
}

}  // namespace
