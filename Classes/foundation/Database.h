#pragma once
// The game-data database: one read-only connection and one statement at a time. Every reader follows one pattern:
//
//   c_db_manager& db = c_db_manager::getSingleton();
//   c_sql_command* command = db.begin_operation("SELECT * FROM string WHERE id = ?1");
//   command->set_integer32(1, id);
//   c_sql_table* table = db.create_table();
//   while (table->retrieve_row()) text = table->get_text(table->get_index("context"));
//   db.destroy_table(table);
//   db.end_operation(command);
//
// A query that cannot run (no database, no such table) gives a command and a table all the same: binds do nothing
// and there are no rows, so readers need no test of their own. Queries never nest.
#include <string>

struct sqlite3;
struct sqlite3_stmt;

class c_sql_command {
public:
    // Parameter indexes start at 1; a name is a parameter of the SQL text ("?1", ":id"). A failed bind is ignored.
    int get_index(const std::string& name) const;
    void set_text(int index, const std::string& text);
    void set_text(const std::string& name, const std::string& text);
    void set_boolean(int index, bool value);
    void set_boolean(const std::string& name, bool value);
    void set_integer32(int index, int value);
    void set_integer32(const std::string& name, int value);
    void set_integer64(int index, long long value);
    void set_integer64(const std::string& name, long long value);
    void set_double(int index, double value);
    void set_double(const std::string& name, double value);

private:
    friend class c_db_manager;
    sqlite3_stmt* statement_ = nullptr;
};

class c_sql_table {
public:
    // The next row; false at the end (and from then on) or on an error. While the database is busy: false, and a
    // later call tries again.
    bool retrieve_row();
    int get_column_count() const;
    std::string get_column_name(int column) const;
    // The first column of exactly this name (case matters), -1 when none.
    int get_index(const std::string& column) const;
    // A column that does not exist, or no current row, reads as "" or 0.
    std::string get_text(int column) const;
    bool get_boolean(int column) const;
    int get_integer32(int column) const;
    long long get_integer64(int column) const;
    double get_double(int column) const;

private:
    friend class c_db_manager;
    bool hasColumn(int column) const;
    sqlite3_stmt* statement_ = nullptr;
    bool ended_ = false;
};

class c_db_manager {
public:
    static c_db_manager& getSingleton();
    c_db_manager(const c_db_manager&) = delete;
    c_db_manager& operator=(const c_db_manager&) = delete;

    bool initialize() { return true; }
    void shutdown() {}

    // Opens the file read-only (a missing file is not created) and replaces the open connection; on failure the
    // previous one stays. The database is plain SQLite: a key other than null or "" is refused. With
    // `copyIntoMemory` every table is copied into an in-memory database, which is then the connection.
    bool create_a_connection(const std::string& path, const char* key, bool copyIntoMemory);
    // Closes the open connection, whatever the name.
    void destroy_a_connection(const std::string& name);
    bool isOpen() const { return db_ != nullptr; }

    // Prepares `sql` (";" appended when missing) as the current statement. Never null.
    c_sql_command* begin_operation(const std::string& sql);
    c_sql_table* create_table();
    void destroy_table(c_sql_table* table);
    void end_operation(c_sql_command* cmd);

private:
    c_db_manager() = default;
    ~c_db_manager();
    void release();
    void finalizeStatement();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    int useCount_ = 0;
    c_sql_command command_;
    c_sql_table table_;
};
