/*
 * Carries a request from the writer to the transport and its outcome to the dispatch. sendMesg
 * opens the spinner, has the writer build the URL and starts the transfer with this object as
 * handler; the callbacks then queue the reply, or null for a failure, and ask the spinner to
 * close. The keys are checked and installed here too.
 */
#include "net/HttpUrl.h"

#include "engine/base/Log.h"
#include "net/NetClient.h"
#include "net/NetWriter.h"
#include "net/Wire.h"

#include <cstdlib>

namespace {
constexpr const char* kHostVariable = "VODRA_SERVICE_HOST";
constexpr const char* kDefaultHost = "127.0.0.1";

std::string& storedLoginKey() {
    static std::string key;
    return key;
}
}  // namespace

// Atomic because the transfer callbacks read it too and may run on another thread; null while no
// spinner is installed.
std::atomic<WaitSpinner*> HttpUrl::spinner_{nullptr};

HttpUrl* HttpUrl::getInstance() {
    // The dispatch and the transport are made first so that they outlive the service (and its workers).
    static HttpUrl* const instance = [] {
        NetClient* dispatch = NetClient::getInstance();
        CDataRequest* transport = CDataRequest::Instance();
        static HttpUrl service(*transport, *dispatch);
        return &service;
    }();
    return instance;
}

HttpUrl::HttpUrl(CDataRequest& transport, NetClient& dispatch) : transport_(transport), dispatch_(dispatch) {}

HttpUrl::~HttpUrl() { shutdown(); }

void HttpUrl::shutdown() { transport_.shutdown(); }

void HttpUrl::init() {
    CNetWriter::getInstance();
    const char* host = std::getenv(kHostVariable);
    const std::string url =
        "http://" + std::string(host && *host ? host : kDefaultHost) + std::string(wire::kServicePath);
    CNetWriter::setUrl(url.c_str());
    // A signing key that is already installed wins over the environment.
    if (!CNetWriter::hasSigningKey()) {
        const net::Keys keys = net::keysFromEnvironment();
        // Only the lack of both keys is reported here; if just one is missing, useKeys reports
        // that one.
        if (keys.sign.empty() && keys.login.empty()) {
            engine::log::error("no keys for the game server are configured: requests will not be sent");
        } else {
            net::useKeys(keys);
        }
    }
}

void HttpUrl::sendMesg(int actionId, float wait) {
    if (WaitSpinner* spinner = spinner_.load()) spinner->openWait(wait);
    // Has to be written before generatePostData builds the URL.
    CNetWriter::writeInt32("ActionID", actionId);
    const std::string url = CNetWriter::generatePostData(actionId);
    if (url.empty()) {
        // Takes the same path as a failed transfer, so the handlers still get their null and the
        // spinner opened above is closed.
        HandleFailed(actionId, eRequestFailed);  // reported by the writer; the senders see a failed transfer
        return;
    }
    transport_.AsyncExecRequest(this, actionId, url.c_str(), nullptr, nullptr);
}

int HttpUrl::HandleData(int tag, CStream& data, void*) {
    if (WaitSpinner* spinner = spinner_.load()) spinner->requestClose();
    dispatch_.insert(tag, &data);
    return 1;
}

int HttpUrl::HandleProgress(int, int, void*) { return 0; }

int HttpUrl::HandleFailed(int tag, ERequestError) {
    dispatch_.insert(tag, nullptr);
    if (WaitSpinner* spinner = spinner_.load()) spinner->requestClose();
    return 1;
}

void ON_DATAHANDLE_CALLBACK(void*, int, int, CStream*, void*) {}

namespace net {

// The keys are handled independently: a bad signing key does not keep a good login key from being
// stored. True only when both were accepted.
bool useKeys(const Keys& keys) {
    bool ok = true;
    if (!CNetWriter::setSigningKey(keys.sign)) {
        engine::log::error("the request-signing key must be {} upper-case hexadecimal digits", kSignKeyLength);
        ok = false;
    }
    if (isLoginKey(keys.login)) {
        storedLoginKey() = keys.login;
    } else {
        // Drops any earlier key too, so loginKey() is empty after a malformed one and not out of
        // date.
        storedLoginKey().clear();
        engine::log::error("the login-password key must be {} letters, digits or '='", kLoginKeyLength);
        ok = false;
    }
    return ok;
}

// Refers to the stored string itself, so a later useKeys changes what the caller sees.
const std::string& loginKey() { return storedLoginKey(); }

}  // namespace net
