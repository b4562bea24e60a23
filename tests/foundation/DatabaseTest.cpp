// The game-data database: bound queries, failures that give no rows, and the copy into memory.
#include "foundation/Database.h"
#include "foundation/TempFolder.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <vector>

using foundation_test::TempFolder;
using testing_support::ExpectWarning;

namespace {

// A small database made with plain SQLite, the way the packager makes the real one.
void makeDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    // An ASSERT leaves only this helper, but a fatal failure during SetUp also keeps the test body
    // from running, so no test works on a half-made file.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Two rows have level 10 and one has level 20, and the level queries below count on this. The
    // second table's real name is odd "name" table: inside a quoted SQL name a doubled quote
    // stands for one quote.
    const char* sql =
        "CREATE TABLE iteminfo (itemid INTEGER, name TEXT, level INTEGER, pro REAL);"
        "INSERT INTO iteminfo VALUES (1, 'Moonsteel Blade', 10, 0.5), (2, 'Ash Bow', 10, 1.5), "
        "(3, 'Quiet Ring', 20, NULL);"
        "CREATE TABLE \"odd \"\"name\"\" table\" (id INTEGER, context TEXT);"
        "INSERT INTO \"odd \"\"name\"\" table\" VALUES (7, 'seven');"
        "CREATE INDEX items_by_level ON iteminfo(level);";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

class Database : public ::testing::Test {
protected:
    void SetUp() override {
        // The file name holds a space, an apostrophe, a hash and a question mark. In an SQLite URI
        // the last two would begin a fragment or a query, and an apostrophe would end an SQL
        // string, so every test here opens a path that needs care.
        path = folder / "game data's #1?.db";
        makeDatabase(path);
    }
    // The manager is a singleton that outlives the test, so the connection must go before the
    // temporary folder does. Some tests have already closed it by then, so closing twice must do
    // no harm.
    void TearDown() override { db().destroy_a_connection("game"); }
    static c_db_manager& db() { return c_db_manager::getSingleton(); }

    // The names of the rows of one query, read by the pattern every reader follows.
    static std::vector<std::string> names(const std::string& sql, int level) {
        std::vector<std::string> found;
        // The order matters: begin the operation, bind its values, then create the table, which
        // takes no argument and so depends on what the manager was last given. Neither pointer is
        // checked, so both calls must return an object even when the query fails or no connection
        // is open.
        c_sql_command* command = db().begin_operation(sql);
        command->set_integer32(1, level);
        c_sql_table* table = db().create_table();
        while (table->retrieve_row()) found.push_back(table->get_text(table->get_index("name")));
        // Stepping a finished SQLite statement again can start it from the top, so the table has
        // to remember that it reached the end.
        EXPECT_FALSE(table->retrieve_row()) << "the end stays the end";
        db().destroy_table(table);
        db().end_operation(command);
        return found;
    }

    TempFolder folder;
    std::string path;
};

TEST_F(Database, BoundQueriesReadColumnsByName) {
    ASSERT_TRUE(db().create_a_connection(path, "", false));
    // Comparing vectors also fixes the order: within level 10, row 1 comes before row 2.
    EXPECT_EQ(names("SELECT * FROM iteminfo WHERE level = ?1", 10),
              (std::vector<std::string>{"Moonsteel Blade", "Ash Bow"}));
    // The query ends in a semicolon here and has none elsewhere; both forms must work.
    EXPECT_EQ(names("SELECT * FROM iteminfo WHERE level >= ?1;", 20), std::vector<std::string>{"Quiet Ring"});
    EXPECT_TRUE(names("SELECT * FROM iteminfo WHERE level = ?1", 99).empty());

    c_sql_command* command = db().begin_operation("SELECT * FROM iteminfo WHERE name = :name");
    // A named parameter is given with its colon, while the numbered ones in names() start at 1.
    command->set_text(":name", "Ash Bow");
    c_sql_table* table = db().create_table();
    ASSERT_TRUE(table->retrieve_row());
    EXPECT_EQ(table->get_column_count(), 4);
    // Columns count from 0, unlike parameters: itemid is 0, name 1, level 2 and pro 3.
    EXPECT_EQ(table->get_column_name(1), "name");
    EXPECT_EQ(table->get_integer32(table->get_index("itemid")), 2);
    EXPECT_DOUBLE_EQ(table->get_double(table->get_index("pro")), 1.5);
    // Column 0 holds itemid 2, so a number other than 0 and 1 also reads as true.
    EXPECT_TRUE(table->get_boolean(0));
    EXPECT_EQ(table->get_index("Name"), -1) << "column names are matched exactly";
    // An index of -1 is what get_index gives for an unknown name, so a reader may pass it straight
    // on and get an empty value. An index past the last column behaves the same way.
    EXPECT_EQ(table->get_text(-1), "");
    EXPECT_EQ(table->get_integer64(99), 0);
    db().destroy_table(table);
    db().end_operation(command);
}

TEST_F(Database, AFailedQueryGivesNoRows) {
    // A null key means no key, just as the empty string does in the other tests.
    ASSERT_TRUE(db().create_a_connection(path, nullptr, false));
    {
        ExpectWarning warning("no such table");
        EXPECT_TRUE(names("SELECT * FROM missing WHERE level = ?1", 1).empty());
    }
    // The next query works as ever.
    EXPECT_EQ(names("SELECT * FROM iteminfo WHERE level >= ?1", 20).size(), 1u);

    // The name does not select a connection: this one closes although TearDown uses another name.
    db().destroy_a_connection("any name");
    EXPECT_FALSE(db().isOpen());
    EXPECT_TRUE(names("SELECT * FROM iteminfo WHERE level = ?1", 10).empty());
}

TEST_F(Database, OpensReadOnlyAndRefusesAKey) {
    std::string missing = folder / "missing.db";
    {
        ExpectWarning warning("cannot open");
        EXPECT_FALSE(db().create_a_connection(missing, "", false));
    }
    EXPECT_FALSE(std::filesystem::exists(missing)) << "opening creates no empty file";
    {
        ExpectWarning warning("takes no key");
        EXPECT_FALSE(db().create_a_connection(path, "secret", false));
    }
    EXPECT_FALSE(db().isOpen());

    ASSERT_TRUE(db().create_a_connection(path, "", false));
    ExpectWarning warning("readonly");
    // The write is only noticed as a table without rows; the count of 2 at the end shows that
    // nothing was deleted.
    c_sql_command* command = db().begin_operation("DELETE FROM iteminfo");
    c_sql_table* table = db().create_table();
    EXPECT_FALSE(table->retrieve_row());
    db().destroy_table(table);
    db().end_operation(command);
    EXPECT_EQ(names("SELECT * FROM iteminfo WHERE level = ?1", 10).size(), 2u);
}

TEST_F(Database, CopiesIntoMemoryWithAnyPathAndTableName) {
    ASSERT_TRUE(db().create_a_connection(path, "", true));
    std::filesystem::remove(path);  // from now on only the copy answers
    EXPECT_EQ(names("SELECT * FROM iteminfo WHERE level = ?1", 10).size(), 2u);

    // Reading this table from the copy shows that its quotes and spaces came through the copying
    // intact.
    c_sql_command* command = db().begin_operation("SELECT context FROM \"odd \"\"name\"\" table\"");
    c_sql_table* table = db().create_table();
    ASSERT_TRUE(table->retrieve_row());
    EXPECT_EQ(table->get_text(0), "seven");
    db().destroy_table(table);
    db().end_operation(command);
}

}  // namespace
