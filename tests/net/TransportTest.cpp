// The HTTP transport against a real HTTP server on loopback.
#include "net/Stream.h"
#include "net/Transport.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Compresses in one call, which needs an output buffer large enough for the whole result; it is
// meant for the short or very repetitive texts used here.
std::string gzip(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window size of 15 bits makes zlib write a gzip header and trailer instead
    // of its own.
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // The spare bytes matter for short texts, where the 18 bytes of gzip header and trailer can
    // make the result longer than the input.
    std::string out(text.size() + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    // total_out is the number of bytes really written; without the cut the body would end in
    // unused zeros.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A small web server with the behaviours the transport must survive.
class WebServer {
public:
    WebServer() {
        http_.Get("/ok", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("hello", "application/octet-stream");
        });
        // Sets no encoding itself: a long, repetitive text is what the server library may compress
        // by its own choice.
        http_.Get("/text", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(2000, 't'), "text/plain");
        });
        // Here the body is compressed by hand, so the header has to be set by hand as well.
        http_.Get("/gzip", [](const httplib::Request&, httplib::Response& r) {
            r.set_header("Content-Encoding", "gzip");
            r.set_content(gzip("hello, compressed"), "application/octet-stream");
        });
        http_.Get("/error", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content("<html>Internal Server Error</html>", "text/html");
        });
        http_.Get("/redirect", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok"); });
        http_.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
        http_.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            std::this_thread::sleep_for(400ms);
            r.set_content("slow", "application/octet-stream");
        });
        // Holds the request until the server object is destroyed, or for 20 s at most, so a client
        // has to give up by itself.
        http_.Get("/hold", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, 20s, [this] { return release_; });
            r.set_content("held", "application/octet-stream");
        });
        // One byte over the cap, sent uncompressed.
        http_.Get("/huge", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(kMaxBodyBytes + 1, 'h'), "application/octet-stream");
        });
        // Tiny on the wire but one byte over the cap once inflated. The string is static, so the
        // large text is compressed only once.
        http_.Get("/bomb", [](const httplib::Request&, httplib::Response& r) {
            static const std::string bomb = gzip(std::string(kMaxBodyBytes + 1, '\0'));
            r.set_header("Content-Encoding", "gzip");
            r.set_content(bomb, "application/octet-stream");
        });
        http_.Post("/echo", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(q.get_header_value("Content-Type") + "|" + q.body, "application/octet-stream");
        });
        // A held or slow request occupies a thread of the pool. With 16 of them the ten slow
        // requests of one test can run side by side, so the server is not what puts them in a row.
        http_.new_task_queue = [] { return new httplib::ThreadPool(16); };
        // Binding happens here and not on the thread, so the port is known before url() can be
        // called. The constructor then waits until the server runs.
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
        while (!http_.is_running()) std::this_thread::sleep_for(1ms);
    }
    // Held handlers are released first. Otherwise the join below could have to wait until their 20
    // s are over.
    ~WebServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        http_.stop();
        thread_.join();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

// Collects outcomes; checks that they arrive one at a time.
class Collector : public CDataHandler {
public:
    struct Outcome {
        int tag;
        bool data;
        // Has a meaning only when data is false; for a delivered body it is filled with
        // eRequestFailed just to have a value.
        ERequestError kind;
        std::string body;
    };
    int HandleData(int tag, CStream& stream, void*) override {
        // Done before the mutex is taken. Under the lock the collector itself would put the calls
        // in a row, and an overlap could not show.
        enter();
        const int size = stream.GetSize();
        // The body is copied during the call, with its length given so that zero bytes inside it
        // are kept.
        record({tag, true, eRequestFailed, std::string(stream.GetBuffer(size), static_cast<std::size_t>(size))});
        return 1;
    }
    int HandleFailed(int tag, ERequestError kind) override {
        enter();
        record({tag, false, kind, {}});
        return 1;
    }
    // Returns a copy of what has arrived, also when the limit runs out, so callers must check the
    // size before they index into it.
    std::vector<Outcome> wait(std::size_t count, std::chrono::seconds limit = 10s) {
        std::unique_lock lock(mutex_);
        arrived_.wait_for(lock, limit, [&] { return outcomes_.size() >= count; });
        return outcomes_;
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return outcomes_.size();
    }
    bool overlapped() const { return overlapped_; }

private:
    void enter() {
        // fetch_add returns the count before the addition: 0 for a call that is alone, 1 or more
        // when another one is still inside.
        if (inside_.fetch_add(1) != 0) overlapped_ = true;
        std::this_thread::sleep_for(2ms);  // widen the window in which an overlap would show
        inside_.fetch_sub(1);
    }
    void record(Outcome o) {
        std::lock_guard lock(mutex_);
        outcomes_.push_back(std::move(o));
        arrived_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Outcome> outcomes_;
    std::atomic<int> inside_{0};
    std::atomic<bool> overlapped_{false};
};

TEST(Transport, DeliversBodiesWhateverTheStatusAndFollowsRedirects) {
    // The order server, collector, transport recurs in these tests: the transport is destroyed
    // first, while the handler and the server that its workers use still exist.
    WebServer web;
    Collector collector;
    CDataRequest transport;
    const struct {
        const char* path;
        const char* body;
    } cases[] = {
        {"/ok", "hello"},
        {"/error", "<html>Internal Server Error</html>"},  // the status is not judged
        {"/redirect", "hello"},
        {"/gzip", "hello, compressed"},  // decoded once, and left alone by the second inflate
    };
    int tag = 0;
    for (const auto& c : cases)
        ASSERT_NE(transport.AsyncExecRequest(&collector, ++tag, web.url(c.path).c_str()), nullptr);
    const auto outcomes = collector.wait(std::size(cases));
    ASSERT_EQ(outcomes.size(), std::size(cases));
    for (const auto& o : outcomes) {
        EXPECT_TRUE(o.data) << o.tag;
        // Replies may come in any order, so the tag finds the case. Tags start at 1, so tag 3
        // belongs to cases[2].
        EXPECT_EQ(o.body, cases[o.tag - 1].body) << o.tag;
    }
    EXPECT_EQ(transport.transfersInFlight(), 0);
}

TEST(Transport, AServerThatCompressesOnItsOwnIsDecodedOnce) {
    WebServer web;
    Collector collector;
    CDataRequest transport;
    transport.AsyncExecRequest(&collector, 1, web.url("/text").c_str());
    const auto outcomes = collector.wait(1);
    ASSERT_EQ(outcomes.size(), 1u);
    // A body that was not decoded would be gzip bytes here and not the 2000 letters.
    EXPECT_EQ(outcomes[0].body, std::string(2000, 't'));
}

TEST(Transport, InflatesZlibAndGzipBodiesAndLeavesOthersAlone) {
    const std::string text = "a body that went over the wire compressed";
    CMemoryStream packed;
    const std::string gz = gzip(text);
    packed.WriteBuffer(gz.data(), static_cast<int>(gz.size()));
    EXPECT_EQ(GZipUnZipStream(packed), ZipUtils::Inflated::Replaced);
    EXPECT_EQ(std::string(packed.GetMemory(), static_cast<std::size_t>(packed.GetSize())), text);
    EXPECT_EQ(GZipUnZipStream(packed), ZipUtils::Inflated::Unchanged) << "plain text is not inflated again";

    // A damaged stream and one cut short: each logged, and the body stays as it came.
    testing_support::ExpectWarning damaged("Incorrect zlib compressed data");
    testing_support::ExpectWarning cutShort("Unknown error");
    // The first 10 bytes are the gzip header and stay valid. In the 0xff that follows, the lowest
    // bit marks the last block and the next two bits, both set, give the reserved type 3.
    const std::string invalidBlock = gz.substr(0, 10) + std::string(8, '\xff');  // a block of the reserved type
    for (const std::string& bad : {invalidBlock, gz.substr(0, gz.size() / 2)}) {
        CMemoryStream body;
        body.WriteBuffer(bad.data(), static_cast<int>(bad.size()));
        EXPECT_EQ(GZipUnZipStream(body), ZipUtils::Inflated::Unchanged);
        // Inflation may already have produced some output before it fails, as with the half
        // stream; none of it may reach the body.
        EXPECT_EQ(std::string(body.GetMemory(), static_cast<std::size_t>(body.GetSize())), bad);
    }
}

TEST(Transport, ReportsRefusedTooManyRedirectsAndTimedOut) {
    WebServer web;
    std::string refused;
    {
        // Destroyed at the end of the block, so its port no longer accepts connections when the
        // request is made.
        WebServer gone;
        refused = gone.url("/ok");
    }
    Collector collector;
    CDataRequest transport;
    // Far below the 20 s for which /hold can keep a request, so tag 3 must run into the timeout.
    transport.setTimeoutSeconds(1);
    transport.AsyncExecRequest(&collector, 1, refused.c_str());
    transport.AsyncExecRequest(&collector, 2, web.url("/loop").c_str());
    transport.AsyncExecRequest(&collector, 3, web.url("/hold").c_str());
    transport.AsyncExecRequest(&collector, 4, "file:///etc/hostname");  // only HTTP is spoken
    const auto outcomes = collector.wait(4);
    ASSERT_EQ(outcomes.size(), 4u);
    for (const auto& o : outcomes) {
        EXPECT_FALSE(o.data) << o.tag;
        // Only the held request counts as timed out; the refused connection, the endless redirect
        // and the foreign scheme share the general failure.
        EXPECT_EQ(o.kind, o.tag == 3 ? eRequestTimeout : eRequestFailed) << o.tag;
    }
}

TEST(Transport, TenAtOnceRunTogetherAndReportOneAtATime) {
    WebServer web;
    Collector collector;
    CDataRequest transport;
    const auto started = std::chrono::steady_clock::now();
    for (int tag = 1; tag <= 10; ++tag) transport.AsyncExecRequest(&collector, tag, web.url("/slow").c_str());
    const auto outcomes = collector.wait(10);
    EXPECT_EQ(outcomes.size(), 10u);
    // One after another the requests would take 4000 ms and side by side about 400 ms, so the
    // limit tells the two apart and leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3000ms);  // ten times 400 ms, side by side
    EXPECT_FALSE(collector.overlapped());
    for (const auto& o : outcomes) EXPECT_EQ(o.body, "slow");
}

TEST(Transport, WithoutAWorkerTheRequestFailsAtOnce) {
    Collector collector;
    CDataRequest transport;
    // A limit of zero transfers means that no worker may start, which forces the failure without
    // any network.
    transport.setMaxTransfers(0);
    testing_support::ExpectWarning warning("request 7 not started");
    // The caller gets a null handle and the handler hears of the failure as well, so code that
    // relies on the handler alone still learns of it.
    EXPECT_EQ(transport.AsyncExecRequest(&collector, 7, "http://127.0.0.1:1/"), nullptr);
    ASSERT_EQ(collector.count(), 1u);  // told before the call returned
    EXPECT_EQ(transport.transfersInFlight(), 0);
}

TEST(Transport, ShutdownAbortsTransfersInFlightAndWaitsForTheirWorkers) {
    WebServer web;
    Collector collector;
    auto transport = std::make_unique<CDataRequest>();
    for (int tag = 1; tag <= 3; ++tag) transport->AsyncExecRequest(&collector, tag, web.url("/hold").c_str());
    // Gives the transfers time to start, so that the shutdown has something to abort.
    std::this_thread::sleep_for(100ms);
    const auto started = std::chrono::steady_clock::now();
    transport->shutdown();
    // The handlers would hold the requests for up to 20 s, so finishing within 3 s shows that the
    // transfers were cut off and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_EQ(transport->transfersInFlight(), 0);
    EXPECT_EQ(collector.count(), 0u);  // nobody is told while going away
    {
        testing_support::ExpectWarning warning("request 4 not started");
        // After a shutdown the transport takes no new work, even though the server is still there
        // to answer.
        EXPECT_EQ(transport->AsyncExecRequest(&collector, 4, web.url("/ok").c_str()), nullptr);
    }
    // The destructor runs after an explicit shutdown and must cope with having nothing left to
    // stop.
    transport.reset();
}

TEST(Transport, TheBlockingFormCallsTheHandlerBeforeItReturns) {
    WebServer web;
    Collector collector;
    CDataRequest transport;
    EXPECT_EQ(transport.ExecRequest(&collector, 5, web.url("/ok").c_str()), 0);
    // Checked without waiting, because the outcome must already be there when the call returns.
    ASSERT_EQ(collector.count(), 1u);
    EXPECT_EQ(collector.wait(1)[0].body, "hello");
}

TEST(Transport, BodiesBeyondTheCapFailAlsoOnceInflated) {
    WebServer web;
    Collector collector;
    CDataRequest transport;
    transport.AsyncExecRequest(&collector, 1, web.url("/huge").c_str());
    transport.AsyncExecRequest(&collector, 2, web.url("/bomb").c_str());
    // More time than the default, since both requests have to work through bodies larger than the
    // cap.
    const auto outcomes = collector.wait(2, 30s);
    ASSERT_EQ(outcomes.size(), 2u);
    // The second body passes the cap while it is downloaded, so the limit has to be applied again
    // during inflation.
    for (const auto& o : outcomes) EXPECT_FALSE(o.data) << o.tag;
}

TEST(Transport, PostsFormsAndRawBodies) {
    WebServer web;
    Collector collector;
    CDataRequest transport;
    transport.AsyncExecPost(&collector, 1, web.url("/echo").c_str(), "a=1&b=2", true);
    // The length must be given because the body starts with a zero byte. The last argument chooses
    // the content type that the server echoes below: form when true, raw bytes when false.
    transport.AsyncExecPost(&collector, 2, web.url("/echo").c_str(), std::string("\0raw", 4), false);
    auto outcomes = collector.wait(2);
    ASSERT_EQ(outcomes.size(), 2u);
    // The two posts may finish in either order, so they are sorted by tag before they are compared
    // by position.
    std::sort(outcomes.begin(), outcomes.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
    EXPECT_EQ(outcomes[0].body, "application/x-www-form-urlencoded|a=1&b=2");
    // 24 characters of content type, the bar and 4 body bytes make 29; without the length the text
    // would end at the zero byte.
    EXPECT_EQ(outcomes[1].body, std::string("application/octet-stream|\0raw", 29));
}

}  // namespace
