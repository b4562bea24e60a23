#pragma once
// The login road's tests: the game fixture, the game's keys, a platform side that records what the game asked of
// it, the stand-in server with its areas on loopback (started on demand), and frames that drive what the game
// driver drives (the dispatch, the toasts, the deferred calls).
#include "engine/platform/Handlers.h"
#include "foundation/ClientCfg.h"
#include "foundation/MyHandler.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetKeys.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "server/core/Clock.h"
#include "server/core/Log.h"
#include "server/core/StandInServer.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/ServerListUi.h"
#include "shell/SeverList.h"
#include "shell/ShellHooks.h"
#include "support/GameFixture.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace shell_test {

inline const net::Keys kKeys{"00112233445566778899AABBCCDDEEFF", "Zq7=Wm3x"};

// What the platform side was asked: method name and texts.
struct PlatformCall {
    std::string method;
    std::vector<std::string> texts;
};

// What a request sent with ShellFixture::ask got back.
struct Asked {
    bool loaded = false;
    int result = -1;
    std::string error;
};

// Records the wait of every request sent.
class CountingSpinner : public WaitSpinner {
public:
    void openWait(float seconds) override { waits.push_back(seconds); }
    void requestClose() override {}
    std::vector<float> waits;
};

class ShellFixture : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        server::log::setSink([](std::string_view) {});
        ASSERT_TRUE(net::useKeys(kKeys));
        HttpUrl::init();
        CNetWriter::setSessionID("");
        CNetWriter::setUserID(0);
        ClientCfg::getInstance().reload();
        for (int i = 0; i < 100 && TipUi::getInstance()->isShowing(); ++i) TipUi::getInstance()->updataData(3);
        MyHandler::getInstance()->clear();
        shell_hooks::resetHooks();
        clientUpdata::getInstance()->setCurScene(kSceneNone);
        HttpUrl::setWaitSpinner(&spinner);
        CNetReader::setReloginHook([this] { ++relogins; });
        login::getInstance()->platformLogin() = {};
        login::getInstance()->setIsReLogin(false);

        handlers = std::make_shared<engine::platform::Handlers>();
        for (const char* method : {"dowZoneList", "downloadServerList", "login", "logout", "selectRole", "gameLogin",
                                   "gameReg", "gameBinding", "onUpdataApk"}) {
            handlers->on(method, [this, method](std::span<const engine::platform::Value> args) {
                PlatformCall call{method, {}};
                for (const auto& a : args)
                    if (auto* text = std::get_if<std::string>(&a)) call.texts.push_back(*text);
                calls.push_back(call);
                return std::string(method) == "onUpdataApk" ? engine::platform::Value(updateAnswer)
                                                            : engine::platform::Value();
            });
        }
        engine::platform::setBackend(handlers);
    }

    void TearDown() override {
        login::getInstance()->close();
        MyHandler::getInstance()->clear();
        if (stand) stand->stop();
        // Requests still out fail at once against the stopped server; their outcomes are dropped here.
        for (int i = 0; i < 50; ++i) {
            NetClient::getInstance()->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        HttpUrl::setWaitSpinner(nullptr);
        CNetReader::setReloginHook(nullptr);
        shell_hooks::resetHooks();
        engine::platform::setBackend(nullptr);
        server::log::setSink(nullptr);
        GameFixture::TearDown();
    }

    // Starts the stand-in server with every area, and lists it as the one server of zone "cn".
    void startServer() {
        server::ServerOptions options;
        options.keys = kKeys;
        options.clock = server::Clock::parse("2026-05-01 12:00:00");
        stand = std::make_unique<server::StandInServer>(options);
        ASSERT_TRUE(stand->start()) << stand->lastError();
        const std::string ip = "127.0.0.1:" + std::to_string(stand->port());
        writeFile(SeverList::kServerListFile, "<r><server name=\"Whispering Woods\" namedest=\"\" serial=\"1\" ip=\"" +
                                                  ip + "\"/><tip text=\"Welcome\"/></r>");
        ASSERT_TRUE(SeverList::getInstance()->repateServerList());
        SeverList::getInstance()->setCurSer({"cn", ip, 1});
        CNetWriter::setUrl(("http://" + ip + "/service.aspx").c_str());
    }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream((writable() / name).string(), std::ios::binary) << text;
    }

    // One frame of what the driver runs.
    void frame() {
        NetClient::getInstance()->update();
        TipUi::getInstance()->updataData(kFrame);
        MyHandler::getInstance()->updata(kFrame);
        director().tick(kFrame);
    }
    // Frames until the condition holds (replies come from another thread), at most a few seconds of real time.
    bool until(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    void framesFor(float seconds) {
        for (int i = 0; i < int(seconds * 30 + 0.5f); ++i) frame();
    }

    // The request fields after the head, as the writer holds them now ("Name=value&..."; texts URL-encoded once).
    static std::string sentFields() {
        const std::string& query = CNetWriter::getQueryText();
        const std::size_t uid = query.find("&Uid=");
        const std::size_t after = query.find('&', uid + 1);
        return after == std::string::npos ? std::string() : query.substr(after + 1);
    }

    // Sends a request with text fields through the game's request service, waits for its reply and lets `read` read
    // it while it is loaded (after its header, whatever its result).
    Asked ask(int command, const std::vector<std::pair<const char*, std::string>>& fields,
              std::function<void(CNetReader&)> read = {}) {
        struct Receiver : Trackable {
            int onReply(CMemoryStream* stream) {
                CNetReader* reader = CNetReader::getInstance();
                asked.loaded = reader->pushNetStreamEx(stream);
                asked.result = reader->getResult();
                asked.error = reader->getErrMsg();
                if (asked.loaded && read) read(*reader);  // an error reply has no payload
                done = true;
                return 0;
            }
            std::function<void(CNetReader&)> read;
            Asked asked;
            bool done = false;
        } receiver;
        receiver.read = std::move(read);
        NetClient::getInstance()->register_net_cmd(command, &receiver, &Receiver::onReply);
        CNetWriter::resetDataNoRefCount();
        for (const auto& [name, value] : fields) CNetWriter::writeString(name, value.c_str());
        HttpUrl::getInstance()->sendMesg(command, 15);
        EXPECT_TRUE(until([&] { return receiver.done; })) << "no reply to " << command;
        NetClient::getInstance()->unregister_all(&receiver);
        return receiver.asked;
    }

    // The message boxes on the scene, oldest first.
    std::vector<MsgBoxUi*> openBoxes() {
        std::vector<MsgBoxUi*> found;
        for (const auto& child : scene()->children())
            if (auto* box = dynamic_cast<MsgBoxUi*>(child.get())) found.push_back(box);
        return found;
    }

    std::unique_ptr<server::StandInServer> stand;
    std::shared_ptr<engine::platform::Handlers> handlers;
    std::vector<PlatformCall> calls;
    CountingSpinner spinner;
    int relogins = 0;
    int updateAnswer = -1;
};

}  // namespace shell_test
