#pragma once
// The request writer: named fields after a fixed head, signed and URL-encoded into the one query parameter "d".
// All state is class-wide and touched on the engine's thread only.
#include <cstdint>
#include <string>

// The user id: a signed 64-bit value.
class CInt64 {
public:
    CInt64() = default;
    explicit(false) CInt64(long long value) : value_(value) {}
    long long getValue() const { return value_; }
    std::string str() const { return std::to_string(value_); }
    auto operator<=>(const CInt64&) const = default;

private:
    long long value_ = 0;
};

class CNetWriter {
public:
    static CNetWriter* getInstance();

    // Advances the message counter; only the writer's creation calls it, so every request carries MsgId=1.
    static void resetData();
    // Starts a request: clears the fields and writes the head again.
    static void resetDataNoRefCount();

    static void writeInt32(const char* name, int value);
    static void writeString(const char* name, const char* value);  // null: nothing at all
    static void writeFloat(const char* name, float value);
    static void writeInt64(const char* name, unsigned long long value);
    static void writeInt64(const char* name, const CInt64& value);
    static void writeWord(const char* name, unsigned short value);
    static void writeBuf(const char* name, const unsigned char* data, int len);  // writes nothing

    static void setUrl(const char* url);
    static const std::string& getUrl() { return s_strUrl; }
    // Each of these restarts the query text, discarding fields not yet sent.
    static void setSessionID(const char* sid);
    static void setUserID(CInt64 uid);
    static void setStime(const char* st);
    static const std::string& getSessionID() { return s_strSessionID; }
    static CInt64 getUserID() { return s_userID; }
    static const std::string& getStime() { return s_strSt; }

    // The signing key: 32 upper-case hexadecimal digits, shared with the server. False (and nothing kept) otherwise.
    static bool setSigningKey(const std::string& key);
    static bool hasSigningKey() { return !s_md5Key.empty(); }

    // The finished URL: base URL + "?d=" + the encoded, signed query text. Empty, with an error logged, when there is
    // no valid signing key: then nothing may be sent.
    static std::string generatePostData(int commandId = 0);

    // The query text built so far (without signature); what the server will verify.
    static const std::string& getQueryText() { return s_strUserData; }
    // Stops at the first zero byte of its input.
    static std::string url_encode(const char* text);
    // Every one of `length` bytes, zero bytes included.
    static std::string url_encode(const unsigned char* bytes, int length);
    static int getTag() { return s_CounterTemp; }

private:
    static void writeHead();

    static int s_Counter;
    static int s_CounterTemp;
    static std::string s_strSessionID;
    static CInt64 s_userID;
    static std::string s_strSt;
    static std::string s_md5Key;
    static std::string s_strUrl;
    static std::string s_strUserData;
    static std::string s_strPostData;
};
