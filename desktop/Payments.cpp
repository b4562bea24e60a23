/*
 * Answers the game's payment calls by sending a signed credit request to a game server on this
 * machine. A role report fills payer_, and pay() later checks it against the current server and
 * the loopback rule, so a role must be reported before a payment can be credited. credit() then
 * does the blocking HTTP request on the worker thread and hands the outcome back to the game
 * thread. The mutex covers just the answer setting and the kept reports; payer_ is touched on the
 * game thread alone, and the worker gets its own copy.
 */
#include "desktop/Payments.h"

#include "desktop/PlatformWorker.h"
#include "desktop/Random.h"

#include "Classes/foundation/PlatformCallbacks.h"
#include "Classes/net/NetReader.h"
#include "Classes/net/Wire.h"
#include "engine/base/Log.h"
#include "engine/platform/Handlers.h"
#include "server/shop/Payments.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <charconv>

namespace desktop {

namespace {

using engine::platform::Value;

constexpr int kPacks = 6;
constexpr int kOrderBytes = 16;
constexpr int kConnectSeconds = 3;
constexpr int kReadSeconds = 10;

// Accepts a string or a whole number, so an id written as 7 or as "7" gives the same text. A
// missing key or a value of another type gives an empty string.
std::string textOf(const nlohmann::json& report, const char* key) {
    const auto found = report.find(key);
    if (found == report.end()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number_integer()) return std::to_string(found->get<long long>());
    return {};
}

// The reply's result and error text (the route's own fields are only logged).
struct Reply {
    bool read = false;
    int result = -1;
    std::string problem;
    int credited = 0;
};

// The fields have no names in the stream, so they must be read in exactly this order, including
// those whose values are dropped. A body that the reader refuses leaves read false and result at
// -1.
Reply readReply(const std::string& body) {
    Reply reply;
    CNetStreamExport reader;
    if (!reader.pushNetStream(body.data(), static_cast<int>(body.size()))) return reply;
    reply.read = true;
    reply.result = reader.getInt();
    reader.getInt();  // RmId
    // A text is stored as its length followed by its characters: the inner getInt() takes the
    // length that getString() needs.
    const char* error = reader.getString(reader.getInt());
    reply.problem = error ? error : "";
    reader.getInt();                    // ActionId
    reader.getString(reader.getInt());  // St
    // The credited amount is read only after a successful result; otherwise it stays 0.
    if (reply.result == wire::kResultOk) reply.credited = reader.getInt();
    return reply;
}

// A missing argument or one that is not an int32_t becomes -1, which pay() ignores as out of
// range.
int packOf(std::span<const Value> args) {
    if (args.empty()) return -1;
    if (const auto* n = std::get_if<int32_t>(&args[0])) return *n;
    return -1;
}

std::string textOf(std::span<const Value> args) {
    const auto* s = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
    return s ? *s : std::string();
}

}  // namespace

Payer payerOfReport(const std::string& report) {
    // With exceptions turned off, malformed text gives a discarded value instead of throwing, and
    // the caller gets an empty Payer.
    const nlohmann::json parsed = nlohmann::json::parse(report, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return {};
    Payer payer;
    payer.account = textOf(parsed, "roleId");
    const std::string zone = textOf(parsed, "zoneId");
    const auto [end, error] = std::from_chars(zone.data(), zone.data() + zone.size(), payer.serverId);
    // from_chars stores the leading digits even when other characters follow, so "12a" would leave
    // 12 behind. The id is set back to 0 unless the whole text was a number.
    if (error != std::errc() || end != zone.data() + zone.size()) payer.serverId = 0;
    payer.address = textOf(parsed, "Client_ip");
    return payer;
}

bool isLoopbackAddress(const std::string& address) {
    std::string host = address;
    if (const auto scheme = host.find("://"); scheme != std::string::npos) host = host.substr(scheme + 3);
    if (const auto path = host.find('/'); path != std::string::npos) host.resize(path);
    if (host.starts_with("[")) {
        const auto close = host.find(']');
        host = close == std::string::npos ? std::string() : host.substr(1, close - 1);
    } else if (const auto colon = host.rfind(':'); colon != std::string::npos) {
        host.resize(colon);
    }
    return host == "127.0.0.1" || host == "localhost" || host == "::1";
}

// Fills in the two callbacks that the caller left empty, so that pay() and credit() can call them
// without a test. The worker starts after that, when the settings are complete.
PaymentService::PaymentService(PaymentSettings settings) : settings_(std::move(settings)) {
    if (!settings_.credited) settings_.credited = [] { platform_callbacks::refreshMoney(); };
    if (!settings_.serverId) settings_.serverId = [] { return platform_callbacks::getServerId(); };
    worker_ = std::make_unique<PlatformWorker>();
}

// Resetting the worker waits for a credit that is still running, because that job reads settings_
// through this.
PaymentService::~PaymentService() { worker_.reset(); }

void PaymentService::setAnswer(PaymentAnswer answer) {
    std::lock_guard lock(mutex_);
    settings_.answer = answer;
}

std::vector<std::string> PaymentService::purchaseReports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

void PaymentService::purchaseReported(const std::string& report) {
    std::lock_guard lock(mutex_);
    reports_.push_back(report);
}

void PaymentService::roleReported(const std::string& report) {
    Payer payer = payerOfReport(report);
    // A report without an account leaves the previous payer in place.
    if (!payer.account.empty()) payer_ = std::move(payer);
}

void PaymentService::pay(int pack) {
    if (pack < 0 || pack >= kPacks) return;
    PaymentAnswer answer;
    {
        std::lock_guard lock(mutex_);
        // The answer is copied under the lock, so a change from another thread affects later
        // payments and not this one.
        answer = settings_.answer;
    }
    if (answer == PaymentAnswer::Cancel) {
        engine::log::info("payment of pack {} cancelled by the desktop's stand-in; nothing is credited", pack);
        return;
    }
    // The role the game reported last, on the server it plays on now.
    const int serverId = settings_.serverId();
    if (payer_.account.empty() || payer_.serverId != serverId) {
        engine::log::warn("payment of pack {}: the game reported no role on server {}; nothing is credited", pack,
                          serverId);
        return;
    }
    if (!isLoopbackAddress(payer_.address)) {
        engine::log::info("payment of pack {}: the desktop credits only a server on this machine; nothing is credited",
                          pack);
        return;
    }
    engine::log::info("payment of pack {} confirmed by the desktop's stand-in: no money moves", pack);
    // The payer is captured by value: the game may report another role before the worker gets to
    // this job.
    worker_->enqueue([this, payer = payer_, pack] { credit(payer, pack); });
}

// Runs on the worker thread, where the request may block for seconds without holding up a frame.
// The values are URL-encoded one by one, and the finished query is then signed with the game
// server's key, so a field added after signedParameter() would not be covered.
void PaymentService::credit(const Payer& payer, int pack) {
    std::string query = "MsgId=1&Sid=&Uid=0";
    const auto add = [&query](const char* name, const std::string& value) {
        query += "&" + std::string(name) + "=" + wire::urlEncode(value);
    };
    add(server::shop::kFieldAccount, payer.account);
    add(server::shop::kFieldServer, std::to_string(payer.serverId));
    add(server::shop::kFieldPack, std::to_string(pack));
    add(server::shop::kFieldCard, settings_.monthCard && pack == 0 ? "1" : "0");
    // A new order id is drawn for each credit; 16 random bytes make 32 hexadecimal digits.
    add(server::shop::kFieldOrder, randomHex(kOrderBytes));
    query += "&ActionID=" + std::to_string(server::shop::kPaymentCommand);
    const std::string target = std::string(wire::kServicePath) + "?" + std::string(wire::kQueryParameter) + "=" +
                               wire::signedParameter(query, settings_.keys.sign);
    httplib::Client client("http://" + payer.address);
    client.set_connection_timeout(kConnectSeconds);
    client.set_read_timeout(kReadSeconds);
    const auto response = client.Get(target);
    // No response, or a status other than 200, gives a default Reply, whose empty problem text
    // leads to the "did not answer" warning below.
    const Reply reply = response && response->status == 200 ? readReply(response->body) : Reply{};
    // credited() must run on the game thread, so the outcome goes through later(). Capturing this
    // is sound because the worker drops undelivered answers when the service is destroyed.
    worker_->later([this, reply, pack] {
        if (reply.read && reply.result == wire::kResultOk) {
            engine::log::info("pack {} credited: {} diamonds", pack, reply.credited);
            settings_.credited();
        } else {
            engine::log::warn("pack {} could not be credited: {}", pack,
                              reply.problem.empty() ? "the game server did not answer" : reply.problem);
        }
    });
}

std::shared_ptr<PaymentService> installPaymentService(engine::platform::Handlers& handlers, PaymentSettings settings) {
    auto service = std::make_shared<PaymentService>(std::move(settings));
    // The three handlers share ownership of the service with the returned pointer, so it can still
    // be called after the caller lets go of its own.
    handlers.on("pay", [service](std::span<const Value> a) {
        service->pay(packOf(a));
        return Value();
    });
    handlers.on("selectRole", [service](std::span<const Value> a) {
        service->roleReported(textOf(a));
        return Value();
    });
    handlers.on("setPurchase", [service](std::span<const Value> a) {
        service->purchaseReported(textOf(a));
        return Value();
    });
    return service;
}

}  // namespace desktop
