/*
 * Runs HTTP transfers through libcurl, each with its own client and worker thread, and reports the
 * result to a handler. CDataRequest registers a transfer under its lock and starts the worker; the
 * client performs the request, collects body and headers, inflates the body if it is still
 * compressed, and notifies the registry. OnNotify then finds the transfer by its client, calls the
 * handler with the lock held, and drops the record. Finished threads cannot join themselves, so
 * they list their ids for a later start to reap. Shutdown sets a flag that refuses new transfers
 * and makes running ones abort, then joins the workers before it clears the records.
 */
#include "net/Transport.h"

#include "engine/base/Log.h"
#include "net/Stream.h"

#include <curl/curl.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <system_error>

namespace {

constexpr int kMaxRedirects = 10;
constexpr long long kDuplicateWindowMs = 1000;
// The first output buffer is eight times the input, but not below this floor or above the body
// limit.
constexpr int kInflateFloor = 256 * 1024;
constexpr int kInflateFactor = 8;
// 15 is zlib's largest window; adding 32 makes it tell gzip and zlib headers apart by itself.
constexpr int kWindowBitsAutoDetect = 15 + 32;
constexpr const char* kUserAgent = "unknown";
constexpr const char* kAcceptedEncodings = "gzip, deflate";
constexpr const char* kAllowedProtocols = "http,https";

bool containsNoCase(std::string_view text, std::string_view word) {
    // tolower is undefined for negative values, so each char goes through unsigned char first.
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

// A body that libcurl already decoded is left alone: only what starts like a gzip or zlib stream is inflated.
bool looksCompressed(const unsigned char* p, int size) {
    if (size < 2) return false;
    if (p[0] == 0x1f && p[1] == 0x8b) return true;
    // A zlib header names deflate in the low four bits, and its two bytes, read as one big-endian
    // number, divide by 31. For 0x78 0x9c that is 30876 = 31 * 996.
    return (p[0] & 0x0f) == Z_DEFLATED && (p[0] * 256 + p[1]) % 31 == 0;
}

}  // namespace

long long CVrelUtility::GetTickCount() {
    using namespace std::chrono;
    // Milliseconds of the system clock since the Unix epoch, not since the program's start.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace ZipUtils {

// Inflates into `out`, apart from the input. Unchanged means that the caller should go on with its
// original bytes, either because there was no input or because they could not be inflated;
// TooLarge means the output reached the limit before the stream ended.
Inflated inflateMemory(const unsigned char* in, int size, std::string& out) {
    if (!in || size <= 0) return Inflated::Unchanged;
    z_stream z{};
    if (inflateInit2(&z, kWindowBitsAutoDetect) != Z_OK) {
        engine::log::error("libVrel: VrelDataLogic: ZipUtils: Out of memory while decompressing map data!");
        return Inflated::Unchanged;
    }
    // An input of 10,000 bytes would give 80,000 and is raised to 262,144; one of 100,000 gives
    // 800,000. The 1LL makes the product 64 bits wide, so a large input cannot overflow it.
    out.assign(
        static_cast<std::size_t>(std::clamp(size * 1LL * kInflateFactor, 1LL * kInflateFloor, 1LL * kMaxBodyBytes)),
        '\0');
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(size);
    int status = Z_OK;
    std::size_t produced = 0;
    while (true) {
        // Set anew in each round, because a resize may have moved the buffer; writing goes on
        // behind what is already produced.
        z.next_out = reinterpret_cast<unsigned char*>(out.data() + produced);
        z.avail_out = static_cast<uInt>(out.size() - produced);
        status = inflate(&z, Z_NO_FLUSH);
        produced = out.size() - z.avail_out;
        // Z_BUF_ERROR only says that this call could make no progress, which a larger buffer may
        // cure, so it does not end the loop here.
        if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR)) break;
        if (z.avail_out == 0) {
            if (out.size() >= static_cast<std::size_t>(kMaxBodyBytes)) {
                inflateEnd(&z);
                out.clear();
                return Inflated::TooLarge;
            }
            // Doubling keeps the number of copies small, and the cap makes the last round stop
            // exactly at the limit.
            out.resize(std::min(out.size() * 2, static_cast<std::size_t>(kMaxBodyBytes)));
        } else if (status == Z_BUF_ERROR) {
            break;  // no progress possible: the input is cut
        }
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END) {
        // An input that was cut short arrives with Z_BUF_ERROR and is logged by the default case.
        switch (status) {
            case Z_DATA_ERROR:
                engine::log::error("libVrel: VrelDataLogic: ZipUtils: Incorrect zlib compressed data!");
                break;
            case Z_VERSION_ERROR:
                engine::log::error("libVrel: VrelDataLogic: ZipUtils: Incompatible zlib version!");
                break;
            case Z_MEM_ERROR:
                engine::log::error("libVrel: VrelDataLogic: ZipUtils: Out of memory while decompressing map data!");
                break;
            default:
                engine::log::error("libVrel: VrelDataLogic: ZipUtils: Unknown error while decompressing map data!");
                break;
        }
        // Removes the part already inflated, so that it cannot be taken for a whole body.
        out.clear();
        return Inflated::Unchanged;
    }
    // Cuts off the zero bytes that were allocated but not filled.
    out.resize(produced);
    return Inflated::Replaced;
}

}  // namespace ZipUtils

// Replaces the stream's content with its inflated form, leaving the position at the end. Content
// that is empty, does not look compressed or fails to inflate stays as it is.
ZipUtils::Inflated GZipUnZipStream(CMemoryStream& target) {
    const int size = target.GetSize();
    const auto* in = reinterpret_cast<const unsigned char*>(target.GetMemory());
    if (size <= 0 || !looksCompressed(in, size)) return ZipUtils::Inflated::Unchanged;
    std::string out;
    const ZipUtils::Inflated result = ZipUtils::inflateMemory(in, size, out);
    if (result != ZipUtils::Inflated::Replaced) return result;
    // The input pointer refers to the stream's own block, so the stream is emptied only after
    // inflating has succeeded.
    target.SetSize(0);
    target.SetPosition(0);
    // The compressed bytes are gone by now, so a failed write cannot be reported as Unchanged.
    if (!target.WriteBuffer(out.data(), static_cast<int>(out.size()))) return ZipUtils::Inflated::TooLarge;
    return ZipUtils::Inflated::Replaced;
}

class CNetClientBase;

// The record a client fills during an asynchronous transfer and hands to its sink.
struct AsyncInfo {
    enum Status { kProgress = 1, kCompleted = 2, kTimedOut = 3, kFailed = 4 };
    enum Kind { kHttp = 0, kTcp = 1 };
    // Both pointers are borrowed: for an asynchronous transfer the registry's record owns client
    // and response.
    CNetClientBase* client = nullptr;
    CHttpClientResponse* response = nullptr;
    std::string url;
    std::string postData;
    bool form = false;
    int status = 0;
    bool post = false;
    int kind = kHttp;
    int progress = 0;  // ten-thousandths of the total
    double total = 0;

    // Everything but the URL.
    void Reset() {
        // The assignment below would wipe the URL too, so it is moved aside and put back.
        std::string keep = std::move(url);
        *this = AsyncInfo{};
        url = std::move(keep);
    }
};

// Receives one transfer's body and headers. The target stream is the response's own.
class CHttpClientResponse {
public:
    CHttpClientResponse() = default;
    void SetTarget(std::unique_ptr<CMemoryStream> target) { target_ = std::move(target); }
    CMemoryStream* GetTarget() const { return target_.get(); }

    std::string requestUrl;
    std::string effectiveUrl;
    std::string contentType;
    // Holds 200 until the transfer has ended and libcurl's response code replaces it.
    long status = 200;
    std::vector<std::string> headers;
    // Tells an oversized reply from other failures, since libcurl's result code alone does not.
    bool tooLarge = false;

private:
    std::unique_ptr<CMemoryStream> target_;
};

// Cookies are not kept: a received "set-cookie:" line is dropped.
class CHttpSession {
public:
    void offerCookie(std::string_view) {}
    std::string cookieText() const { return {}; }
};

// The base of the clients: one libcurl handle, the record of the transfer under way, and the sink that hears of its
// end. A client runs one transfer at a time.
class CNetClientBase {
public:
    // Runs a transfer's work on a thread of the owner's; 0, or the error of the thread's creation.
    using ThreadStarter = std::function<int(std::function<void()>)>;

    CNetClientBase(ThreadStarter startThread, const std::atomic<bool>& abort, long timeoutSeconds)
        : abort_(abort), timeoutSeconds_(timeoutSeconds), startThread_(std::move(startThread)) {}
    CNetClientBase(const CNetClientBase&) = delete;
    CNetClientBase& operator=(const CNetClientBase&) = delete;
    // In a destructor the call reaches this class's own FullReset, not an override; that is enough
    // to free the handle.
    virtual ~CNetClientBase() { FullReset(); }

    // 0 when the worker started, -1 when the client is busy, else the error of the thread's creation.
    virtual int AsyncNetGet(const char* url, CHttpClientResponse* response) = 0;
    void SetNetStautsNotify(INetStatusNotify* sink) { sink_ = sink; }
    INetStatusNotify* GetNetStautsNotify() const { return sink_; }
    virtual void AddHeader(const std::string& name, const std::string& value) = 0;
    bool GetUseProgressReport() const { return progressReport_; }
    void SetUseProgressReport(bool on) { progressReport_ = on; }
    // Drops the libcurl handle; the next transfer makes a new one.
    virtual void FullReset() {
        if (handle_) curl_easy_cleanup(handle_);
        handle_ = nullptr;
    }
    // Forgets the last transfer's record.
    virtual void Reset() { info_.Reset(); }
    bool IsBusy() const { return busy_; }
    // Makes the libcurl handle with the options every transfer shares; false when libcurl cannot make one.
    virtual bool Initialize() = 0;
    // Tells the sink how far the transfer has come, when progress reports are on (nothing turns them on).
    virtual void DoProgressReport(double downloadTotal, double downloaded, double uploadTotal, double uploaded) {
        (void)uploadTotal;
        (void)uploaded;
        // libcurl gives a total of 0 while the length is unknown; returning here also avoids the
        // division by zero.
        if (!progressReport_ || !sink_ || downloadTotal <= 0) return;
        info_.status = AsyncInfo::kProgress;
        info_.total = downloadTotal;
        // 250 of 1000 bytes give 2500.
        info_.progress = static_cast<int>(downloaded / downloadTotal * kProgressScale);
        sink_->OnNotify(&info_);
    }

protected:
    static constexpr double kProgressScale = 10000;

    // Starts the worker of the transfer recorded in info_.
    int startWorker() {
        // Set before the thread starts, because the worker clears it itself; set afterwards, it
        // could overwrite that and leave the client busy for good.
        busy_ = true;
        const int started = startThread_([this] { threadProc(); });
        if (started != 0) busy_ = false;
        return started;
    }
    // The blocking transfer that the worker runs; the libcurl result code.
    virtual int runTransfer() = 0;

    CURL* handle_ = nullptr;
    AsyncInfo info_;
    // A reference to the owner's flag, read during a transfer, so the owner must outlive the
    // client.
    const std::atomic<bool>& abort_;
    long timeoutSeconds_;

private:
    // The body of the worker thread. The outcome is stored and the client marked free before the
    // sink is told, since nothing may follow the notification.
    void threadProc() {
        inTransfer_ = true;
        const int code = runTransfer();
        info_.status = code == CURLE_OK                   ? AsyncInfo::kCompleted
                       : code == CURLE_OPERATION_TIMEDOUT ? AsyncInfo::kTimedOut
                                                          : AsyncInfo::kFailed;
        inTransfer_ = false;
        busy_ = false;
        if (sink_) sink_->OnNotify(&info_);  // the sink may destroy this client: nothing of it is touched after
    }

    ThreadStarter startThread_;
    INetStatusNotify* sink_ = nullptr;
    std::atomic<bool> busy_{false};
    std::atomic<bool> inTransfer_{false};
    bool progressReport_ = false;
};

class CHttpClient final : public CNetClientBase {
public:
    CHttpClient(CHttpSession& session, ThreadStarter startThread, const std::atomic<bool>& abort, long timeoutSeconds)
        : CNetClientBase(std::move(startThread), abort, timeoutSeconds), session_(session) {}

    void AddHeader(const std::string& name, const std::string& value) override {
        const std::string line = name + ": " + value;
        // A new cookie line replaces the earlier one; other names are simply added, even when
        // repeated. The lines stay for all later transfers of this client.
        if (name == "Cookie") {
            std::erase_if(headerLines_, [](const std::string& l) { return l.rfind("Cookie:", 0) == 0; });
        }
        headerLines_.push_back(line);
    }

    int AsyncNetGet(const char* url, CHttpClientResponse* response) override { return AsyncHttpGet(url, response); }

    // A GET, or a POST of `body` (a form or raw bytes), on a worker thread.
    int AsyncHttpGet(const char* url, CHttpClientResponse* response) {
        if (!prepare(url, response)) return kBusy;
        return startWorker();
    }
    int AsyncHttpPost(const char* url, CHttpClientResponse* response, std::string body, bool form) {
        if (!prepare(url, response)) return kBusy;
        // The fields of the POST follow prepare, which clears the whole record.
        info_.post = true;
        info_.form = form;
        info_.postData = std::move(body);
        return startWorker();
    }

    // One transfer on the calling thread; the libcurl result code.
    int HttpGet(const std::string& url, CHttpClientResponse& response) {
        // Works without prepare and does not mark the client busy, so it must not be mixed with an
        // asynchronous transfer on the same client.
        return perform(url, response, nullptr, false);
    }
    int HttpPost(const std::string& url, CHttpClientResponse& response, const std::string& body, bool form) {
        return perform(url, response, &body, form);
    }

    // Does nothing when a handle exists. The options stay on the handle from one transfer to the
    // next, until FullReset drops it.
    bool Initialize() override {
        if (handle_) return true;
        handle_ = curl_easy_init();
        if (!handle_) return false;
        curl_easy_setopt(handle_, CURLOPT_WRITEFUNCTION, &CHttpClient::onBody);
        curl_easy_setopt(handle_, CURLOPT_HEADERFUNCTION, &CHttpClient::onHeader);
        curl_easy_setopt(handle_, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(handle_, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
        // Both the first address and the redirect targets are held to HTTP and HTTPS; other
        // schemes that libcurl knows are refused.
        curl_easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
        // The progress callback is also the shutdown's way to abort; no meter is shown.
        curl_easy_setopt(handle_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(handle_, CURLOPT_XFERINFOFUNCTION, &CHttpClient::onProgress);
        curl_easy_setopt(handle_, CURLOPT_XFERINFODATA, this);
        // Transfers run on worker threads, where libcurl's signal-based timeouts must not be used.
        curl_easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
        // Makes libcurl send the header and decode the body while it arrives, although the reply's
        // Content-Encoding header is still passed on as received.
        curl_easy_setopt(handle_, CURLOPT_ACCEPT_ENCODING, kAcceptedEncodings);
        return true;
    }

private:
    static constexpr int kBusy = -1;

    bool prepare(const char* url, CHttpClientResponse* response) {
        // Checked before the record is touched, because a running worker is still using it.
        if (IsBusy() || !response) return false;
        info_.Reset();
        info_.url = url ? url : "";
        info_.response = response;
        info_.client = this;
        info_.kind = AsyncInfo::kHttp;
        return true;
    }

    int runTransfer() override {
        return info_.post ? HttpPost(info_.url, *info_.response, info_.postData, info_.form)
                          : HttpGet(info_.url, *info_.response);
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* response = static_cast<CHttpClientResponse*>(user);
        const std::size_t bytes = size * count;
        CMemoryStream* target = response->GetTarget();
        // Without a target the body is dropped, but reported as taken so that the transfer goes
        // on.
        if (!target) return bytes;
        // Compares with the room that is left, so no sum can overflow. What counts here is the
        // body as libcurl delivers it, after its own decoding.
        if (bytes > static_cast<std::size_t>(kMaxBodyBytes - target->GetSize())) {
            response->tooLarge = true;
            return 0;  // aborts the transfer
        }
        // A count below `bytes` makes libcurl stop with a write error, so memory that cannot be
        // had fails the transfer.
        return target->WriteBuffer(data, static_cast<int>(bytes)) ? bytes : 0;
    }

    static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* self = static_cast<CHttpClient*>(user);
        const std::size_t bytes = size * count;
        std::string line(data, bytes);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        // Skips the blank line that ends the headers and the status line; any other line
        // containing "HTTP" is dropped with them.
        if (line.empty() || line.find("HTTP") != std::string::npos) return bytes;
        // "set-cookie:" has 11 characters, so only the start of the line is compared.
        if (containsNoCase(line.substr(0, 11), "set-cookie:")) {
            self->session_.offerCookie(line);
            return bytes;
        }
        // When redirects are followed, the headers of the earlier replies are collected here as
        // well.
        self->response_->headers.push_back(std::move(line));
        return bytes;
    }

    static int onProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t uploadTotal,
                          curl_off_t uploaded) {
        auto* self = static_cast<CHttpClient*>(user);
        // A non-zero result makes libcurl end the transfer with an abort code, which threadProc
        // records as kFailed.
        if (self->abort_.load()) return 1;
        self->DoProgressReport(static_cast<double>(downloadTotal), static_cast<double>(downloaded),
                               static_cast<double>(uploadTotal), static_cast<double>(uploaded));
        return 0;
    }

    // Runs one request to its end on the calling thread. A null postBody means GET; an empty one
    // is still a POST.
    int perform(const std::string& url, CHttpClientResponse& response, const std::string* postBody, bool form) {
        if (!Initialize()) return CURLE_FAILED_INIT;
        // onHeader receives the client and not the response, so it finds the response through this
        // member.
        response_ = &response;
        response.requestUrl = url;
        // A copy, so that the content type added for raw bytes does not stay for later transfers.
        // For a form, libcurl adds its own form content type.
        std::vector<std::string> lines = headerLines_;
        if (postBody && !form) lines.emplace_back("Content-Type: application/octet-stream");
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, &curl_slist_free_all);
        for (const auto& line : lines) {
            // Appending to a list gives back the same head. It is released before the reset,
            // because resetting to the pointer already held would free the list in use.
            curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
            if (!grown) return CURLE_OUT_OF_MEMORY;
            (void)headers.release();
            headers.reset(grown);
        }
        curl_easy_setopt(handle_, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle_, CURLOPT_WRITEDATA, &response);
        curl_easy_setopt(handle_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, headers.get());
        if (postBody) {
            curl_easy_setopt(handle_, CURLOPT_POST, 1L);
            // The explicit size lets the body contain zero bytes. libcurl does not copy
            // POSTFIELDS, so the body must stay unchanged until the transfer has ended.
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
            curl_easy_setopt(handle_, CURLOPT_POSTFIELDS, postBody->data());
        } else {
            // Sets the method back to GET in case the handle made a POST before.
            curl_easy_setopt(handle_, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(handle_, CURLOPT_TIMEOUT, timeoutSeconds_);

        CURLcode code = curl_easy_perform(handle_);
        // The list is freed when this method returns, so the handle, which lives on, must not keep
        // a pointer to it.
        curl_easy_setopt(handle_, CURLOPT_HTTPHEADER, nullptr);

        char* effective = nullptr;
        // The texts belong to the handle and are copied now, before a failure drops it below.
        if (curl_easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            response.effectiveUrl = effective;
        // An HTTP error status does not change `code`: a 404 with a full reply still counts as
        // completed.
        curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &response.status);
        char* type = nullptr;
        if (curl_easy_getinfo(handle_, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;

        if (code == CURLE_OK) {
            const bool encoded =
                std::any_of(response.headers.begin(), response.headers.end(), [](const std::string& h) {
                    return containsNoCase(h, "Content-Encoding") &&
                           (containsNoCase(h, "gzip") || containsNoCase(h, "deflate"));
                });
            // The header remains even after libcurl has decoded the body, so GZipUnZipStream looks
            // at the bytes themselves before inflating.
            if (encoded && response.GetTarget() &&
                GZipUnZipStream(*response.GetTarget()) == ZipUtils::Inflated::TooLarge) {
                response.tooLarge = true;
                // Turns an otherwise successful transfer into a failure, so the handler is not
                // given a body that was cut off.
                code = CURLE_WRITE_ERROR;
            }
        }
        response_ = nullptr;
        if (code != CURLE_OK) {
            // After a failure the handle and its connections are given up, and the next transfer
            // starts on a new one.
            FullReset();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return code;
    }

    CHttpSession& session_;
    std::vector<std::string> headerLines_;
    CHttpClientResponse* response_ = nullptr;
};

// One transfer in the registry.
struct CDataRequest::RequestInfo {
    std::unique_ptr<CHttpSession> session;  // first, so that it outlives the client built on it
    // Borrowed; null is allowed and means that nobody is told of the result.
    CDataHandler* handler = nullptr;
    int tag = 0;
    std::unique_ptr<CHttpClient> client;
    std::unique_ptr<CHttpClientResponse> response;
    long long startMs = 0;
    std::string url;
    void* userData = nullptr;
    int status = 0;
    void* userData2 = nullptr;
};

CDataHandler::~CDataHandler() { marker_ = 0; }
// The defaults ignore the event. The registry does not look at the values that these methods
// return.
int CDataHandler::HandleData(int, CStream&, void*) { return 0; }
int CDataHandler::HandleProgress(int, int, void*) { return 0; }
int CDataHandler::HandleFailed(int, ERequestError) { return 0; }

// Created on the first call; its destructor at program exit runs shutdown once more.
CDataRequest* CDataRequest::Instance() {
    static CDataRequest registry;
    return &registry;
}

CDataRequest::CDataRequest() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CDataRequest::~CDataRequest() { shutdown(); }

int CDataRequest::transfersInFlight() {
    std::lock_guard guard(lock_);
    return static_cast<int>(transfers_.size());
}

CHttpClient* CDataRequest::AsyncExecRequest(CDataHandler* handler, int tag, const char* url, void* userData,
                                            void* userData2) {
    return start(handler, tag, url, userData, userData2, nullptr, false);
}

CHttpClient* CDataRequest::AsyncExecPost(CDataHandler* handler, int tag, const char* url, const std::string& body,
                                         bool form, void* userData) {
    return start(handler, tag, url, userData, nullptr, &body, form);
}

// Called under the registry lock, so a worker that ends at once finds its transfer registered.
int CDataRequest::startWorker(std::function<void()> work) {
    try {
        // The thread takes the lock only after `work` has returned, because the notification
        // inside takes it as well.
        std::thread worker([this, work = std::move(work)] {
            work();  // ends with the notification, after which the client may be gone
            std::lock_guard guard(lock_);
            finishedWorkers_.push_back(std::this_thread::get_id());
        });
        // Read before the move, since a thread object that was moved from no longer has the id.
        const auto id = worker.get_id();
        workers_.emplace(id, std::move(worker));
        return 0;
    } catch (const std::system_error& error) {
        // The result 0 means success here, so an error whose code is 0 is turned into EAGAIN.
        return error.code().value() != 0 ? error.code().value() : EAGAIN;
    }
}

// Holds the lock from the first check until the worker is started, so a worker that finishes at
// once waits in OnNotify. A refusal reaches the handler before this method returns null.
CHttpClient* CDataRequest::start(CDataHandler* handler, int tag, const char* url, void* userData, void* userData2,
                                 const std::string* postBody, bool form) {
    std::lock_guard guard(lock_);
    // Joins the threads that ended since the last start, so they do not pile up.
    reapFinishedWorkers();

    auto transfer = std::make_unique<RequestInfo>();
    transfer->startMs = CVrelUtility::GetTickCount();
    transfer->session = std::make_unique<CHttpSession>();
    // The timeout is read once here; changing it later affects only new transfers.
    transfer->client = std::make_unique<CHttpClient>(
        *transfer->session, [this](std::function<void()> work) { return startWorker(std::move(work)); }, stopping_,
        timeoutSeconds_.load());
    transfer->client->AddHeader("Connection", "Keep-Alive");
    transfer->handler = handler;
    transfer->tag = tag;
    transfer->response = std::make_unique<CHttpClientResponse>();
    transfer->response->SetTarget(std::make_unique<CMemoryStream>());
    transfer->url = url ? url : "";
    transfer->userData = userData;
    transfer->userData2 = userData2;
    // Taken now, because `transfer` is empty after it moves into the map.
    CHttpClient* client = transfer->client.get();
    CHttpClientResponse* response = transfer->response.get();
    client->SetNetStautsNotify(this);

    const auto fail = [&](const char* why) {
        engine::log::error("request {} not started: {}", tag, why);
        if (handler && handler->IsAlive()) handler->HandleFailed(tag, eRequestFailed);
        return nullptr;
    };
    // Shutdown sets the flag before it takes the lock. So a start either sees the flag here or has
    // its worker listed before shutdown collects the threads to join.
    if (stopping_) return fail("the transport is shut down");
    if (static_cast<int>(transfers_.size()) >= maxTransfers_) return fail("too many transfers in flight");

    const std::string target = transfer->url;
    // The client's address is the key by which OnNotify finds the record, so the entry must exist
    // before the worker runs.
    transfers_.emplace(client, std::move(transfer));
    const int started = postBody ? client->AsyncHttpPost(target.c_str(), response, *postBody, form)
                                 : client->AsyncNetGet(target.c_str(), response);
    if (started != 0) {
        // No worker will report this transfer, so its record is removed here.
        transfers_.erase(client);
        return fail("no worker thread could be started");
    }
    // The registry still owns the client, which for a transfer with a handler is destroyed as soon
    // as that handler has been told.
    return client;
}

void CDataRequest::OnNotify(AsyncInfo* info) {
    if (!info || info->kind != AsyncInfo::kHttp) return;
    std::lock_guard guard(lock_);
    const auto it = transfers_.find(static_cast<CHttpClient*>(info->client));
    // A transfer that is no longer registered has no one to tell.
    if (it == transfers_.end()) return;
    RequestInfo& transfer = *it->second;
    if (info->status == AsyncInfo::kProgress) {
        if (transfer.handler && !stopping_)
            transfer.handler->HandleProgress(transfer.tag, info->progress, transfer.userData);
        return;
    }
    transfer.status = info->status;
    if (!transfer.handler) {
        // Moved, not destroyed, so client and response stay until the list is cleared.
        finishedWithoutHandler_.push_back(std::move(it->second));
        transfers_.erase(it);
        return;
    }
    // While shutting down nobody is told: the handlers' owners are going away.
    if (!stopping_ && transfer.handler->IsAlive()) {
        if (info->status != AsyncInfo::kCompleted) {
            engine::log::info("request {} failed{}", transfer.tag,
                              transfer.response->tooLarge            ? ": the reply is too large"
                              : info->status == AsyncInfo::kTimedOut ? ": timed out"
                                                                     : "");
        }
        switch (info->status) {
            case AsyncInfo::kCompleted:
                // The stream's position is behind the last byte written, so a handler has to
                // rewind before Read or use GetBuffer. The reply is borrowed and goes with the
                // record when the handler returns.
                transfer.handler->HandleData(transfer.tag, *transfer.response->GetTarget(), transfer.userData);
                break;
            case AsyncInfo::kTimedOut:
                transfer.handler->HandleFailed(transfer.tag, eRequestTimeout);
                break;
            case AsyncInfo::kFailed:
                transfer.handler->HandleFailed(transfer.tag, eRequestFailed);
                break;
            default:
                break;
        }
    }
    // Destroys the client on its own worker thread, which is why threadProc touches no member
    // after the notification.
    transfers_.erase(it);
}

// Blocks until the transfer has ended, tells the handler before returning, and gives back the
// libcurl code. The transfer is not registered, so it does not count toward the limit.
int CDataRequest::ExecRequest(CDataHandler* handler, int tag, const char* url, void* userData) {
    CHttpSession session;
    // The transfer runs here, on the calling thread: the client never starts a worker.
    CHttpClient client(
        session, [](const std::function<void()>&) { return EAGAIN; }, stopping_, timeoutSeconds_.load());
    client.AddHeader("Connection", "Keep-Alive");
    CHttpClientResponse response;
    response.SetTarget(std::make_unique<CMemoryStream>());
    // After shutdown no connection is attempted; the handler sees an ordinary failure.
    const int code = stopping_ ? CURLE_ABORTED_BY_CALLBACK : client.HttpGet(url ? url : "", response);
    if (handler && handler->IsAlive()) {
        // Taken only now, so a slow transfer does not hold up the registry.
        std::lock_guard guard(lock_);  // handlers run one at a time, as for the asynchronous path
        if (code == CURLE_OK)
            handler->HandleData(tag, *response.GetTarget(), userData);
        else
            handler->HandleFailed(tag, code == CURLE_OPERATION_TIMEDOUT ? eRequestTimeout : eRequestFailed);
    }
    return code;
}

bool CDataRequest::ShouldRequest(CDataHandler* handler, int tag, const char* url) {
    std::lock_guard guard(lock_);
    const long long now = CVrelUtility::GetTickCount();
    // A null address compares as empty text, the form in which start stores it.
    const std::string_view wanted = url ? url : "";
    for (const auto& [client, transfer] : transfers_) {
        if (transfer->handler == handler && transfer->tag == tag && transfer->url == wanted &&
            now - transfer->startMs > kDuplicateWindowMs)
            return false;
    }
    return true;
}

// The caller must hold the lock, which guards both lists.
void CDataRequest::reapFinishedWorkers() {
    for (const auto id : finishedWorkers_) {
        const auto it = workers_.find(id);
        // A worker that ends after shutdown has taken the map still lists its id, which then has
        // no entry.
        if (it == workers_.end()) continue;
        // The worker listed its id under the lock that is held here, so it needs the lock no more
        // and the join cannot deadlock.
        it->second.join();  // it has nothing left to do but return
        workers_.erase(it);
    }
    finishedWorkers_.clear();
}

// Must not run on a worker thread, for instance inside a handler, because it joins them all. A
// second call finds nothing left to do.
void CDataRequest::shutdown() {
    // Comes first, so that running transfers abort at their next progress call and the joins below
    // do not wait for whole downloads.
    stopping_ = true;
    tcp_.CloseAll();
    std::map<std::thread::id, std::thread> running;
    {
        std::lock_guard guard(lock_);
        running.swap(workers_);
        finishedWorkers_.clear();
    }
    // Joined without the lock: the workers need it to report.
    for (auto& [id, worker] : running) worker.join();
    std::lock_guard guard(lock_);
    // No worker is left by now, so nothing still uses the clients destroyed here.
    transfers_.clear();
    finishedWithoutHandler_.clear();
}
