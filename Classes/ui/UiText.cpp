// The text half of the kit's helpers: formatting, font runs, JSON fragments, clipping to a width and the game's
// vocabulary.
#include "foundation/StringMgr.h"
#include "ui/UiTools.h"

#include "skills/SkillRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace format_detail {

namespace {

using Kind = Arg::Kind;

constexpr std::string_view kFlags = "-+ #0";
// Read and dropped: the size of an integer comes with the argument, not from the text.
constexpr std::string_view kLengths = "hlLqjzt";
constexpr std::string_view kConversions = "diouxXcsfFeEgGaApn";

// A conversion as printf reads it: flags, width, precision, length and the conversion itself.
struct Directive {
    bool left = false, plus = false, space = false, alternate = false, zero = false;
    int width = 0;
    // -1 stands for no precision at all; 0 is a request of its own and changes the output.
    int precision = -1;
    char conversion = 0;
};

// What a text keeps of a numeric conversion: its width and side.
Directive textSpec(const Directive& directive) {
    // Precision is left out because for a text it means cutting: "hello" given to %.2d shows
    // whole, not as "he".
    Directive text;
    text.left = directive.left;
    text.width = directive.width;
    return text;
}

// The value as an unsigned number of the argument's own size: a 4-byte -1 becomes 4294967295, not
// a 64-bit number. Sizes from 8 bytes up skip the mask, since shifting a 64-bit value by 64 is
// undefined.
unsigned long long wrap(const Arg& arg) {
    if (arg.kind == Kind::Unsigned) return arg.natural;
    auto value = static_cast<unsigned long long>(arg.integer);
    return arg.bytes >= 8 ? value : value & ((1ULL << (arg.bytes * 8)) - 1);
}

// Collects digits from the lowest up and reverses them at the end. The loop body runs before the
// test, so 0 gives "0" and not an empty string. The base may be at most 16, the length of the
// symbol table.
std::string digits(unsigned long long value, unsigned base, bool upper) {
    const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out;
    do {
        out.push_back(symbols[value % base]);
        value /= base;
    } while (value);
    std::reverse(out.begin(), out.end());
    return out;
}

// Width is a minimum, so a longer body goes out whole, and the left flag wins over the zero flag.
// signLength is the number of leading characters that the zeros must follow: "-42" with width 6,
// the zero flag and signLength 1 gives "-00042".
void pad(std::string& out, std::string_view body, const Directive& directive, std::size_t signLength = 0) {
    // The width is not negative here, which the cast needs: readNumber reads digits only, and
    // format turns a negative star width into the left flag.
    std::size_t width = static_cast<std::size_t>(directive.width);
    if (body.size() >= width) {
        out += body;
    } else if (directive.left) {
        out += body;
        out.append(width - body.size(), ' ');
    } else if (directive.zero) {
        // Zeros go between the sign (or base prefix) and the digits.
        out += body.substr(0, signLength);
        out.append(width - body.size(), '0');
        out += body.substr(signLength);
    } else {
        out.append(width - body.size(), ' ');
        out += body;
    }
}

// For a text the precision is a maximum, counted in bytes: %.3s of "abcdef" writes "abc".
void writeText(std::string& out, std::string_view text, Directive directive) {
    if (directive.precision >= 0 && static_cast<std::size_t>(directive.precision) < text.size())
        text = text.substr(0, static_cast<std::size_t>(directive.precision));
    // Texts are filled with spaces even if the zero flag was given.
    directive.zero = false;
    pad(out, text, directive);
}

// Splits the number into a sign and an unsigned magnitude, then joins prefix and digits again.
// Negating through unsigned arithmetic also covers the lowest 64-bit value, whose positive
// counterpart 9223372036854775808 does not fit the signed type.
void writeInteger(std::string& out, const Arg& arg, Directive directive) {
    char c = directive.conversion;
    bool isSigned = c == 'd' || c == 'i';
    bool negative = false;
    unsigned long long magnitude = 0;
    if (arg.kind == Kind::Real) {
        // A real argument loses its fraction, so 2.9 gives 2. The clamp comes first because
        // converting a double beyond the range of long long is undefined.
        auto value = static_cast<long long>(std::clamp(arg.real, -9.2e18, 9.2e18));
        negative = isSigned && value < 0;
        magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    } else if (isSigned && arg.kind == Kind::Signed) {
        negative = arg.integer < 0;
        magnitude = negative ? 0ULL - static_cast<unsigned long long>(arg.integer)
                             : static_cast<unsigned long long>(arg.integer);
    } else {
        // Signed arguments under o, u, x and X arrive here and show their bits at their own size.
        // Unsigned ones arrive under d and i as well and keep their value: 4294967295 does not
        // turn into -1.
        magnitude = wrap(arg);
    }
    unsigned base = c == 'o' ? 8 : (c == 'x' || c == 'X') ? 16 : 10;
    // Zero with precision 0 has no digits, as in C: %.0d of 0 writes nothing, or just the padding.
    std::string body = (directive.precision == 0 && magnitude == 0) ? std::string() : digits(magnitude, base, c == 'X');
    if (directive.precision >= 0) {
        // Precision is the least number of digits and does not count the sign: -42 under %.5d
        // makes the body "00042", and the prefix added later gives "-00042".
        if (body.size() < static_cast<std::size_t>(directive.precision))
            body.insert(0, static_cast<std::size_t>(directive.precision) - body.size(), '0');
        directive.zero = false;  // a precision overrides the zero flag
    }
    std::string prefix;
    if (isSigned) {
        // Minus wins over plus, and plus over space. The unsigned conversions do not look at these
        // flags.
        prefix = negative ? "-" : directive.plus ? "+" : directive.space ? " " : "";
    } else if (directive.alternate && magnitude != 0 && base == 16) {
        // Zero gets no prefix: %#x gives "0xff" for 255 but "0" for 0.
        prefix = c == 'X' ? "0X" : "0x";
    } else if (directive.alternate && base == 8 && (body.empty() || body[0] != '0')) {
        // The octal mark is a digit and so belongs to the body, not to the prefix: 8 under %#o
        // gives "010". It is not added if the precision has already put a 0 in front.
        body.insert(0, 1, '0');
    }
    pad(out, prefix + body, directive, prefix.size());
}

void writeReal(std::string& out, double value, const Directive& directive) {
    std::string format = "{:";
    // Numbers are right-aligned in fmt by default, so the left side alone needs a mark.
    if (directive.left) format += '<';
    if (directive.plus)
        format += '+';
    else if (directive.space)
        format += ' ';
    if (directive.alternate) format += '#';
    if (directive.zero && !directive.left) format += '0';
    if (directive.width > 0) format += std::to_string(directive.width);
    // Hexadecimal floats show every digit they need unless a precision is given; the others default to six.
    bool hex = directive.conversion == 'a' || directive.conversion == 'A';
    if (directive.precision >= 0 || !hex)
        format += "." + std::to_string(directive.precision >= 0 ? directive.precision : 6);
    format += directive.conversion;
    format += '}';
    try {
        out += fmt::format(fmt::runtime(format), value);
    } catch (const fmt::format_error&) {
        // A format string that fmt rejects still yields the number, in plain g form without width
        // or flags, and no exception leaves this function.
        out += fmt::format("{:g}", value);
    }
}

// The argument in the natural form of its own kind, whatever the conversion asked for: 42 under %s
// writes "42". A pointer is written as lower-case hexadecimal, a null one as "0x0".
std::string plainText(const Arg& arg) {
    switch (arg.kind) {
        case Kind::Signed:
            return std::to_string(arg.integer);
        case Kind::Unsigned:
            return std::to_string(arg.natural);
        case Kind::Real:
            return fmt::format("{:g}", arg.real);
        case Kind::Text:
            return std::string(arg.text);
        case Kind::Pointer:
            return "0x" + digits(reinterpret_cast<uintptr_t>(arg.pointer), 16, false);
    }
    return {};
}

// Chooses the writer by conversion first and by the argument's kind second, so a pair that does
// not match still prints the value: %d with the text "abc" writes "abc" padded to the width.
void write(std::string& out, const Arg& arg, const Directive& directive) {
    switch (directive.conversion) {
        case 'd':
        case 'i':
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            if (arg.kind == Kind::Text || arg.kind == Kind::Pointer)
                writeText(out, plainText(arg), textSpec(directive));
            else
                writeInteger(out, arg, directive);
            return;
        case 'c':
            if (arg.kind == Kind::Signed || arg.kind == Kind::Unsigned) {
                // Keeps the low byte: 321 under %c is 321 & 255 = 65, the letter A.
                char c = static_cast<char>(wrap(arg) & 0xFF);
                // A zero byte becomes an empty text, still padded to the width, so %c puts no NUL
                // into the result.
                writeText(out, std::string_view(&c, c ? 1 : 0), textSpec(directive));
            } else {
                writeText(out, plainText(arg), textSpec(directive));
            }
            return;
        case 's':
            // Passes the full directive on, since %s is the conversion whose precision is meant to
            // cut a text.
            writeText(out, plainText(arg), directive);
            return;
        case 'p':
            writeText(out, plainText(arg), textSpec(directive));
            return;
        default:
            break;  // the real conversions
    }
    // Integers are accepted for the real conversions too. The cast to double is exact up to 2 to
    // the 53rd; larger values may be rounded.
    if (arg.kind == Kind::Real)
        writeReal(out, arg.real, directive);
    else if (arg.kind == Kind::Signed)
        writeReal(out, static_cast<double>(arg.integer), directive);
    else if (arg.kind == Kind::Unsigned)
        writeReal(out, static_cast<double>(arg.natural), directive);
    else
        writeText(out, plainText(arg), textSpec(directive));
}

// A number of the format, at most the longest result (a width can never ask for more than fits).
int readNumber(std::string_view format, std::size_t& i) {
    // Moves i past the digits. Without a digit the result is 0, which is why %.f means precision
    // 0.
    long long value = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // Capped at each digit and not after the loop, so a long run of digits cannot overflow the
        // sum.
        value = std::min<long long>(value * 10 + (format[i] - '0'), static_cast<long long>(kFormatLimit));
        ++i;
    }
    return static_cast<int>(value);
}

// Reads the argument behind a star as an int, whatever its kind; a text or a pointer counts as 0.
// The sign is kept, because format takes a negative width as the left flag and a negative
// precision as none. An unsigned value is cut to the limit before the cast, where a huge one would
// turn negative.
int starValue(const Arg& arg) {
    long long value = arg.kind == Kind::Signed ? arg.integer
                      : arg.kind == Kind::Unsigned
                          ? static_cast<long long>(std::min<unsigned long long>(arg.natural, kFormatLimit))
                      : arg.kind == Kind::Real ? static_cast<long long>(std::clamp(arg.real, -1e9, 1e9))
                                               : 0;
    return static_cast<int>(std::clamp<long long>(value, -static_cast<long long>(kFormatLimit), kFormatLimit));
}

}  // namespace

// Expands a printf-like text from an array of arguments that carry their own kind and size. next
// is the first argument not yet used. A directive that cannot be carried out is copied as written
// and uses nothing: "%d %d" with the single argument 5 gives "5 %d".
std::string format(std::string_view text, const Arg* args, std::size_t count) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    // The limit is tested between pieces, so one piece may run past it; the resize after the loop
    // cuts the result to size.
    while (i < text.size() && out.size() < kFormatLimit) {
        char c = text[i];
        if (c != '%') {
            // Copies the whole stretch up to the next percent sign in one step; without another
            // one, min turns npos into the end of the text.
            std::size_t end = std::min(text.find('%', i), text.size());
            out.append(text.substr(i, end - i));
            i = end;
            continue;
        }
        std::size_t start = i++;
        if (i < text.size() && text[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        Directive directive;
        std::size_t taken = next;  // arguments this conversion consumes, so that a failed one gives them back
        // Flags may come in any order and may repeat.
        while (i < text.size() && kFlags.find(text[i]) != std::string_view::npos) {
            switch (text[i++]) {
                case '-':
                    directive.left = true;
                    break;
                case '+':
                    directive.plus = true;
                    break;
                case ' ':
                    directive.space = true;
                    break;
                case '#':
                    directive.alternate = true;
                    break;
                default:
                    directive.zero = true;
                    break;
            }
        }
        // Set when a star finds no argument left. Parsing still goes on to the conversion letter,
        // so that the complete directive can be shown as written.
        bool missing = false;
        if (i < text.size() && text[i] == '*') {
            ++i;
            if (taken < count) {
                // %*d with -6 and 42 acts like %-6d and gives 42 followed by four spaces.
                int width = starValue(args[taken++]);
                if (width < 0) directive.left = true;
                directive.width = width < 0 ? -width : width;
            } else {
                missing = true;
            }
        } else {
            // A leading 0 does not get this far, as the flag loop has taken it: in %08d the 0 is a
            // flag and the width is 8.
            directive.width = readNumber(text, i);
        }
        if (i < text.size() && text[i] == '.') {
            ++i;
            if (i < text.size() && text[i] == '*') {
                ++i;
                if (taken < count) {
                    int precision = starValue(args[taken++]);
                    directive.precision = precision < 0 ? -1 : precision;
                } else {
                    missing = true;
                }
            } else {
                directive.precision = readNumber(text, i);
            }
        }
        while (i < text.size() && kLengths.find(text[i]) != std::string_view::npos) ++i;
        if (i >= text.size() || kConversions.find(text[i]) == std::string_view::npos) {
            // Not a conversion: shown as it stands.
            out.append(text.substr(start, std::min(i + 1, text.size()) - start));
            // Steps over the character that was no conversion, which has just been copied. Both
            // bounds are clipped because the text may end right after the percent sign.
            i = std::min(i + 1, text.size());
            continue;
        }
        directive.conversion = text[i++];
        if (missing || taken >= count) {
            out.append(text.substr(start, i - start));
            continue;
        }
        // Commits the arguments now that the directive is complete: those of the stars plus the
        // one it prints. %n uses up its argument as well, so the conversions after it keep theirs.
        next = taken + 1;
        if (directive.conversion == 'n') continue;  // it would write into memory: it writes nothing
        write(out, args[taken], directive);
    }
    if (out.size() > kFormatLimit) out.resize(kFormatLimit);
    return out;
}

}  // namespace format_detail

// ---- font runs and texts

namespace UiTools::detail {

std::string toText(std::string_view text) { return std::string(text); }
std::string toText(char c) { return std::string(1, c); }
std::string toText(bool value) { return value ? "1" : "0"; }
std::string toText(long long value) { return std::to_string(value); }
std::string toText(unsigned long long value) { return std::to_string(value); }
// The g form keeps six significant digits: 0.99 stays "0.99", but 1234567 becomes "1.23457e+06".
std::string toText(double value) { return fmt::format("{:g}", value); }

namespace {
// The face is chosen from the first 1024 bytes, which bounds the cost for long texts; a later
// non-ASCII character does not change it.
constexpr std::size_t kFaceScan = 1024;

bool looksChinese(std::string_view text) {
    std::size_t end = std::min(text.size(), kFaceScan);
    for (std::size_t i = 0; i < end; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        // In UTF-8 a character beyond ASCII contains bytes of this range, so an accented Latin
        // letter selects fontCN just as a Chinese character does. Four-byte characters start above
        // EF but match through their following bytes.
        if (byte >= 0x80 && byte <= 0xEF) return true;
    }
    return false;
}
}  // namespace

// Wraps the text in one font element whose face name ends in the size: ASCII text at size 16 gets
// fontEN16. The colour is six hexadecimal digits without the hash sign. The text is inserted
// unescaped, so markup inside it stays markup.
std::string fontRun(std::string_view text, int size, std::string_view colour) {
    std::string run = looksChinese(text) ? "<font face='fontCN" : "<font face='fontEN";
    run += std::to_string(size);
    run += "' color='#";
    run += colour;
    run += "'>";
    run += text;
    run += "</font>";
    return run;
}

}  // namespace UiTools::detail

// Qualities outside 2 to 5 are white. The digits have no hash sign, as fontRun adds it.
// QUALITY_COLOR_C holds the same table as numbers and has to change with this one: d460d8 here is
// 212, 96, 216 there.
std::string QUALITY_COLOR(int quality) {
    switch (quality) {
        case 2:
            return "00ff00";
        case 3:
            return "0000ff";
        case 4:
            return "d460d8";
        case 5:
            return "ff7f00";
        default:
            return "ffffff";
    }
}

engine::Color3 QUALITY_COLOR_C(int quality) {
    switch (quality) {
        case 2:
            return {0, 255, 0};
        case 3:
            return {0, 0, 255};
        case 4:
            return {212, 96, 216};
        case 5:
            return {255, 127, 0};
        default:
            return {255, 255, 255};
    }
}

// ---- clipping to a width

std::string __getStrLen(std::string_view text, unsigned width) {
    // Bounds the work: at most this many UTF-16 units of the text are converted and measured, and
    // what lies beyond them is dropped even if the width would allow it.
    constexpr unsigned kMostUnits = 512;
    if (text.empty()) return {};
    std::vector<uint16_t> units(kMostUnits);
    unsigned count = Utf8ToUtf16(text.data(), units.data(), kMostUnits, static_cast<unsigned>(text.size()));
    unsigned ascii = 0, other = 0, walked = 0;
    while (walked < count) {
        uint16_t unit = units[walked++];
        if (unit >= 0x20 && unit <= 0x7E)
            ++ascii;
        else
            ++other;
        // A printable ASCII unit counts half and another unit one, with the half rounded down:
        // width 3 keeps "abcdef" of "abcdefgh". The test follows the counting, so the unit that
        // reaches the width is kept, and width 0 still yields one unit.
        if (ascii / 2 + other >= width) break;
    }
    // Three bytes per unit is the most that UTF-8 needs: a single unit takes up to three, a
    // surrogate pair takes four for its two. The string is then cut to the length the conversion
    // reports.
    std::string out(walked * 3, '\0');
    out.resize(Utf16ToUtf8(units.data(), out.data(), static_cast<unsigned>(out.size()), walked));
    return out;
}

// The same clipping into a caller's buffer. It returns the number of bytes written without the
// terminator. A null text counts as empty; without a buffer nothing is written and the result is
// 0.
int __getStrLen(const char* text, char* out, unsigned outSize, unsigned width) {
    if (!out || outSize == 0) return 0;
    std::string clipped = __getStrLen(std::string_view(text ? text : ""), width);
    // Whole characters only: a character that does not fit the buffer is left out.
    std::size_t room = outSize - 1;
    std::size_t size = clipped.size();
    if (size > room) {
        // Moves back while the first byte left out is a UTF-8 continuation byte. With room for 4
        // bytes and two three-byte characters, 4 drops to 3 and the first character stays whole.
        size = room;
        while (size > 0 && (static_cast<unsigned char>(clipped[size]) & 0xC0) == 0x80) --size;
    }
    std::memcpy(out, clipped.data(), size);
    out[size] = '\0';
    return static_cast<int>(size);
}

// ---- JSON

namespace {
// Escapes quotes, backslashes and control characters, the set JSON requires. Bytes from 80 up pass
// unchanged, so UTF-8 text stays UTF-8.
std::string jsonQuoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                // Compares the unsigned copy: where char is signed, the bytes of a UTF-8 character
                // are negative and would pass for control characters.
                if (byte < 0x20)
                    out += fmt::format("\\u{:04x}", byte);
                else
                    out += c;
        }
    }
    out += '"';
    return out;
}
}  // namespace

// Gives one member without braces or commas, which the caller adds as __getPuJosnStr does. The key
// is escaped like the value.
std::string __getJsonStr(const std::string& key, const std::string& value) {
    return jsonQuoted(key) + ":" + jsonQuoted(value);
}
std::string __getJsonStr(const std::string& key, int value) { return jsonQuoted(key) + ":" + std::to_string(value); }
std::string __getJsonStr(const std::string& key, double value) {
    return jsonQuoted(key) + ":" + UiTools::detail::toText(value);
}

// Builds one complete object. The price goes through toText and so carries at most six significant
// digits.
std::string __getPuJosnStr(int type, const std::string& item, int number, double price) {
    return "{" + __getJsonStr("Type", type) + "," + __getJsonStr("item", item) + "," +
           __getJsonStr("itemNumber", number) + "," + __getJsonStr("priceInVirtualCurrency", price) + "}";
}

// With keepEmpty, n separators give n + 1 pieces: "a,,b," becomes "a", "", "b", "". Without it the
// same text gives "a" and "b". An empty text gives one empty piece or none.
std::vector<std::string> splitStr(const std::string& text, char separator, bool keepEmpty) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find(separator, start);
        std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (keepEmpty || !piece.empty()) pieces.push_back(std::move(piece));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

// ---- vocabulary

namespace {
// Id 0 means no text and does not reach the string table.
std::string text(int id) { return id ? StringMgr::getInstance().getString(id) : std::string(); }
}  // namespace

std::string getEquipPos(int equipPosition) {
    // The slot names, by equipment position 1 to 10.
    constexpr int kSlotNames[] = {100479, 100480, 100481, 100482, 100485, 100487, 100486, 100488, 100484, 100483};
    // Tested before the table is indexed. Position 5 reads entry 4 and gives 100485; the ids do
    // not rise with the position, so they cannot be computed.
    if (equipPosition < 1 || equipPosition > 10) return {};
    return text(kSlotNames[equipPosition - 1]);
}

// The numbers handled here have gaps: 17, 18 and 21, like those below 13 or above 30, give an
// empty string.
std::string gettext(int roleAttribute) {
    switch (roleAttribute) {
        case 13:
            return text(100499);
        case 14:
            return text(100496);
        case 15:
            return text(100497);
        case 16:
            return text(100498);
        case 19:
            return text(100508);
        case 20:
            return text(100509);
        case 22:
            return text(100510);
        case 23:
            return text(100511);
        case 24:
            return text(100523);
        case 25:
            return text(100500);
        case 26:
            return text(100504);
        case 27:
            return text(100502);
        case 28:
            return text(100501);
        case 29:
            return text(100503);
        case 30:
            return text(100507);
        default:
            return {};
    }
}

std::string getRoleProStr(int career, int kind) {
    constexpr int kProfession = 70001;
    // Classes 2 to 12; the first class, and any unknown one, is named 70004.
    constexpr int kClassNames[] = {70006, 70008, 70010, 70012, 70014, 70005, 70007, 70009, 70011, 70013, 70015};
    constexpr int kFirstClassName = 70004;
    // With kind 0 the career decides: 2 gives 70002, 3 gives 70003, and another value 70001. With
    // another kind the career is ignored.
    if (kind == 0) return text(career == 2 || career == 3 ? kProfession + career - 1 : kProfession);
    // The table starts at kind 2: 2 reads entry 0 and gives 70006, 12 reads entry 10 and gives
    // 70015.
    if (kind >= 2 && kind <= 12) return text(kClassNames[kind - 2]);
    return text(kFirstClassName);
}

int roleCareer2ToType(int career) { return skills::careerType(career); }

// Sorts by tens: values below 10 give 1, 10 to 19 give 2, and 20 or more give 0.
int getGodToType(EnGodType godType) {
    if (godType < 10) return 1;
    if (godType < 20) return 2;
    return 0;
}
