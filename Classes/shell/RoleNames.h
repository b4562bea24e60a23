#pragma once
// The names that role creation offers: a random name from the name tables of the game data, and the fallback name
// that a role gets when the player leaves the name empty.
#include <cstdint>
#include <ctime>
#include <string>

namespace role_names {

// Rows of the name tables: surnames (xing), given names (ming1, ming2) and whole names (name).
inline constexpr int kSurnames = 300;
inline constexpr int kGivenNames = 422;
inline constexpr int kWholeNames = 1997;
inline constexpr int kLetters = 25;  // A to Y

// Seeds the generator; start-up does it once from the device's entropy, tests with a number of their own.
void seed(std::uint64_t value);
void seedFromDevice();
// A uniform number in [0, 1), never 1.
double draw();
// 1 + floor(rows x r) for a draw r: a row id from 1 to rows.
int rowFor(int rows, double r);
// 'A' + floor(25 x r): a capital letter from A to Y.
char letterFor(double r);

// The English random name: a surname and a given name joined without a space; ming1 for table 1, ming2 for 2.
std::string __rotName2(int table);
// The random name of the other languages: a whole name followed by two capital letters.
std::string rotWholeName();
// The fallback name: a letter, the hash of the current time in "%8x" and a letter.
std::string __rotName();
// The fallback name's middle part for a time (UTC calendar fields).
std::string timeKey(const std::tm& utc);

std::uint32_t fast_hash_c(const char* text);

}  // namespace role_names
