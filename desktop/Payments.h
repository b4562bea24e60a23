#pragma once
// The desktop's stand-in for a phone's payment service. The game hands it a pack (0 to 5) and asks nothing more; the
// stand-in confirms or cancels at once, as its setting says, and moves no money either way. A confirmed purchase is
// credited on the local game server through its payment route, for the role that the game last reported, and the
// game then asks for its money again. A cancelled one changes nothing. The game's spend reports are kept, for tests,
// and go nowhere.
#include "Classes/net/NetKeys.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine::platform {
class Handlers;
}

namespace desktop {

class PlatformWorker;

enum class PaymentAnswer { Confirm, Cancel };

struct PaymentSettings {
    net::Keys keys;  // the game server's keys, to sign the credit
    PaymentAnswer answer = PaymentAnswer::Confirm;
    bool monthCard = true;  // pack 0 is sold as the monthly card
    // After a credit, on the game thread (default: the game's money refresh).
    std::function<void()> credited;
    // The id of the server that the game plays on (default: the game's own answer).
    std::function<int()> serverId;
};

// The payer as the game reported it ("selectRole"): the account, the server's id and its address.
struct Payer {
    std::string account;
    int serverId = 0;
    std::string address;
};
// The payer of a role report; empty fields for a report that is not one.
Payer payerOfReport(const std::string& report);
// Whether an address ("host:port") is on this machine's loopback interface.
bool isLoopbackAddress(const std::string& address);

class PaymentService {
public:
    explicit PaymentService(PaymentSettings settings);
    ~PaymentService();
    PaymentService(const PaymentService&) = delete;
    PaymentService& operator=(const PaymentService&) = delete;

    // Game thread: the platform's calls.
    void pay(int pack);
    void roleReported(const std::string& report);
    void purchaseReported(const std::string& report);

    void setAnswer(PaymentAnswer answer);
    std::vector<std::string> purchaseReports() const;

private:
    void credit(const Payer& payer, int pack);  // worker only

    PaymentSettings settings_;
    Payer payer_;
    mutable std::mutex mutex_;  // the answer and the reports, which tests read from their own thread
    std::vector<std::string> reports_;
    std::unique_ptr<PlatformWorker> worker_;  // the last member: it stops first
};

// Answers "pay", "selectRole" and "setPurchase". The service lives as long as the handlers and the caller keep it.
std::shared_ptr<PaymentService> installPaymentService(engine::platform::Handlers& handlers, PaymentSettings settings);

}  // namespace desktop
