/*
 * Parses the built-in tab-separated sources into tables of text cells and looks the tables up by
 * name. The first call of table() does all the parsing: tableName() picks the table that a source
 * feeds, split() cuts lines and then cells, and unescape() decodes the cells of the rows. Later
 * calls only search the finished map. Cells stay text, so integer() and real() convert anew at
 * each read.
 */
#include "server/tables/GameTables.h"

#include <charconv>
#include <cstdlib>
#include <map>
#include <mutex>

namespace server::tables {

namespace {

// The cells are views into the line, whose text must outlive them. Empty cells count: "a,,b" gives
// three cells, and an empty line gives one.
std::vector<std::string_view> split(std::string_view line, char separator) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = line.find(separator, start);
        cells.push_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return cells;
        start = end + 1;
    }
}

std::string unescape(std::string_view cell) {
    std::string out;
    out.reserve(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size()) {
            const char next = cell[++i];
            // Both characters are consumed in one pass, so an escaped backslash followed by n
            // stays a backslash and an n.
            out.push_back(next == 'n' ? '\n' : next == 't' ? '\t' : next);
        } else {
            out.push_back(cell[i]);
        }
    }
    return out;
}

std::string tableName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(file.substr(0, file.rfind('.')));
}

}  // namespace

int Table::column(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& Table::text(std::size_t row, int column) const {
    static const std::string empty;
    // A row may be shorter than the header, so the width is checked per row.
    if (row >= rows_.size() || column < 0 || static_cast<std::size_t>(column) >= rows_[row].size()) return empty;
    return rows_[row][static_cast<std::size_t>(column)];
}

long long Table::integer(std::size_t row, int column) const {
    const std::string& cell = text(row, column);
    long long value = 0;
    // A cell that does not start with a number, or overflows, leaves the 0; "12x" gives 12.
    std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return value;
}

double Table::real(std::size_t row, int column) const { return std::strtod(text(row, column).c_str(), nullptr); }

const Table& table(std::string_view name) {
    static std::map<std::string, Table, std::less<>> tables;
    static std::once_flag parsed;
    std::call_once(parsed, [] {
        for (const SourceFile& file : sourceFiles()) {
            Table& t = tables[tableName(file.path)];
            bool header = true;
            for (std::string_view line : split(file.text, '\n')) {
                if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
                if (line.empty() || line.front() == '#') continue;
                const auto cells = split(line, '\t');
                if (header) {
                    header = false;
                    if (!t.columns_.empty()) continue;  // a second file of the table repeats the header
                    for (std::string_view cell : cells) t.columns_.emplace_back(cell.substr(0, cell.find(':')));
                    continue;
                }
                std::vector<std::string> row;
                row.reserve(cells.size());
                for (std::string_view cell : cells) row.push_back(unescape(cell));
                t.rows_.push_back(std::move(row));
            }
        }
    });
    static const Table none;
    // find() adds no entry for an unknown name, so lookups leave the shared map unchanged.
    const auto found = tables.find(name);
    return found == tables.end() ? none : found->second;
}

}  // namespace server::tables
