#pragma once
// A request as the client writes it: GET /service.aspx?d=<encoded signed text>. The signed text is the query text,
// "&sign=" and 32 hexadecimal digits of MD5(query text + signing key). The query text is the head
// "MsgId=N&Sid=S&Uid=U", the fields in the order written, and "ActionID=C" last; text values are URL-encoded once
// more inside it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace server {

// Thrown by a command handler: the transaction is rolled back and the reply carries only this result and text.
struct CommandError {
    int result;
    std::string text;
};

// Undoes %xx; nothing when an escape is broken.
std::optional<std::string> percentDecode(std::string_view text);

// An id that travels as text (a user, an item): a positive whole decimal number, else nothing.
std::optional<std::int64_t> parseId(std::string_view text);

enum class ParseProblem { None, Malformed, BadSignature };

class Request {
public:
    // Reads the raw request target (path and query, as received). Sets `problem` when it is not a well-formed,
    // correctly signed request.
    static Request parse(std::string_view target, std::string_view signKey, ParseProblem& problem);

    int command() const { return command_; }
    int msgId() const { return msgId_; }
    const std::string& sessionId() const { return sessionId_; }
    std::int64_t userId() const { return userId_; }

    bool has(std::string_view name) const { return find(name) != nullptr; }
    // A missing or malformed field is a bad request (CommandError); the forms with a fallback never throw.
    int getInt(std::string_view name) const;
    int getInt(std::string_view name, int fallback) const;
    std::int64_t getInt64(std::string_view name) const;
    std::string getString(std::string_view name) const;
    std::string getString(std::string_view name, std::string fallback) const;

    // Every field after the head, ActionID included, with its value decoded, in order.
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    const std::string* find(std::string_view name) const;

    int command_ = 0;
    int msgId_ = 0;
    std::string sessionId_;
    std::int64_t userId_ = 0;
    std::vector<std::pair<std::string, std::string>> fields_;
};

// The results that the stand-in server gives of its own.
inline constexpr int kResultBadSignature = 10002;
inline constexpr int kResultBadRequest = 10003;
inline constexpr int kResultUnknownCommand = 10004;
inline constexpr int kResultServerError = 10005;
inline constexpr const char* kTextLoginExpired = "Your session has ended. Please log in again.";
inline constexpr const char* kTextBadSignature = "The request could not be verified.";
inline constexpr const char* kTextBadRequest = "The request was not understood.";
inline constexpr const char* kTextUnknownCommand = "This action is not available.";
inline constexpr const char* kTextServerError = "The server could not complete the request.";

}  // namespace server
