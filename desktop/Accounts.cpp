/*
 * Connects the game's account calls to an account service reached over HTTP.
 * installAccountService() registers handlers that share one AccountService, whose constructor
 * already queues the sign-in for this start. Requests run as jobs on the PlatformWorker: ask()
 * sends a signed query, readReply() decodes the answer, and later() passes the outcome to the
 * platform callbacks or to showMessage. Two files in the data folder carry state between starts:
 * the device account, and a mark that the player has turned to an account of their own, which
 * stops the automatic device sign-in.
 */
#include "desktop/Accounts.h"

#include "desktop/PlatformWorker.h"
#include "desktop/Random.h"

#include "Classes/foundation/PlatformCallbacks.h"
#include "Classes/net/NetReader.h"
#include "Classes/net/Wire.h"
#include "Classes/ui/TipUi.h"
#include "engine/base/Log.h"
#include "engine/platform/Handlers.h"
#include "server/shell/AccountService.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <vector>

namespace desktop {

namespace {

using engine::platform::Value;

// Third argument of onLoginSuccess(): device account, named account, or nobody signed in. The last
// goes with an empty user and ticket.
constexpr const char* kDeviceChannel = "2";
constexpr const char* kAccountChannel = "1";
constexpr const char* kNoChannel = "0";
constexpr int kSecretBytes = 16;
constexpr int kConnectSeconds = 3;
constexpr int kReadSeconds = 10;
constexpr const char* kTextPasswordsDiffer = "The two passwords are not the same.";
constexpr const char* kTextUnreachable = "The account service cannot be reached ({}). Try again in a moment.";
constexpr const char* kTextDamagedAnswer = "The account service gave an answer that could not be read.";

// The service's answer to one request.
struct Answer {
    // False until a reply has been read completely, so an early return counts as a failure.
    bool ok = false;
    std::string user;
    std::string ticket;
    std::string problem;  // shown to the player when not ok
};

// The service names the user; the secret is made on this side and serves as the password at later
// sign-ins.
struct DeviceAccount {
    std::string user;
    std::string secret;
};

// Gives nothing when the file is missing or either value is empty, and signInDevice() then
// registers a new account. Lines without an equals sign and unknown names are skipped. Only the
// first equals sign divides, so "secret=a=b" yields "a=b".
std::optional<DeviceAccount> readDeviceAccount(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    DeviceAccount account;
    std::string line;
    while (std::getline(in, line)) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) continue;
        const std::string name = line.substr(0, equals);
        if (name == "user") account.user = line.substr(equals + 1);
        if (name == "secret") account.secret = line.substr(equals + 1);
    }
    if (account.user.empty() || account.secret.empty()) return std::nullopt;
    return account;
}

// Replaces the file only once the new one is whole; readable by its owner only.
bool writeOwnerOnly(const std::filesystem::path& file, const std::string& text) {
    // Kept in the same folder, so that the rename stays within one file system and can replace the
    // old file in one step.
    const std::filesystem::path temporary = file.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return false;
    // A short write counts as a failure. The data is flushed before the rename, so that the final
    // name does not come to stand for contents that never reached the disk.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // A statement of its own, so that the descriptor is closed after a failed write too.
    const bool closed = ::close(fd) == 0;
    std::error_code error;
    if (written && closed) std::filesystem::rename(temporary, file, error);
    if (!written || !closed || error) {
        // The previous file is still in place at this point; only the unfinished copy goes. The
        // outcome of the removal does not matter, as the call has failed already.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool writeDeviceAccount(const std::filesystem::path& file, const DeviceAccount& account) {
    return writeOwnerOnly(file, "user=" + account.user + "\nsecret=" + account.secret + "\n");
}

// Reads a reply of the wire without the game's reader, whose hooks belong to the game thread.
Answer readReply(const std::string& body) {
    Answer answer;
    CNetStreamExport reader;
    if (!reader.pushNetStream(body.data(), static_cast<int>(body.size()))) {
        answer.problem = kTextDamagedAnswer;
        return answer;
    }
    // The fields can only be taken in the order they were sent. Values of no interest are still
    // read, because each read moves the reader on to the next field.
    const int result = reader.getInt();
    reader.getInt();  // RmId
    // A string is sent as its length followed by its characters, hence the nested call. The text
    // is copied before the next read, so nothing depends on how long the pointer stays good.
    const char* error = reader.getString(reader.getInt());
    const std::string problem = error ? error : "";
    reader.getInt();                    // ActionId
    reader.getString(reader.getInt());  // St
    if (result != wire::kResultOk) {
        // A refusal without a text still gives the player a message.
        answer.problem = problem.empty() ? kTextDamagedAnswer : problem;
        return answer;
    }
    const char* user = reader.getString(reader.getInt());
    const std::string name = user ? user : "";
    const char* ticket = reader.getString(reader.getInt());
    answer.user = name;
    answer.ticket = ticket ? ticket : "";
    // A success without a user name is treated as a damaged answer, since the callbacks would have
    // nobody to report.
    answer.ok = !answer.user.empty();
    if (!answer.ok) answer.problem = kTextDamagedAnswer;
    return answer;
}

// The account requests and their answers. The worker is the last member: it stops first, so that no job outlives
// what it uses.
class AccountService {
public:
    explicit AccountService(AccountServiceSettings settings) : settings_(std::move(settings)) {
        // Filled in before the worker exists, because its first job may already need to show a
        // message.
        if (!settings_.showMessage)
            settings_.showMessage = [](const std::string& text) { TipUi::getInstance()->pushStr(text); };
        worker_ = std::make_unique<PlatformWorker>();
        // Queued before installAccountService() registers a handler, so the sign-in for this start
        // is requested ahead of anything the player does.
        worker_->enqueue([this] { chosen() ? reportChosen() : signInDevice(); });
    }
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // Differing passwords are answered without a request. A successful registration does not sign
    // the player in or set the mark; it only reports the new name and password through
    // onGameReg().
    void gameReg(const std::string& user, const std::string& password, const std::string& confirmation) {
        if (password != confirmation) {
            later([this] { settings_.showMessage(kTextPasswordsDiffer); });
            return;
        }
        worker_->enqueue([this, user, password] {
            // The confirmation was compared above, so the password can be sent for both fields.
            const Answer a = ask(
                {{"Op", server::shell::kOpRegister}, {"User", user}, {"Password", password}, {"Confirm", password}});
            // The answer and password are captured by value, because the job that holds them may
            // be over when this runs.
            later([this, a, password] {
                if (!a.ok) return settings_.showMessage(a.problem);
                platform_callbacks::onGameReg(a.user, password);
            });
        });
    }

    void gameLogin(const std::string& user, const std::string& password) {
        worker_->enqueue([this, user, password] {
            const Answer a = ask({{"Op", server::shell::kOpLogin}, {"User", user}, {"Password", password}});
            // Set on the worker as soon as the service agrees, so that the next start no longer
            // signs the device account in. A refused login leaves the mark as it was.
            if (a.ok) chooseAccount();
            later([this, a, password] {
                if (!a.ok) return settings_.showMessage(a.problem);
                platform_callbacks::onLoginSuccess(a.user, a.ticket, kAccountChannel);
                platform_callbacks::onGameLogin(a.user, password);
            });
        });
    }

    // Runs like gameLogin(), but also sends the guest and server id and finishes with
    // onGameBinding(). Here too the mark is set only after a success.
    void gameBinding(const std::string& user, const std::string& password, const std::string& guest,
                     const std::string& serverId) {
        worker_->enqueue([this, user, password, guest, serverId] {
            const Answer a = ask({{"Op", server::shell::kOpBind},
                                  {"User", user},
                                  {"Password", password},
                                  {"Guest", guest},
                                  {"ServerID", serverId}});
            if (a.ok) chooseAccount();
            later([this, a, password] {
                if (!a.ok) return settings_.showMessage(a.problem);
                platform_callbacks::onLoginSuccess(a.user, a.ticket, kAccountChannel);
                platform_callbacks::onGameBinding(a.user, password);
            });
        });
    }

    // Sends nothing to the service. It goes through the worker because chooseAccount() belongs
    // there, and setting the mark keeps the next start from signing the device in again. The empty
    // login is reported before the login window is asked for.
    void logout() {
        worker_->enqueue([this] {
            chooseAccount();
            later([] {
                platform_callbacks::onLoginSuccess("", "", kNoChannel);
                platform_callbacks::gameShowLogin();
            });
        });
    }

    void showLogin() {
        later([] { platform_callbacks::gameShowLogin(); });
    }

private:
    // All platform callbacks and messages leave through here, even those that need no request, so
    // that they are delivered in one way.
    void later(std::function<void()> call) { worker_->later(std::move(call)); }

    // Only the existence of this file counts; its text is never read.
    std::filesystem::path chosenFile() const { return settings_.dataFolder / kAccountChosenFile; }
    bool chosen() const {
        std::error_code error;
        // The error_code form does not throw: a failed look-up reads as not chosen.
        return std::filesystem::exists(chosenFile(), error);
    }

    // Worker only: the device account is no longer the player's.
    void chooseAccount() {
        // Writes the mark once and leaves an existing one alone. A failure is only logged, so the
        // login goes on, but the next start will try the device account again.
        if (!chosen() && !writeOwnerOnly(chosenFile(), "chosen\n"))
            engine::log::warn("the choice of account cannot be kept in {}", chosenFile().string());
    }

    // Nobody is signed in: enter-game opens the account window with the account last used filled in.
    void reportChosen() {
        later([] { platform_callbacks::onLoginSuccess("", "", kNoChannel); });
    }

    // The device's account: signed in when it exists, registered (and kept) when it does not.
    void signInDevice() {
        const std::filesystem::path file = settings_.dataFolder / kDeviceAccountFile;
        Answer a;
        if (auto account = readDeviceAccount(file)) {
            a = ask({{"Op", server::shell::kOpLogin}, {"User", account->user}, {"Password", account->secret}});
            // Without any response the stored account may still be good. Going on would register a
            // new one and overwrite its file.
            if (!a.ok && !reachable_) return reportDevice(a);
        }
        if (!a.ok) {
            // No account yet, or the server no longer knows it (its data was removed): a new one.
            const std::string secret = randomHex(kSecretBytes);
            // The answer brings the user name. It is stored with the secret, so that the next
            // start takes the login branch above. If storing fails, the player is still signed in
            // for this run.
            a = ask({{"Op", server::shell::kOpDevice}, {"Secret", secret}});
            if (a.ok && !writeDeviceAccount(file, {a.user, secret}))
                engine::log::warn("the device account cannot be kept in {}", file.string());
        }
        reportDevice(a);
    }

    // A failure is reported as an empty login as well as a message, so the game hears an outcome
    // either way.
    void reportDevice(const Answer& a) {
        later([this, a] {
            if (a.ok) {
                platform_callbacks::onLoginSuccess(a.user, a.ticket, kDeviceChannel);
            } else {
                platform_callbacks::onLoginSuccess("", "", kNoChannel);
                settings_.showMessage(a.problem);
            }
        });
    }

    // Worker only.
    Answer ask(const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string query = "MsgId=1&Sid=&Uid=0";
        // Values are encoded so that a password such as "a&b" does not split into two fields.
        // Names go in as they are and must be plain.
        for (const auto& [name, value] : fields) query += "&" + name + "=" + wire::urlEncode(value);
        query += "&ActionID=" + std::to_string(server::shell::kAccountServiceCommand);
        // The signature is made over the finished query, so a new field has to be added above this
        // point.
        const std::string target = std::string(wire::kServicePath) + "?" + std::string(wire::kQueryParameter) + "=" +
                                   wire::signedParameter(query, settings_.keys.sign);
        httplib::Client client("http://" + settings_.serviceHost);
        client.set_connection_timeout(kConnectSeconds);
        client.set_read_timeout(kReadSeconds);
        const auto response = client.Get(target);
        // Tells only whether a response arrived, not whether the request was granted.
        // signInDevice() reads it straight after its call.
        reachable_ = static_cast<bool>(response);
        if (!response)
            return Answer{false, {}, {}, fmt::format(kTextUnreachable, httplib::to_string(response.error()))};
        // The body is decoded only for status 200; otherwise the status number takes the place of
        // the error text in the message.
        if (response->status != 200) return Answer{false, {}, {}, fmt::format(kTextUnreachable, response->status)};
        return readReply(response->body);
    }

    AccountServiceSettings settings_;
    bool reachable_ = true;  // worker only
    std::unique_ptr<PlatformWorker> worker_;
};

// A missing argument or one that is not a string becomes an empty string. A gameReg call with two
// arguments therefore compares its password with an empty confirmation.
std::string text(std::span<const Value> args, std::size_t i) {
    const auto* s = i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
    return s ? *s : std::string();
}

}  // namespace

// Each handler holds a share of the service, which lives as long as one of them does. The handlers
// return an empty value at once; results arrive later through the callbacks.
void installAccountService(engine::platform::Handlers& handlers, AccountServiceSettings settings) {
    auto service = std::make_shared<AccountService>(std::move(settings));
    handlers.on("gameReg", [service](std::span<const Value> a) {
        service->gameReg(text(a, 0), text(a, 1), text(a, 2));
        return Value();
    });
    handlers.on("gameLogin", [service](std::span<const Value> a) {
        service->gameLogin(text(a, 0), text(a, 1));
        return Value();
    });
    handlers.on("gameBinding", [service](std::span<const Value> a) {
        service->gameBinding(text(a, 0), text(a, 1), text(a, 2), text(a, 3));
        return Value();
    });
    handlers.on("logout", [service](std::span<const Value>) {
        service->logout();
        return Value();
    });
    handlers.on("login", [service](std::span<const Value>) {
        service->showLogin();
        return Value();
    });
}

}  // namespace desktop
