#pragma once
// The transport's TCP path: a connection opened through libcurl (connect only) that carries frames, each a 4-byte
// little-endian payload length and the payload. A listener thread reads the frames and hands each to a sink. The
// game sends nothing this way; the request registry keeps the manager, empty, and closes it at shutdown.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CTcpClient {
public:
    using FrameSink = std::function<void(std::string frame)>;  // called on the listener thread

    CTcpClient() = default;
    CTcpClient(const CTcpClient&) = delete;
    CTcpClient& operator=(const CTcpClient&) = delete;
    ~CTcpClient();

    // Connects to "host:port" and starts listening. False when the connection cannot be made.
    bool Connect(const std::string& hostAndPort, FrameSink sink, long timeoutSeconds = 15);
    // Sends one frame whole; false when the connection is gone.
    bool Send(std::string_view payload);
    // Ends the connection and waits for the listener.
    void Close();

private:
    void listen();
    bool receive(char* out, std::size_t count);

    std::mutex handleMutex_;  // a libcurl handle is used by one thread at a time
    void* handle_ = nullptr;
    std::atomic<bool> connected_{false};
    std::atomic<bool> stopping_{false};
    FrameSink sink_;
    std::thread listener_;
};

class CTcpSceneManager {
public:
    CTcpClient* Open(const std::string& hostAndPort, CTcpClient::FrameSink sink);
    void CloseAll();
    std::size_t Count() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<CTcpClient>> clients_;
};
