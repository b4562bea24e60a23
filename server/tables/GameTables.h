#pragma once
// The game's tables (assets/tables), built into the server: the same rows as the package's database holds, read
// with the packager's rules (a header of "name:type" columns, "#" comments, tab-separated cells, "\n", "\t" and "\\"
// in text cells). Several files of one name add rows to one table.
#include <string>
#include <string_view>
#include <vector>

namespace server::tables {

struct SourceFile {
    const char* path;  // under assets/tables, e.g. "items/iteminfo.tsv"
    std::string_view text;
};
// Defined by the build.
const std::vector<SourceFile>& sourceFiles();

class Table {
public:
    // The index of the column of that name, -1 when there is none.
    int column(std::string_view name) const;
    std::size_t size() const { return rows_.size(); }
    // Cell reads: "" or 0 for a column that is not there.
    const std::string& text(std::size_t row, int column) const;
    long long integer(std::size_t row, int column) const;
    double real(std::size_t row, int column) const;

private:
    friend const Table& table(std::string_view name);
    std::vector<std::string> columns_;
    std::vector<std::vector<std::string>> rows_;
};

// The table of that name (empty when no file has it). Parsed once, on first use; thread-safe.
const Table& table(std::string_view name);

}  // namespace server::tables
