#pragma once
// Texts by numeric id from the database's tables "string" and "uitext", each looked up once and then cached.
#include <cstdint>
#include <map>
#include <string>

class StringMgr {
public:
    static StringMgr& getInstance();
    StringMgr(const StringMgr&) = delete;
    StringMgr& operator=(const StringMgr&) = delete;

    // The text, with the neutral faces "font14" and "font16" named for the language ("fontCN14"); "" for an id
    // without a row.
    std::string getString(int id);
    std::string getString2(int id);

    // The language tag of the rich-text faces ("CN" or "EN"), set once at start-up; a change forgets what is cached.
    void setLanguageTag(const std::string& tag);
    const std::string& languageTag() const { return languageTag_; }

    // Every occurrence of `pattern`, from the left and without overlaps, replaced; "" when either is empty.
    static std::string replaceArrStr(const std::string& source, const std::string& pattern,
                                     const std::string& replacement);

private:
    StringMgr() = default;
    std::string lookUp(const char* table, int id, std::map<int, std::string>& cache);

    std::string languageTag_ = "CN";
    std::map<int, std::string> strings_;
    std::map<int, std::string> uiTexts_;
};

// Unit counters for text routines. Neither reads past `length` (0: up to the first zero) nor writes past
// `capacity`, and neither writes a terminator. In UTF-8, a four-byte character and a cut or broken sequence each
// become one "?".
unsigned Utf8ToUtf16(const char* source, uint16_t* target, unsigned capacity, unsigned length);
unsigned Utf16ToUtf8(const uint16_t* source, char* target, unsigned capacity, unsigned length);
