/*
 * Carries length-prefixed frames over a TCP connection that libcurl opens and then leaves to raw
 * sends and receives. Connect starts a listener thread, which reads a length, then that many
 * bytes, and passes the frame to the sink. Sender and listener share one libcurl handle under
 * handleMutex_, held for single calls and not while waiting. Close raises the stop flag, joins the
 * listener and only then frees the handle. The manager owns a list of such clients under a lock of
 * its own.
 */
#include "net/TcpClient.h"

#include "engine/base/Log.h"
#include "net/Transport.h"

#include <curl/curl.h>
#include <poll.h>

#include <chrono>
#include <cstdint>

namespace {
constexpr int kLengthBytes = 4;
constexpr int kPollMs = 50;  // how soon the listener notices a close

CURL* curl(void* handle) { return static_cast<CURL*>(handle); }
}  // namespace

CTcpClient::~CTcpClient() { Close(); }

bool CTcpClient::Connect(const std::string& hostAndPort, FrameSink sink, long timeoutSeconds) {
    Close();
    CURL* h = curl_easy_init();
    if (!h) return false;
    const std::string url = "http://" + hostAndPort;  // with connect-only, nothing is spoken: a plain TCP connection
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECT_ONLY, 1L);
    // Keeps libcurl from using signals for its timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    if (curl_easy_perform(h) != CURLE_OK) {
        curl_easy_cleanup(h);
        return false;
    }
    handle_ = h;
    sink_ = std::move(sink);
    // The flags and the sink are set before the thread starts, because the listener reads them at
    // once.
    stopping_ = false;
    connected_ = true;
    listener_ = std::thread(&CTcpClient::listen, this);
    return true;
}

bool CTcpClient::Send(std::string_view payload) {
    if (!connected_ || payload.size() > static_cast<std::size_t>(kMaxBodyBytes)) return false;
    std::string frame(kLengthBytes, '\0');
    // The lowest byte goes first: a payload of 300 bytes is preceded by 44, 1, 0, 0.
    for (int i = 0; i < kLengthBytes; ++i) frame[i] = static_cast<char>(payload.size() >> (8 * i));
    frame.append(payload);
    std::size_t sent = 0;
    while (sent < frame.size() && connected_) {
        std::size_t n = 0;
        CURLcode code;
        {
            std::lock_guard guard(handleMutex_);
            if (!handle_) return false;
            code = curl_easy_send(curl(handle_), frame.data() + sent, frame.size() - sent, &n);
        }
        if (code == CURLE_AGAIN) {
            // The socket takes nothing more for now. The pause is made without the lock, so the
            // listener can receive meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (code != CURLE_OK) return false;
        sent += n;
    }
    return sent == frame.size();
}

// Fills all `count` bytes or returns false; a piece that arrived before a stop or an error is
// dropped by the caller.
bool CTcpClient::receive(char* out, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        if (stopping_) return false;
        curl_socket_t socket = CURL_SOCKET_BAD;
        std::size_t n = 0;
        CURLcode code;
        {
            std::lock_guard guard(handleMutex_);
            curl_easy_getinfo(curl(handle_), CURLINFO_ACTIVESOCKET, &socket);
            code = curl_easy_recv(curl(handle_), out + got, count - got, &n);
        }
        if (code == CURLE_AGAIN) {
            pollfd wait{socket, POLLIN, 0};
            ::poll(&wait, 1, kPollMs);
            continue;
        }
        if (code != CURLE_OK || n == 0) return false;  // an error, or the peer closed
        got += n;
    }
    return true;
}

void CTcpClient::listen() {
    while (!stopping_) {
        unsigned char length[kLengthBytes];
        if (!receive(reinterpret_cast<char*>(length), kLengthBytes)) break;
        // The bytes are unsigned, so that one of 0x80 or more is not sign-extended over the higher
        // ones.
        const std::uint32_t size = std::uint32_t{length[0]} | std::uint32_t{length[1]} << 8 |
                                   std::uint32_t{length[2]} << 16 | std::uint32_t{length[3]} << 24;
        // Checked before the frame is allocated, since the length comes from the peer. The stream
        // cannot be picked up after a refused frame, so listening ends.
        if (size > static_cast<std::uint32_t>(kMaxBodyBytes)) {
            engine::log::warn("a TCP frame of {} bytes was refused", size);
            break;
        }
        std::string frame(size, '\0');
        if (size > 0 && !receive(frame.data(), size)) break;
        if (sink_) sink_(std::move(frame));
    }
    connected_ = false;
}

// Must run on a thread other than the listener's, since it joins that one. A repeated call finds
// nothing to join or free.
void CTcpClient::Close() {
    stopping_ = true;
    if (listener_.joinable()) listener_.join();
    connected_ = false;
    std::lock_guard guard(handleMutex_);
    if (handle_) curl_easy_cleanup(curl(handle_));
    handle_ = nullptr;
}

CTcpClient* CTcpSceneManager::Open(const std::string& hostAndPort, CTcpClient::FrameSink sink) {
    auto client = std::make_unique<CTcpClient>();
    if (!client->Connect(hostAndPort, std::move(sink))) return nullptr;
    std::lock_guard guard(mutex_);
    clients_.push_back(std::move(client));
    // The manager keeps ownership; the pointer holds until CloseAll.
    return clients_.back().get();
}

void CTcpSceneManager::CloseAll() {
    std::vector<std::unique_ptr<CTcpClient>> closing;
    {
        std::lock_guard guard(mutex_);
        // The list is taken under the lock but destroyed without it, as a join can wait for a sink
        // that is itself calling Open or Count.
        closing.swap(clients_);
    }
    closing.clear();  // each closes and joins its listener
}

std::size_t CTcpSceneManager::Count() const {
    std::lock_guard guard(mutex_);
    return clients_.size();
}
