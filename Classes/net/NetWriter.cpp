/*
 * Builds the signed text of a request. Parameters collect in one string that opens with the
 * message number, session id and user id; the write methods append to it, and generatePostData()
 * signs it and joins it to the URL. The state is static, so one request is built at a time.
 * Setting the session id, user id or s_strSt restarts the text under the same number, so those
 * calls come before the parameters.
 */
#include "net/NetWriter.h"

#include "engine/base/Log.h"
#include "net/NetKeys.h"
#include "net/Wire.h"

#include <fmt/format.h>

int CNetWriter::s_Counter = 1;
int CNetWriter::s_CounterTemp = 1;
std::string CNetWriter::s_strSessionID;
CInt64 CNetWriter::s_userID;
std::string CNetWriter::s_strSt;
std::string CNetWriter::s_md5Key;
std::string CNetWriter::s_strUrl;
std::string CNetWriter::s_strUserData;
std::string CNetWriter::s_strPostData;

CNetWriter* CNetWriter::getInstance() {
    static CNetWriter* const instance = [] {
        static CNetWriter writer;
        // Runs once, on the first call, so that the header is in place before a parameter is
        // appended.
        resetData();
        return &writer;
    }();
    return instance;
}

void CNetWriter::writeHead() {
    // The session id goes in as it is, unencoded.
    s_strUserData = fmt::format("MsgId={}&Sid={}&Uid={}", s_CounterTemp, s_strSessionID, s_userID.getValue());
}

void CNetWriter::resetData() {
    s_strUserData.clear();
    s_strPostData.clear();
    // Takes the current number and advances the counter for the next request: the first reset uses
    // 1 and leaves 2.
    s_CounterTemp = s_Counter++;
    writeHead();
}

void CNetWriter::resetDataNoRefCount() {
    s_strUserData.clear();
    s_strPostData.clear();
    writeHead();
}

void CNetWriter::writeInt32(const char* name, int value) { s_strUserData += fmt::format("&{}={}", name, value); }

void CNetWriter::writeString(const char* name, const char* value) {
    // A null value leaves the parameter out, while an empty one still writes its name and "=".
    if (!value) return;
    s_strUserData += fmt::format("&{}=", name);
    s_strUserData += url_encode(value);
}

void CNetWriter::writeFloat(const char* name, float value) {
    s_strUserData += fmt::format("&{}={:.6f}", name, static_cast<double>(value));
}

void CNetWriter::writeInt64(const char* name, unsigned long long value) {
    // Written as signed: a value of 2^64 - 1 appears as -1.
    s_strUserData += fmt::format("&{}={}", name, static_cast<long long>(value));
}

void CNetWriter::writeInt64(const char* name, const CInt64& value) {
    s_strUserData += fmt::format("&{}={}", name, value.getValue());
}

void CNetWriter::writeWord(const char* name, unsigned short value) {
    s_strUserData += fmt::format("&{}={}", name, value);
}

void CNetWriter::writeBuf(const char*, const unsigned char*, int) {}

void CNetWriter::setUrl(const char* url) { s_strUrl = url ? url : ""; }

void CNetWriter::setSessionID(const char* sid) {
    if (!sid) return;
    s_strSessionID = sid;
    resetDataNoRefCount();
}

void CNetWriter::setUserID(CInt64 uid) {
    s_userID = uid;
    resetDataNoRefCount();
}

void CNetWriter::setStime(const char* st) {
    if (!st) return;
    s_strSt = st;
    resetDataNoRefCount();
}

bool CNetWriter::setSigningKey(const std::string& key) {
    if (!net::isSignKey(key)) {
        // A malformed key also drops the earlier one, so requests stop instead of being signed
        // with an old key.
        s_md5Key.clear();
        return false;
    }
    s_md5Key = key;
    return true;
}

std::string CNetWriter::generatePostData(int commandId) {
    s_strPostData.clear();
    if (s_md5Key.empty()) {
        engine::log::error("request {} not sent: no valid signing key is configured", commandId);
        return {};
    }
    s_strPostData =
        s_strUrl + "?" + std::string(wire::kQueryParameter) + "=" + wire::signedParameter(s_strUserData, s_md5Key);
    // The parameters stay in place, so the next request needs resetData() first.
    return s_strPostData;
}

std::string CNetWriter::url_encode(const char* text) { return text ? wire::urlEncode(text) : std::string(); }

std::string CNetWriter::url_encode(const unsigned char* bytes, int length) {
    if (!bytes || length <= 0) return {};
    // The explicit length lets zero bytes inside the data through, where a plain C string would
    // end.
    return wire::urlEncode(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
}
