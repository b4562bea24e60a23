#pragma once
// The HTTP transport: each request is one transfer on a worker thread of its own; its outcome is reported to the
// request's handler on that worker, one handler call at a time under the registry's lock. At shutdown every
// transfer is aborted and every worker joined before anything is freed.
#include "net/TcpClient.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CStream;
class CMemoryStream;
class CHttpClient;
class CHttpClientResponse;
struct AsyncInfo;

using CThreadMutex = std::mutex;
using CAutoGuard = std::lock_guard<std::mutex>;

enum ERequestError { eRequestFailed = 0, eRequestTimeout = 1 };

// The wall clock in milliseconds (a transfer's start time), and the device's hardware address, which is never read.
struct CVrelUtility {
    static long long GetTickCount();
    static std::string getMacAddress() { return {}; }
};

// The completion interface through which the transport reports to the owner of a request.
class CDataHandler {
public:
    CDataHandler() = default;
    CDataHandler(const CDataHandler&) = delete;
    CDataHandler& operator=(const CDataHandler&) = delete;
    virtual ~CDataHandler();

    bool IsAlive() const { return marker_.load() == kAlive; }

    virtual int HandleData(int tag, CStream& data, void* userData);
    virtual int HandleProgress(int tag, int progress, void* userData);
    virtual int HandleFailed(int tag, ERequestError kind);

private:
    static constexpr std::uint32_t kAlive = 0x56524c31;
    std::atomic<std::uint32_t> marker_{kAlive};
};

class INetStatusNotify {
public:
    virtual ~INetStatusNotify() = default;
    virtual void OnNotify(AsyncInfo* info) = 0;
};

// Bodies, and bodies once inflated, larger than this fail the transfer.
inline constexpr int kMaxBodyBytes = 32 << 20;

namespace ZipUtils {
enum class Inflated { Unchanged, Replaced, TooLarge };
// Inflates a zlib or gzip stream (the header is detected) into `out`, at most kMaxBodyBytes. Unchanged, with one
// error line, when the data is not such a stream.
Inflated inflateMemory(const unsigned char* in, int size, std::string& out);
}  // namespace ZipUtils

// Inflates a reply body in place. A body that does not start like a compressed stream (one that libcurl already
// decoded) is left alone, as is one that does not inflate.
ZipUtils::Inflated GZipUnZipStream(CMemoryStream& target);

class CDataRequest final : public INetStatusNotify {
public:
    static CDataRequest* Instance();

    CDataRequest();
    ~CDataRequest() override;  // shuts down

    // Starts an asynchronous GET. Returns the transfer's handle, or null when no worker could be started; then the
    // handler has already been told of a failed transfer.
    CHttpClient* AsyncExecRequest(CDataHandler* handler, int tag, const char* url, void* userData = nullptr,
                                  void* userData2 = nullptr);
    // The same as a POST of `body`, sent as a form or as raw bytes.
    CHttpClient* AsyncExecPost(CDataHandler* handler, int tag, const char* url, const std::string& body, bool form,
                               void* userData = nullptr);
    // A blocking GET on the calling thread; the handler is called before it returns. The libcurl result code.
    int ExecRequest(CDataHandler* handler, int tag, const char* url, void* userData = nullptr);
    // False while a transfer with the same handler, tag and URL has been registered for more than 1000 ms.
    bool ShouldRequest(CDataHandler* handler, int tag, const char* url);
    void CancelAsyncRequest(CHttpClient*) {}  // transfers are not cancelled one by one

    void OnNotify(AsyncInfo* info) override;

    // Aborts every transfer, waits for every worker and frees what is left; nothing starts afterwards.
    void shutdown();

    void setTimeoutSeconds(long seconds) { timeoutSeconds_ = seconds; }
    // At most this many transfers in flight; beyond it a request fails at once.
    void setMaxTransfers(int count) { maxTransfers_ = count; }
    int transfersInFlight();
    // The TCP path; the game opens no connection on it.

private:
    struct RequestInfo;

    CHttpClient* start(CDataHandler* handler, int tag, const char* url, void* userData, void* userData2,
                       const std::string* postBody, bool form);
    int startWorker(std::function<void()> work);
    void reapFinishedWorkers();

    std::recursive_mutex lock_;
    std::map<CHttpClient*, std::unique_ptr<RequestInfo>> transfers_;
    std::vector<std::unique_ptr<RequestInfo>> finishedWithoutHandler_;
    std::map<std::thread::id, std::thread> workers_;
    std::vector<std::thread::id> finishedWorkers_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> timeoutSeconds_{15};
    std::atomic<int> maxTransfers_{64};
    CTcpSceneManager tcp_;
};
