/*
 * Runs the game's read-only queries through SQLite, one prepared statement at a time. The manager
 * owns the connection and the statement; its command and its table only borrow the statement
 * pointer, and a null pointer there turns binds into no-ops and reads into empty values. A query
 * goes from begin_operation through binds, create_table and retrieve_row to destroy_table and
 * end_operation, and a use count finalizes the statement when the last holder lets go.
 */
#include "foundation/Database.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <string_view>
#include <thread>
#include <vector>

namespace {

// Caps the prepare retries in begin_operation, which yield the thread in between, so that a
// lasting lock cannot hold the caller for good.
constexpr int kPrepareAttempts = 1000;

// A path handed to ATTACH as a read-only URI, so that it can neither create a file nor be read as SQL.
std::string readOnlyUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c <= ' ' || c >= 0x7f) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0x0f];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?mode=ro";
}

// Table names cannot be bound as parameters, so they are quoted into the SQL with inner quotes
// doubled: a"b becomes "a""b".
std::string quotedIdentifier(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Every row's first column as text.
std::vector<std::string> firstColumn(sqlite3* db, const char* sql) {
    std::vector<std::string> values;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return values;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (text) values.emplace_back(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return values;
}

// The tables of `file`, rows and all, in a new in-memory database; null on failure.
sqlite3* memoryCopy(sqlite3* file, const std::string& path) {
    sqlite3* memory = nullptr;
    // SQLITE_OPEN_URI lets the ATTACH below read its "file:" name as a URI. A failed open can
    // still leave a handle, hence the close.
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(memory);
        return nullptr;
    }
    execute(file, "BEGIN");
    // The underscore is escaped because LIKE takes a bare one as any character. SQLite's own
    // tables cannot be created by hand and automatic indexes have no SQL text, so both are left
    // out.
    for (const std::string& sql : firstColumn(
             file, "SELECT sql FROM sqlite_master WHERE sql NOT NULL AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")) {
        if (!execute(memory, sql.c_str())) break;
    }
    execute(file, "COMMIT");

    sqlite3_stmt* attach = nullptr;
    bool attached = sqlite3_prepare_v2(memory, "ATTACH DATABASE ?1 AS origin", -1, &attach, nullptr) == SQLITE_OK;
    if (attached) {
        std::string uri = readOnlyUri(path);
        sqlite3_bind_text(attach, 1, uri.c_str(), static_cast<int>(uri.size()), SQLITE_TRANSIENT);
        attached = sqlite3_step(attach) == SQLITE_DONE;
    }
    sqlite3_finalize(attach);
    if (!attached) {
        engine::log::warn("database: cannot copy {} into memory: {}", path, sqlite3_errmsg(memory));
        sqlite3_close(memory);
        return nullptr;
    }
    // One transaction around the inserts spares a commit for each table. It ends before DETACH,
    // which fails on a database that a transaction still uses.
    execute(memory, "BEGIN");
    for (const std::string& name : firstColumn(
             memory,
             "SELECT name FROM origin.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")) {
        const std::string table = quotedIdentifier(name);
        std::string copy = "INSERT INTO main.";
        copy += table;
        copy += " SELECT * FROM origin.";
        copy += table;
        execute(memory, copy.c_str());
    }
    execute(memory, "COMMIT");
    execute(memory, "DETACH DATABASE origin");
    return memory;
}

}  // namespace

// c_sql_command

int c_sql_command::get_index(const std::string& name) const {
    // An unknown name gives 0, which is no valid index, so the bind that follows fails and changes
    // nothing.
    return statement_ ? sqlite3_bind_parameter_index(statement_, name.c_str()) : 0;
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go before the query
// runs.
void c_sql_command::set_text(int index, const std::string& text) {
    // Up to the first zero byte, as the text is meant.
    if (statement_) sqlite3_bind_text(statement_, index, text.c_str(), -1, SQLITE_TRANSIENT);
}
void c_sql_command::set_text(const std::string& name, const std::string& text) { set_text(get_index(name), text); }

void c_sql_command::set_boolean(int index, bool value) { set_integer32(index, value ? 1 : 0); }
void c_sql_command::set_boolean(const std::string& name, bool value) { set_boolean(get_index(name), value); }

void c_sql_command::set_integer32(int index, int value) {
    if (statement_) sqlite3_bind_int(statement_, index, value);
}
void c_sql_command::set_integer32(const std::string& name, int value) { set_integer32(get_index(name), value); }

void c_sql_command::set_integer64(int index, long long value) {
    if (statement_) sqlite3_bind_int64(statement_, index, value);
}
void c_sql_command::set_integer64(const std::string& name, long long value) { set_integer64(get_index(name), value); }

void c_sql_command::set_double(int index, double value) {
    if (statement_) sqlite3_bind_double(statement_, index, value);
}
void c_sql_command::set_double(const std::string& name, double value) { set_double(get_index(name), value); }

// c_sql_table

bool c_sql_table::retrieve_row() {
    if (ended_ || !statement_) return false;
    switch (sqlite3_step(statement_)) {
        case SQLITE_ROW:
            return true;
        case SQLITE_BUSY:
            return false;
        // Remembered because another sqlite3_step after the end would start the query over.
        case SQLITE_DONE:
            ended_ = true;
            return false;
        default:
            ended_ = true;
            engine::log::warn("database: a query stopped: {}", sqlite3_errmsg(sqlite3_db_handle(statement_)));
            sqlite3_reset(statement_);
            return false;
    }
}

int c_sql_table::get_column_count() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

std::string c_sql_table::get_column_name(int column) const {
    if (!statement_ || column < 0 || column >= get_column_count()) return {};
    const char* name = sqlite3_column_name(statement_, column);
    return name ? name : "";
}

int c_sql_table::get_index(const std::string& column) const {
    for (int i = 0, count = get_column_count(); i < count; ++i) {
        const char* name = sqlite3_column_name(statement_, i);
        if (name && column == name) return i;
    }
    return -1;
}

// sqlite3_data_count is 0 unless a row is current, while the column count is known from the
// prepare on. The getters therefore also give empty values before the first row and after the
// last.
bool c_sql_table::hasColumn(int column) const {
    return statement_ && column >= 0 && column < sqlite3_data_count(statement_);
}

std::string c_sql_table::get_text(int column) const {
    if (!hasColumn(column)) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement_, column))) : std::string();
}

// Goes through 64 bits: 4294967296 would be cut to 0 by a 32-bit read and come out false.
bool c_sql_table::get_boolean(int column) const { return get_integer64(column) != 0; }

int c_sql_table::get_integer32(int column) const {
    return hasColumn(column) ? sqlite3_column_int(statement_, column) : 0;
}

long long c_sql_table::get_integer64(int column) const {
    return hasColumn(column) ? sqlite3_column_int64(statement_, column) : 0;
}

double c_sql_table::get_double(int column) const {
    return hasColumn(column) ? sqlite3_column_double(statement_, column) : 0.0;
}

// c_db_manager

c_db_manager& c_db_manager::getSingleton() {
    static c_db_manager manager;
    return manager;
}

c_db_manager::~c_db_manager() { release(); }

bool c_db_manager::create_a_connection(const std::string& path, const char* key, bool copyIntoMemory) {
    if (key && *key) {
        engine::log::warn("database: {} is plain SQLite and takes no key", path);
        return false;
    }
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(path.c_str(), &file, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        engine::log::warn("database: cannot open {}: {}", path, file ? sqlite3_errmsg(file) : "out of memory");
        sqlite3_close(file);
        return false;
    }
    sqlite3* connection = file;
    if (copyIntoMemory) {
        connection = memoryCopy(file, path);
        sqlite3_close(file);
        if (!connection) return false;
    }
    // Runs only once the new connection stands, which is how a failure above keeps the old one. It
    // also ends a query still open on the old connection.
    release();
    db_ = connection;
    return true;
}

void c_db_manager::destroy_a_connection(const std::string& /*name*/) { release(); }

// The statement goes first, since sqlite3_close refuses a connection that still has one. Closing
// null does nothing, so this also works with no connection open.
void c_db_manager::release() {
    finalizeStatement();
    sqlite3_close(db_);
    db_ = nullptr;
}

// Clears the borrowed pointers too, so that a command or table kept from an ended query does not
// reach the freed statement.
void c_db_manager::finalizeStatement() {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    useCount_ = 0;
    command_.statement_ = nullptr;
    table_.statement_ = nullptr;
    table_.ended_ = false;
}

// Only the first statement of `sql` is prepared, as the tail pointer is null. A failure leaves the
// count at 0 and the command without a statement, which later calls treat as a query with no rows.
c_sql_command* c_db_manager::begin_operation(const std::string& sql) {
    VODRA_ASSERT(useCount_ == 0, "a query began before the last one ended");
    finalizeStatement();
    if (!db_) return &command_;

    std::string text = sql;
    if (text.empty() || text.back() != ';') text += ';';
    int result = SQLITE_BUSY;
    for (int attempt = 0; attempt < kPrepareAttempts && result == SQLITE_BUSY; ++attempt) {
        if (attempt > 0) std::this_thread::yield();
        result = sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &statement_, nullptr);
    }
    if (result != SQLITE_OK) {
        engine::log::warn("database: cannot run \"{}\": {}", text, sqlite3_errmsg(db_));
        finalizeStatement();
        return &command_;
    }
    useCount_ = 1;
    command_.statement_ = statement_;
    return &command_;
}

c_sql_table* c_db_manager::create_table() {
    // One statement has one table; asking twice gives the same one.
    if (statement_ && table_.statement_ != statement_) {
        // The count runs 1 after begin_operation, 2 here, 1 after destroy_table and 0 after
        // end_operation, which then finalizes.
        ++useCount_;
        table_.statement_ = statement_;
        table_.ended_ = false;
    }
    return &table_;
}

void c_db_manager::destroy_table(c_sql_table* table) {
    VODRA_ASSERT(table == &table_, "a table that this database did not make");
    // Counts down only while the table holds the statement, so a second call, or one after a
    // failed query, changes nothing.
    if (table_.statement_ && --useCount_ == 0) finalizeStatement();
    table_.statement_ = nullptr;
}

void c_db_manager::end_operation(c_sql_command* command) {
    VODRA_ASSERT(command == &command_, "a command that this database did not make");
    if (command_.statement_ && --useCount_ == 0) finalizeStatement();
    command_.statement_ = nullptr;
}
