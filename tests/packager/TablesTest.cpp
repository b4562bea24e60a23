// Texts and tables become the game-data database.
#include "PackFixture.h"
#include "support/Package.h"

#include <sqlite3.h>

#include <cstdlib>
#include <map>
#include <vector>

namespace packtest {
namespace {

// Owns one SQLite connection for its lifetime. Copying is deleted because two owners would close
// the same handle twice.
struct Database {
    sqlite3* handle = nullptr;
    // Read-only mode also means that a missing database is not created by the act of looking for
    // it.
    explicit Database(const fs::path& path) { sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr); }
    ~Database() { sqlite3_close(handle); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Rows of a query, each as its columns' texts.
    std::vector<std::vector<std::string>> rows(const std::string& sql) const {
        std::vector<std::vector<std::string>> out;
        sqlite3_stmt* statement = nullptr;
        // A query that does not compile, for instance on a missing table, gives no rows, so a
        // comparison with expected rows fails instead of the test stopping.
        if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return out;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto& row = out.emplace_back();
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* text = sqlite3_column_text(statement, i);
                // SQLite hands back a null pointer for a NULL value, and a string cannot be built
                // from that. A stored text "NULL" would look the same in the result.
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
            }
        }
        // The statement has to be finalized before the destructor runs, as sqlite3_close refuses
        // to close a connection that still has one open.
        sqlite3_finalize(statement);
        return out;
    }

    std::vector<std::string> columns(const std::string& table) const {
        std::vector<std::string> out;
        // Column 1 of table_info is the column's name, and rows come in table order. An unknown
        // table gives an empty list.
        for (const auto& row : rows("PRAGMA table_info(\"" + table + "\")")) out.push_back(row[1]);
        return out;
    }
};

class PackTables : public PackFixture {};

TEST_F(PackTables, RowsOfSeveralFilesReadBackWithTheirTypes) {
    // A header cell is name:type, with :key on the columns that form the key. Here pos and type do
    // so together, which is why two rows may share pos 1.
    const std::string header = "pos:int:key\ttype:int:key\tname:text\tdefaultv1:real\n";
    // The file holds a backslash and an n, not a line break; the packager turns the pair into a
    // real newline, as the query below shows.
    write("tables/items/fuwen.tsv", header + "1\t1\tFlame\\nEdge\t2.5\n1\t2\tFrost\t-0.25\n");
    // The table is named after the file, not its folder, so this row joins the two from items and
    // the count becomes 3.
    write("tables/shop/fuwen.tsv", header + "# a second file adds to the same table\n2\t1\tStone\t10\n");
    const PackRun run = pack();
    ASSERT_EQ(run.code, 0) << run.err;
    const Database db(out() / "Nelvar955.db");
    EXPECT_EQ(db.columns("fuwen"), (std::vector<std::string>{"pos", "type", "name", "defaultv1"}));
    // Values arrive here as text, so typeof is what proves that the numbers were stored as integer
    // and real.
    EXPECT_EQ(db.rows("SELECT name, typeof(pos), typeof(defaultv1), defaultv1 FROM fuwen WHERE pos = 1 AND type = 1"),
              (std::vector<std::vector<std::string>>{{"Flame\nEdge", "integer", "real", "2.5"}}));
    EXPECT_EQ(db.rows("SELECT count(*) FROM fuwen"), (std::vector<std::vector<std::string>>{{"3"}}));
}

TEST_F(PackTables, BadRowsAreRefusedWithTheirLine) {
    write("tables/a/t.tsv", "id:int\tvalue:real\n1\t2\n1\t3\n2\tlots\n3\n");
    // Even without rows this file is refused: its value column is text, where the first file
    // declared real.
    write("tables/b/t.tsv", "id:int\tvalue:text\n");
    const PackRun run = pack();
    EXPECT_NE(run.code, 0);
    for (const std::string& expected : {place("tables/a/t.tsv", 3) + " duplicate key 1 in table t",
                                        place("tables/a/t.tsv", 4) + " value must be a number",
                                        place("tables/a/t.tsv", 5) + " 1 cells where the table t has 2 columns",
                                        place("tables/b/t.tsv", 1) + " the columns differ from those of"})
        EXPECT_NE(run.err.find(expected), std::string::npos) << expected << "\n" << run.err;
    EXPECT_FALSE(fs::exists(out() / "Nelvar955.db"));
}

// The shipped package has every table that the game queries, with exactly the columns it reads by name.
TEST(PackShipped, DatabaseHasEveryTableWithItsColumns) {
    // No packager runs in this test; it reads the package in the folder that the test support
    // names.
    const Database db(fs::path(testing_support::packageFolder()) / "Nelvar955.db");
    // Columns are compared in order and with exact case, so a reordered column or "id" for "ID"
    // fails although SQLite itself ignores case in names. Extra columns fail too, but an extra
    // table goes unnoticed. A column that is added or renamed in a shipped table has to be changed
    // here as well.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"string", {"id", "context"}},
        {"uitext", {"id", "context"}},
        {"xing", {"id", "text"}},
        {"ming1", {"id", "text"}},
        {"ming2", {"id", "text"}},
        {"name", {"ID", "str"}},
        {"BullTask", {"id", "name", "lvl", "desc", "skillid1", "skillid2", "skillid3", "baike", "icon"}},
        {"mapinfo", {"mapid", "name", "filename", "basetime", "maplvl", "droppro", "bg"}},
        {"Story", {"id", "name", "context"}},
        {"Fstar", {"id", "item1", "num1", "item2", "num2", "item3", "num3"}},
        {"iteminfo", {"itemid", "name", "icon", "level", "type", "pro", "position", "attr", "desc1", "desc2"}},
        {"fuwen", {"pos", "type", "name", "desc1", "desc2", "defaultv1", "defaultv2"}},
        {"skillinfo", {"skillid", "name", "type", "desc", "mp", "openlv", "show", "target", "effect", "cd", "type2"}},
        {"card", {"id", "name", "image", "title", "attribute", "num", "belong", "type", "total", "case"}},
        {"guildskill", {"id", "name", "context", "gongxian", "gold", "xueyuan"}},
        {"ContinuePay", {"id", "item1", "item2", "item3", "num1", "num2", "num3"}},
        {"FirstThree", {"id", "item1", "item2", "item3", "num1", "num2", "num3"}},
        {"NewServer", {"id", "item1", "item2", "item3", "item4", "item5", "num1", "num2", "num3", "num4", "num5"}},
        {"cgift", {"giftid", "title", "id", "num", "gold"}},
        {"giftinfo", {"giftid", "title", "context"}},
    };
    // Every table is checked even after a mismatch, and the table's name is added to the failure
    // because a missing table shows merely as an empty list.
    for (const auto& [table, columns] : expected) EXPECT_EQ(db.columns(table), columns) << table;
    EXPECT_EQ(db.rows("SELECT context FROM uitext WHERE id = 1183"), (std::vector<std::vector<std::string>>{{"OK"}}));
}

}  // namespace
}  // namespace packtest
