#pragma once
// The per-device settings file "playerClient.cfg" in the writable folder: sections of key=value lines.
#include "foundation/StoredSecret.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The format. Sections and keys are kept in byte order, which is also the order they are written in. The bytes that
// the format itself uses ("[", "]", "=", line feed) and "%" are written as %5b %5d %3d %0a %25 and read back as
// themselves; everything else is written as it is, without trimming.
class CFGReader2 {
public:
    using Section = std::map<std::string, std::string>;

    CFGReader2() = default;
    // A file that does not open gives an empty reader.
    explicit CFGReader2(const std::string& path);
    static CFGReader2 parse(std::string_view text);

    std::string get_profile_string(const std::string& section, const std::string& key,
                                   const std::string& fallback) const;
    // The stored value, or null when the section or the key is absent.
    const std::string* find(const std::string& section, const std::string& key) const;
    void set_profile_string(const std::string& section, const std::string& key, const std::string& value);
    // The section stays, also when it becomes empty.
    void remove_profile_string(const std::string& section, const std::string& key);

    std::string text() const;
    // Replaces the file only once the whole new text is on disk (owner-only). An empty reader writes nothing.
    // False, logged, when the file could not be written; the old file then stays as it was.
    bool write(const std::string& path) const;

    const std::map<std::string, Section>& sections() const { return sections_; }

private:
    std::map<std::string, Section> sections_;
};

// The settings of this device, read at first use and written by `flush` (and at exit, when anything changed).
// Remembered passwords ("_Prase", "_Prase_<zone>", "_gamePassword") are sealed on `setString` and opened on
// `getString`, so callers pass plain text; the file never holds them in the clear, and one that cannot be opened
// reads as no password.
class ClientCfg {
public:
    static ClientCfg& getInstance();
    ClientCfg(const ClientCfg&) = delete;
    ClientCfg& operator=(const ClientCfg&) = delete;

    std::string getString(const std::string& section, const std::string& key, const std::string& fallback = {});
    // Numbers are read as the C library reads them ("12abc" is 12, "abc" is 0); the fallback applies only to a
    // missing key.
    int getInt(const std::string& section, const std::string& key, int fallback);
    long long getInt64(const std::string& section, const std::string& key, long long fallback);
    unsigned long getDWORD(const std::string& section, const std::string& key, unsigned long fallback);

    void setString(const std::string& section, const std::string& key, const std::string& value);
    void setInt(const std::string& section, const std::string& key, int value);
    void setInt64(const std::string& section, const std::string& key, long long value);
    void setDWORD(const std::string& section, const std::string& key, unsigned long value);
    void removeKey(const std::string& section, const std::string& key);

    // Setters never write; a caller flushes when its change must survive. False when the file could not be written.
    bool flush();
    // Forgets what is in memory and reads the file of the current writable folder again (a new data folder).
    void reload();

private:
    ClientCfg();
    ~ClientCfg();
    std::string filePath() const;
    const stored_secret::Key* secretKey();

    std::string folder_;
    CFGReader2 file_;
    bool dirty_ = false;
    bool keyLoaded_ = false;
    std::optional<stored_secret::Key> key_;
};
