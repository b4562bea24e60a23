/*
 * Builds random role names from database rows, and a fallback name from a hash of the time, all on
 * one shared generator. draw() gives a fraction, rowFor() and letterFor() scale it to a row id or
 * a letter, and column() fetches the text of the row. Since a fixed seed repeats the sequence, the
 * order of the draws is part of the result.
 */
#include "shell/RoleNames.h"

#include "foundation/Database.h"
#include "foundation/FastHash.h"
#include "ui/UiTools.h"

#include <chrono>
#include <cmath>
#include <random>

namespace role_names {

namespace {

constexpr double kOneIn31Bits = 1.0 / 2147483648.0;  // 2^-31
constexpr int kFirstRow = 1;

// Seeded from the device on first use, so draw() works even before seed() is called.
std::mt19937_64& generator() {
    static std::mt19937_64 engine(std::random_device{}());
    return engine;
}

// The text column of the row with the id, or "" when the table has no such row.
std::string column(const std::string& sql, int id, const char* name) {
    c_db_manager& db = c_db_manager::getSingleton();
    c_sql_command* command = db.begin_operation(sql);
    command->set_integer32(1, id);
    c_sql_table* table = db.create_table();
    std::string text;
    if (table->retrieve_row()) text = table->get_text(table->get_index(name));
    db.destroy_table(table);
    db.end_operation(command);
    return text;
}

}  // namespace

void seed(std::uint64_t value) { generator().seed(value); }

void seedFromDevice() {
    std::random_device device;
    // Each device call gives 32 bits; two of them fill the 64-bit seed.
    seed(static_cast<std::uint64_t>(device()) << 32 | device());
}

double draw() {
    // 31 random bits over 2^31 in double precision: the largest value is 1 - 2^-31, so a row or a letter never
    // runs one past the end.
    return static_cast<double>(generator()() >> 33) * kOneIn31Bits;
}

// With 300 rows, r = 0 gives row 1, r = 0.5 gives 151 and the largest draw gives 300.
int rowFor(int rows, double r) { return kFirstRow + static_cast<int>(std::floor(rows * r)); }

// r = 0.5 gives floor(12.5) = 12, the letter M.
char letterFor(double r) { return static_cast<char>('A' + static_cast<int>(std::floor(kLetters * r))); }

std::string __rotName2(int table) {
    const std::string surname = column("SELECT * FROM xing WHERE id = ?1", rowFor(kSurnames, draw()), "text");
    const std::string given =
        column(FormatStr("SELECT * FROM ming%d WHERE id = ?1", table), rowFor(kGivenNames, draw()), "text");
    return surname + given;
}

std::string rotWholeName() {
    // Drawn into variables because C++ leaves the evaluation order of function arguments open, and
    // a seeded run must repeat.
    const double r1 = draw(), r2 = draw();
    const std::string base = column("SELECT * FROM name WHERE ID = ?1", rowFor(kWholeNames, draw()), "str");
    return FormatStr("%s%c%c", base, letterFor(r1), letterFor(r2));
}

// Fields are joined without padding or separators, and the month counts from 0: hour 9, isdst 0,
// mday 1, min 5, mon 0, sec 7, wday 1, yday 0 give "90150710".
std::string timeKey(const std::tm& utc) {
    return FormatStr("%d%d%d%d%d%d%d%d", utc.tm_hour, utc.tm_isdst, utc.tm_mday, utc.tm_min, utc.tm_mon, utc.tm_sec,
                     utc.tm_wday, utc.tm_yday);
}

std::string __rotName() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    const std::uint32_t hash = fast_hash_c(timeKey(utc).c_str());
    const double r1 = draw(), r2 = draw();
    // "%8x" pads with spaces, so a hash of 1a2b has four spaces before it and the name keeps ten
    // characters.
    return FormatStr("%c%8x%c", letterFor(r1), hash, letterFor(r2));
}

std::uint32_t fast_hash_c(const char* text) { return hashing::fastHash(text ? text : ""); }

}  // namespace role_names
