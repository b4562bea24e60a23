/*
 * Reads tab-separated files into typed tables and plans one SQLite database that holds them all.
 * planTables drives it: each file passes through readTableFile, which checks the header and every
 * cell, so that the later build can convert cells without testing them again. Rows of the text
 * tables are also copied into the catalogue at planning time. The database itself is made only
 * when the unit's build function runs; buildDatabase then fills an in-memory database from the
 * tables shared with that function. The unit's key is a hash over the names and contents of the
 * source files.
 */
#include "Tables.h"

#include <sqlite3.h>

#include <cctype>
#include <memory>
#include <sstream>

namespace pack {

namespace {

constexpr std::string_view kDatabasePath = "Nelvar955.db";
// Tables with these names also feed catalogue.texts, and must meet the extra column rules in
// planTables.
const std::set<std::string, std::less<>> kTextTables = {"string", "uitext"};

enum class Type { Int, Real, Text };

struct Column {
    std::string name;
    Type type = Type::Text;
    bool key = false;
};

struct Row {
    Place place;
    std::vector<std::string> cells;  // checked against the column types; texts unescaped
};

// Several files with the same stem add to one Table. headerText is the raw first header, which
// later files must match exactly, and keys maps each joined key to the row that first used it.
// Every stored row has as many cells as there are columns.
struct Table {
    std::string name;
    Place header;
    std::string headerText;
    std::vector<Column> columns;
    std::vector<Row> rows;
    std::map<std::string, Place> keys;
};

bool isIdentifier(std::string_view name) {
    // The cast matters: the cctype functions are undefined for negative char values, which bytes
    // above 127 may be.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    return true;
}

// Quoting lets a table or column bear the name of an SQL keyword, such as order, which
// isIdentifier accepts. An inner quote is doubled.
std::string quoteIdentifier(std::string_view identifier) {
    std::string out = "\"";
    for (char c : identifier) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Fills table.columns from a line such as "id:int:key", tab, "lang:text:key". Marking several
// columns makes a combined key. On false the columns may be half filled, and the caller drops the
// table.
bool parseHeader(const std::string& line, const Place& place, Table& table, Diagnostics& diag) {
    for (const std::string& cell : splitList(line, '\t')) {
        const std::vector<std::string> parts = splitList(cell, ':');
        Column column;
        if (parts.size() < 2 || parts.size() > 3 || !isIdentifier(parts[0]) ||
            (parts.size() == 3 && parts[2] != "key")) {
            diag.error(place, "a column is written name:type or name:type:key, not \"{}\"", cell);
            return false;
        }
        column.name = parts[0];
        if (parts[1] == "int")
            column.type = Type::Int;
        else if (parts[1] == "real")
            column.type = Type::Real;
        else if (parts[1] == "text")
            column.type = Type::Text;
        else {
            diag.error(place, "unknown column type \"{}\" (int, real or text)", parts[1]);
            return false;
        }
        column.key = parts.size() == 3;
        for (const Column& other : table.columns)
            if (other.name == column.name) {
                diag.error(place, "the column {} is named twice", column.name);
                return false;
            }
        table.columns.push_back(column);
    }
    bool anyKey = false;
    for (const Column& column : table.columns) anyKey = anyKey || column.key;
    // front() exists because the caller passes a non-empty line, for which splitList gives at
    // least one cell.
    if (!anyKey) table.columns.front().key = true;  // by default the first column is the key
    return true;
}

// "\n", "\t" and "\\" in a text cell.
bool unescape(std::string& cell) {
    // The result is built aside and replaces the cell only on success, so a refused cell stays as
    // written.
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\') {
            out += cell[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash at the very end has none and
        // is refused.
        if (++i == cell.size()) return false;
        switch (cell[i]) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case '\\':
                out += '\\';
                break;
            default:
                return false;
        }
    }
    cell = std::move(out);
    return true;
}

// Only Text cells are changed, by unescaping. Int and Real cells are parsed as a test and kept as
// text, to be parsed again when they are bound. An empty cell passes as Text but not as a number.
bool checkCell(std::string& cell, const Column& column, const Place& place, Diagnostics& diag) {
    switch (column.type) {
        case Type::Int: {
            long long value = 0;
            if (parseInteger(cell, value)) return true;
            diag.error(place, "{} must be a whole number, not \"{}\"", column.name, cell);
            return false;
        }
        case Type::Real: {
            double value = 0;
            if (parseNumber(cell, value)) return true;
            diag.error(place, "{} must be a number, not \"{}\"", column.name, cell);
            return false;
        }
        case Type::Text:
            if (unescape(cell)) return true;
            diag.error(place, "{}: a backslash starts \\n, \\t or \\\\ only", column.name);
            return false;
    }
    return false;
}

void readTableFile(const SourceFile& file, std::map<std::string, Table>& tables, Diagnostics& diag) {
    // Only the stem counts, not the folder: tables/a/item.tsv and tables/b/item.tsv both fill the
    // table item.
    const std::string name = fs::path(file.rel).stem().string();
    if (!isIdentifier(name)) {
        diag.error({file.display, 0}, "\"{}\" cannot name a table", name);
        return;
    }
    std::istringstream in(file.text);
    std::string line;
    int number = 0;
    Table* table = nullptr;
    while (std::getline(in, line)) {
        ++number;
        // getline leaves the '\r' of a Windows line ending, which would otherwise become part of
        // the last cell or column type.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A '#' makes a comment only as the first character of the line; further on it is ordinary
        // cell text.
        if (line.empty() || line[0] == '#') continue;
        const Place place{file.display, number};
        // The first line that is neither empty nor a comment is the header, and each file must
        // have its own, even when the table already exists.
        if (!table) {
            Table parsed;
            parsed.name = name;
            parsed.header = place;
            parsed.headerText = line;
            if (!parseHeader(line, place, parsed, diag)) return;
            // emplace leaves an existing table untouched, so rows from earlier files stay and only
            // the header is compared.
            auto [it, added] = tables.emplace(name, std::move(parsed));
            if (!added && it->second.headerText != line) {
                diag.error(place, "the columns differ from those of {}", it->second.header.str());
                return;
            }
            table = &it->second;
            continue;
        }
        Row row{place, splitList(line, '\t')};
        if (row.cells.size() != table->columns.size()) {
            diag.error(place, "{} cells where the table {} has {} columns", row.cells.size(), name,
                       table->columns.size());
            continue;
        }
        bool ok = true;
        std::string key;
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            // checkCell stands before "&& ok" so that it runs for every cell, and one pass reports
            // all the bad cells of a row.
            ok = checkCell(row.cells[i], table->columns[i], place, diag) && ok;
            // The key is built from the checked cells, each followed by a tab: the key columns 7
            // and fr give "7\tfr\t".
            if (table->columns[i].key) key += row.cells[i] + '\t';
        }
        if (!ok) continue;
        // keys belongs to the table, not the file, so a duplicate is also found when the first row
        // came from another file.
        auto [it, added] = table->keys.emplace(key, place);
        if (!added) {
            // Drops the trailing tab for the message only; the map holds its own copy.
            key.pop_back();
            diag.error(place, "duplicate key {} in table {} (first at {})", key, name, it->second.str());
            continue;
        }
        table->rows.push_back(std::move(row));
    }
    // Reached without a table when the file has no line besides empty ones and comments.
    if (!table) diag.error({file.display, 1}, "the first line must name the columns");
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Copies the message at once, because SQLite owns that text and may overwrite it on the next call.
std::string sqliteError(sqlite3* db) { return sqlite3_errmsg(db); }

bool exec(sqlite3* db, const std::string& sql, std::string& error) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    error = sqliteError(db);
    return false;
}

// Creates one table and inserts its rows through a single prepared statement. Columns id and name
// give CREATE TABLE "item" ("id" INTEGER, "name" TEXT, PRIMARY KEY ("id")) and INSERT INTO "item"
// VALUES (?1, ?2). parseHeader ensures at least one key column, so the key list is never empty.
bool fillTable(sqlite3* db, const Table& table, std::string& error) {
    std::string create = "CREATE TABLE " + quoteIdentifier(table.name) + " (";
    std::string insert = "INSERT INTO " + quoteIdentifier(table.name) + " VALUES (";
    std::string keys;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const Column& column = table.columns[i];
        const char* type = column.type == Type::Int ? "INTEGER" : column.type == Type::Real ? "REAL" : "TEXT";
        create += fmt::format("{}{} {}", i ? ", " : "", quoteIdentifier(column.name), type);
        insert += fmt::format("{}?{}", i ? ", " : "", i + 1);
        if (column.key) keys += (keys.empty() ? "" : ", ") + quoteIdentifier(column.name);
    }
    // The key is unique in the sources; as a primary key it also makes the lookups by id fast.
    create += ", PRIMARY KEY (" + keys + "))";
    insert += ")";
    if (!exec(db, create, error)) return false;

    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, insert.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        error = sqliteError(db);
        return false;
    }
    // Finalizes the statement on every return, before the caller closes the database;
    // sqlite3_close refuses while a statement is still open.
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw);
    for (const Row& row : table.rows) {
        // A statement that has been stepped must be reset before it takes new bindings. Old
        // bindings survive a reset, but the loop below replaces each of them.
        sqlite3_reset(raw);
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            // SQLite counts parameters from 1, the cells count from 0.
            const int index = static_cast<int>(i) + 1;
            const std::string& cell = row.cells[i];
            switch (table.columns[i].type) {
                case Type::Int: {
                    long long value = 0;
                    // The result is not tested because checkCell has already accepted this cell
                    // with the same function.
                    parseInteger(cell, value);
                    sqlite3_bind_int64(raw, index, value);
                    break;
                }
                case Type::Real: {
                    double value = 0;
                    parseNumber(cell, value);
                    sqlite3_bind_double(raw, index, value);
                    break;
                }
                case Type::Text:
                    // SQLITE_TRANSIENT makes SQLite take its own copy of the text.
                    sqlite3_bind_text(raw, index, cell.data(), static_cast<int>(cell.size()), SQLITE_TRANSIENT);
                    break;
            }
        }
        // An INSERT returns no rows, so success is SQLITE_DONE. The error carries the place of the
        // source row, so a refused insert can be traced to its line.
        if (sqlite3_step(raw) != SQLITE_DONE) {
            error = fmt::format("{}: {}", row.place.str(), sqliteError(db));
            return false;
        }
    }
    return true;
}

// Builds the database in memory and hands back the bytes of its file.
bool buildDatabase(const std::map<std::string, Table>& tables, std::string& bytes, std::string& error) {
    sqlite3* raw = nullptr;
    if (sqlite3_open(":memory:", &raw) != SQLITE_OK) {
        // A failed open usually still hands back a handle, which holds the message and has to be
        // closed; closing null does nothing.
        error = raw ? sqliteError(raw) : "out of memory";
        sqlite3_close(raw);
        return false;
    }
    std::unique_ptr<sqlite3, DatabaseCloser> db(raw);
    // Writing the header's user version gives even a database without tables its first page.
    if (!exec(raw, "PRAGMA user_version = 1", error) || !exec(raw, "BEGIN", error)) return false;
    // The map is sorted by name, so tables are created in an order that does not depend on the
    // files. On failure, closing the connection discards the open transaction.
    for (const auto& [name, table] : tables)
        if (!fillTable(raw, table, error)) return false;
    if (!exec(raw, "COMMIT", error)) return false;
    sqlite3_int64 size = 0;
    // Runs after COMMIT, so the image holds the finished rows. With flags 0 SQLite allocates the
    // buffer and the caller must release it with sqlite3_free, hence the copy into bytes first.
    unsigned char* data = sqlite3_serialize(raw, "main", &size, 0);
    if (!data) {
        error = "cannot serialise the database";
        return false;
    }
    bytes.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    sqlite3_free(data);
    return true;
}

}  // namespace

void planTables(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    // Shared ownership, because the build function below uses the tables after this function has
    // returned.
    auto tables = std::make_shared<std::map<std::string, Table>>();
    Hasher hash;
    std::vector<SourceFile> files = readSources(assets, "texts", ".tsv", diag);
    for (SourceFile& file : readSources(assets, "tables", ".tsv", diag)) files.push_back(std::move(file));
    for (const SourceFile& file : files) {
        // Both name and content count, so renaming a source changes the key too. The order matters
        // to the hash; it is fixed by the sorting in readSources and by taking texts before
        // tables.
        hash.add(file.rel).add(file.text);
        readTableFile(file, *tables, diag);
    }
    for (const auto& [name, table] : *tables) {
        if (!kTextTables.count(name)) continue;
        // Finds the column by name, wherever it stands; columns.size() means that there is none.
        const std::size_t context = [&columns = table.columns] {
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (columns[i].name == "context") return i;
            return columns.size();
        }();
        if (table.columns[0].type != Type::Int || context == table.columns.size()) {
            diag.error(table.header, "a text table has the columns id:int and context:text");
            continue;
        }
        for (const Row& row : table.rows) {
            long long id = 0;
            // Cannot fail: column 0 was just found to be Int, and its cells passed checkCell.
            parseInteger(row.cells[0], id);
            catalogue.texts[name][id] = row.cells[context];
        }
    }

    const Place place{(assets / "tables").string(), 0};
    // When the catalogue refuses the path, no unit is added and so no database is planned.
    if (!catalogue.addFile(std::string(kDatabasePath), place, diag)) return;
    Unit unit;
    unit.kind = "database";
    unit.place = place;
    unit.paths = {std::string(kDatabasePath)};
    unit.key = hash.value();
    // Capturing the shared_ptr by value keeps the tables alive as long as the function exists.
    // Errors go to the diagnostics passed to the build, not to those of the planning.
    unit.build = [tables](Diagnostics& buildDiag) {
        std::vector<Output> out(1);
        out[0].path = std::string(kDatabasePath);
        std::string error;
        if (!buildDatabase(*tables, out[0].bytes, error)) buildDiag.error({std::string(kDatabasePath), 0}, "{}", error);
        return out;
    };
    package.add(std::move(unit));
}

}  // namespace pack
