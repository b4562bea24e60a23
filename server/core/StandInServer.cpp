#include "server/core/StandInServer.h"

#include "Classes/net/Wire.h"
#include "server/core/Database.h"
#include "server/core/Log.h"
#include "server/core/Reply.h"
#include "server/core/Secrets.h"
#include "server/core/Sessions.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <exception>

namespace server {

namespace {

constexpr const char* kLoopback = "127.0.0.1";
constexpr const char* kDatabaseName = "server.db";
constexpr const char* kReplyType = "application/octet-stream";
constexpr const char* kPageType = "text/plain";
constexpr int kHttpOk = 200;
constexpr int kHttpNotFound = 404;
constexpr int kHttpUnavailable = 503;
constexpr std::size_t kHttpWorkers = 16;  // enough for a screen's worth of requests at once
constexpr auto kStartWait = std::chrono::seconds(5);
constexpr int kLengthPrefixBytes = 4;
constexpr auto kLongestReorder = std::chrono::milliseconds(500);  // a reordered reply with no delay of its own

// A failed rollback leaves nothing to undo (SQLite has ended the transaction itself).
void rollback(Database& db) noexcept {
    try {
        db.exec("ROLLBACK");
    } catch (...) {
    }
}

void garble(std::string& body, std::size_t from, std::mt19937_64& random) {
    for (std::size_t i = from; i < body.size(); ++i)
        if (random() % 3 == 0) body[i] = static_cast<char>(random());
}

void garble(std::string& body, std::size_t from, std::mt19937_64& shared, std::uint64_t seed) {
    if (seed == 0) return garble(body, from, shared);
    std::mt19937_64 own(seed);
    garble(body, from, own);
}

std::uint32_t readInt(const std::string& body, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < kLengthPrefixBytes; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(body[at + i])) << (8 * i);
    return value;
}

// Where a finished reply's payload begins: after the length prefix, Result, RmId, the error text, ActionId and St.
std::size_t payloadStart(const std::string& body) {
    std::size_t at = 3 * kLengthPrefixBytes;
    const auto skipText = [&] {
        if (at + kLengthPrefixBytes > body.size()) return false;
        at += kLengthPrefixBytes + readInt(body, at);
        return at <= body.size();
    };
    if (!skipText()) return body.size();
    at += kLengthPrefixBytes;
    return skipText() ? at : body.size();
}

void cutPayload(std::string& body) {
    const std::size_t start = payloadStart(body);
    body.resize(start + (body.size() - start) / 2);
    if (body.size() < kLengthPrefixBytes) return;
    const auto size = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < kLengthPrefixBytes; ++i) body[i] = static_cast<char>(size >> (8 * i));
}

}  // namespace

#if defined(__SANITIZE_THREAD__)
// The HTTP library is a prebuilt shared object: the thread sanitizer cannot see its atomics and reports races between
// its own pool workers. Our code around it stays checked.
extern "C" const char* __tsan_default_suppressions() { return "race:libcpp-httplib.so\n"; }
#endif

StandInServer::StandInServer(ServerOptions options) : options_(std::move(options)), random_(options_.seed) {
    if (options_.clock) clock_.set(*options_.clock);
    schema_.emplace_back(Sessions::kSchema);
    if (options_.withAreas) {
        ServerSetup setup{commands_, schema_};
        registerAreas(setup);
    }
}

StandInServer::~StandInServer() { stop(); }

bool StandInServer::start() {
    if (running()) return true;
    try {
        if (options_.keys) {
            keys_ = *options_.keys;
            if (!net::valid(keys_)) {
                lastError_ = "the keys given are malformed";
                return false;
            }
        } else if (auto keys = loadOrCreateKeys(options_.dataDir, lastError_)) {
            keys_ = std::move(*keys);
        } else {
            return false;
        }
        std::filesystem::path file;
        if (!options_.dataDir.empty()) {
            std::filesystem::create_directories(options_.dataDir);
            file = options_.dataDir / kDatabaseName;
            // It holds password hashes: owner-only, and SQLite gives its journal files the same mode.
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
            if (fd >= 0) ::close(fd);
        }
        db_ = std::make_unique<Database>(file);
        for (const auto& sql : schema_) db_->exec(sql);
        sessions_ = std::make_unique<Sessions>(*db_, clock_);
    } catch (const std::exception& e) {
        lastError_ = e.what();
        db_.reset();
        return false;
    }

    {
        std::lock_guard guard(stopMutex_);
        stopping_ = false;
    }
    http_ = std::make_unique<httplib::Server>();
    // The library takes ownership of the pool it is given.
    http_->new_task_queue = [] { return new httplib::ThreadPool(kHttpWorkers); };
    http_->Get(std::string(wire::kServicePath), [this](const httplib::Request& request, httplib::Response& response) {
        Answer a = answer(request.target);
        response.status = a.status;
        response.set_content(a.body, a.contentType);
    });
    // Whatever goes wrong, the client gets a reply with a header: an empty body would make it log in again.
    http_->set_exception_handler([](const httplib::Request&, httplib::Response& response, const std::exception_ptr&) {
        Reply reply;
        reply.fail(kResultServerError, kTextServerError);
        response.status = kHttpOk;
        response.set_content(reply.finish(0), kReplyType);
    });
    http_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == kHttpNotFound) response.set_content("Not found", kPageType);
    });

    // Started again after a stop, it listens where it listened, so that its clients find it.
    const int wanted = options_.port > 0 ? options_.port : port_;
    port_ = wanted > 0 ? (http_->bind_to_port(kLoopback, wanted) ? wanted : -1) : http_->bind_to_any_port(kLoopback);
    if (port_ <= 0) {
        lastError_ = "the port cannot be opened on the loopback interface";
        http_.reset();
        port_ = 0;
        return false;
    }
    thread_ = std::thread([this] { http_->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + kStartWait;
    while (!http_->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log::line("listening on {}:{}", kLoopback, port_);
    return true;
}

void StandInServer::stop() {
    {
        std::lock_guard guard(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (http_) http_->stop();
    if (thread_.joinable()) thread_.join();
    http_.reset();  // waits for the pool's workers
    std::lock_guard guard(requestMutex_);
    sessions_.reset();
    db_.reset();
}

bool StandInServer::waitOrStop(std::chrono::milliseconds delay) {
    std::unique_lock lock(stopMutex_);
    const std::uint64_t generation = releases_;
    stopSignal_.wait_for(lock, delay, [&] { return stopping_ || releases_ != generation; });
    return !stopping_;
}

void StandInServer::releaseHeld() {
    {
        std::lock_guard guard(stopMutex_);
        ++releases_;
    }
    stopSignal_.notify_all();
}

void StandInServer::transact(const std::function<void(Database&)>& work) {
    std::lock_guard guard(requestMutex_);
    if (!db_) return;
    db_->exec("BEGIN IMMEDIATE");
    try {
        work(*db_);
        db_->exec("COMMIT");
    } catch (...) {
        rollback(*db_);
        throw;
    }
}

bool StandInServer::waitToBeOvertaken(std::uint64_t arrival, std::chrono::milliseconds longest) {
    std::unique_lock lock(stopMutex_);
    stopSignal_.wait_for(lock, longest, [&] { return stopping_ || newestAnswered_ > arrival; });
    return !stopping_;
}

StandInServer::Answer StandInServer::answer(std::string_view target) {
    std::uint64_t arrival = 0;
    {
        std::lock_guard guard(stopMutex_);
        arrival = ++arrived_;
    }
    Answer answered = answerOne(target, arrival);
    {
        std::lock_guard guard(stopMutex_);
        newestAnswered_ = std::max(newestAnswered_, arrival);
    }
    stopSignal_.notify_all();
    return answered;
}

StandInServer::Answer StandInServer::answerOne(std::string_view target, std::uint64_t arrival) {
    ParseProblem problem = ParseProblem::None;
    const Request request = Request::parse(target, keys_.sign, problem);
    const int command = request.command();

    std::optional<Fault> fault;
    if (problem == ParseProblem::None) fault = faults_.take(command);
    if (fault && fault->kind == Fault::Kind::Reorder) {
        if (!waitToBeOvertaken(arrival, fault->delay.count() > 0 ? fault->delay : kLongestReorder))
            return {kHttpUnavailable, "Shutting down", kPageType};
    } else if (fault && fault->delay.count() > 0 && !waitOrStop(fault->delay)) {
        return {kHttpUnavailable, "Shutting down", kPageType};
    }
    if (fault && fault->kind == Fault::Kind::Refuse) return {kHttpUnavailable, "Service unavailable", kPageType};
    if (fault && fault->kind == Fault::Kind::Result) {
        Reply reply;
        reply.fail(fault->result, fault->text);
        logRequest(request, command, fault->result);
        return {kHttpOk, reply.finish(command), kReplyType};
    }

    std::string body;
    if (problem == ParseProblem::Malformed) {
        Reply reply;
        reply.fail(kResultBadRequest, kTextBadRequest);
        body = reply.finish(0);
        log::line("a malformed request was refused");
    } else if (problem == ParseProblem::BadSignature) {
        Reply reply;
        reply.fail(kResultBadSignature, kTextBadSignature);
        body = reply.finish(0);
        log::line("a request with a wrong signature was refused");
    } else {
        body = process(request, command);
    }

    if (fault) {
        std::lock_guard guard(requestMutex_);
        switch (fault->kind) {
            case Fault::Kind::Cut:
                body.resize(body.size() / 2);
                break;
            case Fault::Kind::Garble:
                garble(body, kLengthPrefixBytes, random_, fault->seed);
                break;
            case Fault::Kind::GarbleBody:
                garble(body, payloadStart(body), random_, fault->seed);
                break;
            case Fault::Kind::CutBody:
                cutPayload(body);
                break;
            case Fault::Kind::Empty:
                body.clear();
                break;
            default:
                break;
        }
    }
    return {kHttpOk, std::move(body), kReplyType};
}

std::string StandInServer::process(const Request& request, int command) {
    Reply reply;
    std::lock_guard guard(requestMutex_);
    if (!db_) {
        reply.fail(kResultServerError, kTextServerError);
        return reply.finish(command);
    }
    const CommandTable::Entry* entry = commands_.find(command);
    if (!entry) {
        reply.fail(kResultUnknownCommand, kTextUnknownCommand);
        log::line("command {} is not known", command);
        logRequest(request, command, reply.result());
        return reply.finish(command);
    }

    try {
        db_->exec("BEGIN IMMEDIATE");
        std::int64_t userId = 0;
        if (entry->access == Access::Session) {
            const auto live = sessions_->check(request.sessionId(), request.userId());
            if (!live) {
                db_->exec("COMMIT");  // an expired session has been forgotten
                reply.fail(wire::kResultLoginExpired, kTextLoginExpired);
                logRequest(request, command, reply.result());
                return reply.finish(command);
            }
            userId = *live;
        }
        Context context{request, reply, *db_, *sessions_, clock_, random_, keys_, userId};
        entry->handler(context);
        db_->exec("COMMIT");
    } catch (const CommandError& error) {
        rollback(*db_);
        reply.fail(error.result, error.text);
    } catch (const std::exception& error) {
        rollback(*db_);
        log::line("command {} failed: {}", command, error.what());
        reply.fail(kResultServerError, kTextServerError);
    }
    logRequest(request, command, reply.result());
    return reply.finish(command);
}

void StandInServer::logRequest(const Request& request, int command, int result) {
    std::lock_guard guard(logMutex_);
    log_.push_back({++logged_, command, request.userId(), request.sessionId(), request.fields(), result});
    if (log_.size() > kRequestLogSize) log_.pop_front();
}

std::vector<StandInServer::LoggedRequest> StandInServer::requestsAfter(std::uint64_t serial) const {
    std::lock_guard guard(logMutex_);
    std::vector<LoggedRequest> after;
    for (const LoggedRequest& logged : log_)
        if (logged.serial > serial) after.push_back(logged);
    return after;
}

}  // namespace server
