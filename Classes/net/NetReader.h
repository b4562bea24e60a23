#pragma once
// The reply reader: a cursor over a little-endian reply (CNetStreamExport) and the reply header (CNetReader).
// Reads past the end of the data give 0 or "" and move nothing. Engine's thread only, one reply at a time.
#include <functional>
#include <string>
#include <vector>

class CMemoryStream;
class CInt64;

class CNetStreamExport {
public:
    CNetStreamExport() = default;
    CNetStreamExport(const CNetStreamExport&) = delete;
    CNetStreamExport& operator=(const CNetStreamExport&) = delete;
    virtual ~CNetStreamExport();

    // Loads a reply whose int32 length prefix must equal `length`. On failure nothing is readable.
    virtual bool pushNetStream(const char* data, int length);

    int getInt();
    unsigned int getDWORD();
    short getSHORT();
    unsigned short getWORD();
    unsigned char getBYTE();
    unsigned char getCHAR();
    long long getInt64();
    float getFloat();
    double getDouble();

    // Copies `length` bytes and a terminator; false (nothing read) for a null `out`, a negative length or too few
    // bytes.
    bool getString(char* out, int length);
    // A zero-terminated copy that lives until freeStringBuffer() or the next call; null for a negative length or too
    // few bytes.
    const char* getString(int length);
    void freeStringBuffer();

    // A list count: 0 for a negative count, and never more than the 4-byte items that the rest of the innermost
    // open record (or of the data) could hold. Every list is read with it.
    int getListCount();

    unsigned char getRecordNumber();  // one byte, not counted into any record
    // Opens a record (int32 size S counting its own 4 bytes); true when it has content. A size of 4 or less, or one
    // reaching past the enclosing record or the data, is limited so that recordEnd() never leaves either.
    bool recordBegin();
    // Skips what was not read of the innermost record (or moves back over what was over-read) and closes it.
    void recordEnd();
    bool IsStatusReady() const { return records_.empty(); }

    int bytesLeft() const { return size_ - cursor_; }
    // What is left of the innermost open record, never more than bytesLeft(); bytesLeft() with none open. A list
    // inside a record ends here, whatever its count says.
    int recordBytesLeft() const;

protected:
    void unload();
    bool take(void* out, int count);
    bool skip(int count);
    int peekInt(int offset) const;  // 0 when out of range

private:
    struct Record {
        int size;
        int consumed;
    };
    const char* data_ = nullptr;
    int cursor_ = 0;
    int size_ = 0;
    std::vector<Record> records_;
    std::string scratch_;
};

class CNetReader : public CNetStreamExport {
public:
    static CNetReader* getInstance();

    // The entry point of every reply handler. False for a failed transfer (null), an empty body (which also asks for
    // a new login), a length prefix that disagrees with the body, or a header that does not fit.
    bool pushNetStreamEx(CMemoryStream* reply);
    bool pushNetStream(const char* data, int length) override;

    int getResult() const { return result_; }
    int getRmId() const { return rmId_; }
    int getActionID() const { return actionId_; }
    const std::string& getErrMsg() const { return errorInfo_; }
    const std::string& getStrStime() const { return st_; }

    // "" for a length of 0 or less or too few bytes (nothing consumed); else `length` bytes, cut at a zero byte.
    std::string get_String(int length);
    std::string getString() { return get_String(getInt()); }
    using CNetStreamExport::getString;
    unsigned char getByte() { return getBYTE(); }
    unsigned short getWord() { return getWORD(); }
    CInt64 getCInt64();

    // Called when a reply says the login has expired or arrives empty; the game driver installs it.
    static void setReloginHook(std::function<void()> hook);

private:
    void resetHeader();
    void raiseRelogin();

    int result_ = 0;
    int rmId_ = 0;
    int actionId_ = 0;
    std::string errorInfo_;
    std::string st_;
};

// The reader's two texts of its own.
inline constexpr const char* kTextRequestFailed = "网络请求异常！";
inline constexpr const char* kTextServerMaintenance = "服务器维护中";
