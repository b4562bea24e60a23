// The transport's TCP path against a loopback peer that echoes every frame back.
#include "net/TcpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Accepts one connection and writes back whatever it reads, byte for byte.
class EchoPeer {
public:
    // The socket listens before the thread starts, so a client can connect at once even if
    // accept() has not been reached yet.
    EchoPeer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed address leaves the port at 0, which lets the system pick a free one;
        // getsockname() then tells which.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 1);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int peer = ::accept(listener_, nullptr, nullptr);
            // Taken when the destructor shuts the listener down before a client came, so that the
            // thread can still end.
            if (peer < 0) return;
            // Smaller than the 1000-byte frame of the test, so that frame is echoed in several
            // pieces and the client has to put it together by its length prefix.
            char buffer[256];
            ssize_t n;
            while ((n = ::read(peer, buffer, sizeof buffer)) > 0) ::write(peer, buffer, static_cast<std::size_t>(n));
            ::close(peer);
        });
    }
    ~EchoPeer() {
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // The thread ends only when its read loop sees the connection closed, so a connected
        // client must be closed before the peer is destroyed.
        thread_.join();
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

TEST(TcpPath, SendsAndReceivesLengthPrefixedFrames) {
    // Declared before the manager and so destroyed after it, when the connection that the peer's
    // thread reads from is gone. The mutex and the frames outlive the manager for its callback's
    // sake.
    EchoPeer peer;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<std::string> frames;
    CTcpSceneManager manager;
    CTcpClient* client = manager.Open(peer.address(), [&](std::string frame) {
        std::lock_guard lock(mutex);
        frames.push_back(std::move(frame));
        arrived.notify_all();
    });
    ASSERT_NE(client, nullptr);
    EXPECT_TRUE(client->Send("first"));
    // An empty frame consists of the prefix alone and must still arrive as a frame of its own.
    EXPECT_TRUE(client->Send(""));
    EXPECT_TRUE(client->Send(std::string(1000, 'z')));
    {
        std::unique_lock lock(mutex);
        // The predicate also covers frames that arrived before the wait began, and the 5 s limit
        // leaves a missing frame to the check below.
        arrived.wait_for(lock, 5s, [&] { return frames.size() == 3; });
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], "first");
    EXPECT_EQ(frames[1], "");
    EXPECT_EQ(frames[2], std::string(1000, 'z'));
    manager.CloseAll();
    EXPECT_EQ(manager.Count(), 0u);
}

TEST(TcpPath, ANoOneListeningFailsToConnect) {
    // Takes the address of a peer that is destroyed within the next statement, which leaves a port
    // where nobody listens.
    std::string address;
    { address = EchoPeer().address(); }
    CTcpClient client;
    EXPECT_FALSE(client.Connect(address, nullptr, 2));
    EXPECT_FALSE(client.Send("x"));
}

}  // namespace
