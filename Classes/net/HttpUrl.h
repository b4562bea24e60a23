#pragma once
// The request service: the game's one way to send a request. A sender fills CNetWriter and calls
// sendMesg(command, wait); the outcome (the reply, or null for a failed transfer) reaches the handlers registered
// with NetClient for that command on the next frame.
#include "net/NetKeys.h"
#include "net/Transport.h"

#include <atomic>
#include <string>

class NetClient;

// The wait spinner as the request service sees it; the UI kit installs one.
class WaitSpinner {
public:
    virtual ~WaitSpinner() = default;
    virtual void openWait(float seconds) = 0;  // engine's thread: (re)starts the wait
    virtual void requestClose() = 0;           // any thread: closes it on the next frame
};

class HttpUrl : public CDataHandler {
public:
    static HttpUrl* getInstance();

    HttpUrl(CDataRequest& transport, NetClient& dispatch);
    ~HttpUrl() override;  // aborts the transport's transfers and waits for them

    // Makes sure the writer exists and points it at the default endpoint ("http://" + VODRA_SERVICE_HOST or
    // 127.0.0.1 + "/service.aspx"); loads the keys from the environment when none were installed.
    static void init();

    void sendMesg(int actionId, float wait);

    int HandleData(int tag, CStream& data, void* userData) override;
    int HandleProgress(int tag, int progress, void* userData) override;
    int HandleFailed(int tag, ERequestError kind) override;
    void updataData(float) {}

    static void setWaitSpinner(WaitSpinner* spinner) { spinner_ = spinner; }

    // Stops every transfer in flight and waits for its worker; called at shutdown before anything is freed.
    void shutdown();

private:
    static std::atomic<WaitSpinner*> spinner_;
    CDataRequest& transport_;
    NetClient& dispatch_;
};

void ON_DATAHANDLE_CALLBACK(void*, int, int, CStream*, void*);

namespace net {
// Installs the keys shared with the game server. A malformed key is reported and not kept: then requests are not
// sent (signing key) or the login cannot encrypt its password (login key).
bool useKeys(const Keys& keys);
// The login-password key; empty when none is configured.
const std::string& loginKey();
}  // namespace net
