/*
 * Wraps SQLite so that failed calls come out as DatabaseError. Database owns the connection and
 * hands out Statements, which are bound, stepped and then read, and reset before they are bound
 * again. A Statement only borrows the connection, so it must be gone before its Database closes.
 */
#include "server/core/Database.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <utility>

namespace server {

namespace {
// sqlite3_errmsg tells of the latest call on the connection, so this has to come straight after
// the failing one.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw DatabaseError(fmt::format("{}: {}", what, db ? sqlite3_errmsg(db) : "no database"));
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
        fail(db, "prepare");
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)) {}

Statement& Statement::bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, double value) {
    if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's view may end before the
    // step.
    if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

Statement& Statement::bindNull(int index) {
    if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_, "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void Statement::run() {
    while (step()) {
    }
}

void Statement::reset() {
    sqlite3_reset(statement_);
    // A reset alone keeps the old values; cleared parameters count as NULL until they are bound
    // again.
    sqlite3_clear_bindings(statement_);
}

std::int64_t Statement::int64(int column) const { return sqlite3_column_int64(statement_, column); }
double Statement::real(int column) const { return sqlite3_column_double(statement_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }

std::string Statement::text(int column) const {
    const auto* bytes = sqlite3_column_text(statement_, column);
    // The size is asked for after the text, since fetching the text may convert the value and
    // change its length. NULL gives an empty string; isNull tells the two apart.
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)) : std::string();
}

Database::Database(const std::filesystem::path& path) {
    const std::string name = path.empty() ? ":memory:" : path.string();
    // SQLITE_OPEN_NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not
    // use it at the same time.
    if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw DatabaseError("open: " + why);
    }
    exec("PRAGMA foreign_keys = ON");
    if (!path.empty()) exec("PRAGMA journal_mode = WAL");
}

Database::~Database() { sqlite3_close(db_); }

void Database::exec(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string why = message ? message : "unknown error";
        sqlite3_free(message);
        throw DatabaseError("exec: " + why);
    }
}

std::int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }
int Database::changes() const { return sqlite3_changes(db_); }

std::optional<std::int64_t> Database::queryInt(std::string_view sql, std::string_view textParameter) {
    Statement statement = prepare(sql);
    // An empty text binds nothing, and a parameter in the query then counts as NULL. A NULL result
    // reads as 0; only a missing row gives nullopt.
    if (!textParameter.empty()) statement.bind(1, textParameter);
    if (!statement.step()) return std::nullopt;
    return statement.int64(0);
}

}  // namespace server
