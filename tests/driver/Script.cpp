/*
 * Turns the text of a journey script into steps and reads the numbers in them. parseScript cuts
 * the text at newlines and hands each line to splitLine, which yields the words and the place
 * where a comment starts. The first word becomes the verb, the rest its arguments. The first bad
 * line ends the parse with an error and no steps, so a script is never half read.
 */
#include "driver/Script.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace drive {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(std::string_view text) {
    size_t start = 0, end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    return std::string(text.substr(start, end - start));
}

// Splits one line into words; the error names what is wrong, without the line number.
bool splitLine(std::string_view line, std::vector<std::string>& words, size_t& commentAt, std::string& error) {
    commentAt = line.size();
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') {
            commentAt = i;
            return true;
        }
        std::string word;
        if (line[i] == '"') {
            size_t open = i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash counts only before a quote or another backslash; elsewhere it stays
                // in the word. So "a\"b" reads as a"b, and a text that ends in a backslash needs
                // two of them before its closing quote.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                word += c;
            }
            if (!closed) {
                error = fmt::format("the quote at column {} is not closed", open + 1);
                return false;
            }
            // Here i is one past the closing quote, which is also that quote's column counted from
            // 1: in "a"b the quote closes at index 2 and i is 3.
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                error = fmt::format("a blank must follow the quote that closes at column {}", i);
                return false;
            }
        } else {
            while (i < line.size() && !isBlank(line[i]) && line[i] != '#') word += line[i++];
            if (word.find('"') != std::string::npos) {
                error = fmt::format("a quote inside the word {}: put the whole text in quotes", word);
                return false;
            }
        }
        words.push_back(std::move(word));
    }
    return true;
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
    ParsedScript parsed;
    int number = 0;
    size_t start = 0;
    // The <= lets a last line without a newline through and still ends: its end is text.size(), so
    // start becomes one more than that. After a final newline one empty line is read and skipped.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        ++number;
        start = end + 1;

        std::vector<std::string> words;
        size_t commentAt = 0;
        std::string error;
        if (!splitLine(line, words, commentAt, error)) {
            parsed.error = fmt::format("line {}: {}", number, error);
            parsed.steps.clear();
            return parsed;
        }
        if (words.empty()) continue;
        Step step;
        step.line = number;
        step.verb = std::move(words.front());
        step.args.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
        // commentAt is the end of the line or the place of the #, so the source keeps its quotes
        // but loses the comment.
        step.source = trimmed(line.substr(0, commentAt));
        parsed.steps.push_back(std::move(step));
    }
    return parsed;
}

bool parseNumber(std::string_view word, float& value) {
    if (word.empty() || word.front() == '+') return false;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, std::chars_format::fixed);
    // The whole word must be used up: "12x" stops at the x and "1e3" at the e, as the fixed format
    // takes no exponent. In both cases value has already been written, so a caller must heed the
    // result. isfinite refuses "inf" and "nan".
    return error == std::errc() && end == word.data() + word.size() && std::isfinite(value);
}

}  // namespace drive
