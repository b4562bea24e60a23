#include "server/core/Request.h"

#include "Classes/net/Wire.h"

#include <openssl/crypto.h>

#include <charconv>

namespace server {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

template <class T>
std::optional<T> parseNumber(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return pieces;
        start = at + 1;
    }
}

// "name=value" at the first "="; nothing without one.
std::optional<std::pair<std::string_view, std::string_view>> nameAndValue(std::string_view piece) {
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return std::pair{piece.substr(0, equals), piece.substr(equals + 1)};
}

bool isLowerHex(std::string_view text) {
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

Request Request::parse(std::string_view target, std::string_view signKey, ParseProblem& problem) {
    problem = ParseProblem::Malformed;
    Request request;

    const std::size_t question = target.find('?');
    if (question == std::string_view::npos) return request;
    std::optional<std::string_view> encoded;
    for (std::string_view parameter : split(target.substr(question + 1), '&')) {
        const auto pair = nameAndValue(parameter);
        if (!pair || pair->first != wire::kQueryParameter) continue;
        if (encoded) return request;  // "d" twice
        encoded = pair->second;
    }
    if (!encoded) return request;
    const std::optional<std::string> signedText = percentDecode(*encoded);
    if (!signedText) return request;

    // The signature closes the text: "&sign=" and 32 lower-case hexadecimal digits.
    const std::size_t tail = wire::kSignPiece.size() + wire::kDigestLength;
    if (signedText->size() <= tail) return request;
    const std::string_view query(signedText->data(), signedText->size() - tail);
    const std::string_view signPiece(signedText->data() + query.size(), wire::kSignPiece.size());
    const std::string_view digest(signedText->data() + query.size() + signPiece.size(), wire::kDigestLength);
    if (signPiece != wire::kSignPiece || !isLowerHex(digest)) return request;
    const std::string expected = wire::signature(query, signKey);
    if (signKey.empty() || CRYPTO_memcmp(expected.data(), digest.data(), wire::kDigestLength) != 0) {
        problem = ParseProblem::BadSignature;
        return request;
    }

    const std::vector<std::string_view> pieces = split(query, '&');
    constexpr std::size_t kHeadPieces = 3;
    if (pieces.size() < kHeadPieces + 1) return request;
    const auto msgId = nameAndValue(pieces[0]);
    const auto sid = nameAndValue(pieces[1]);
    const auto uid = nameAndValue(pieces[2]);
    if (!msgId || msgId->first != "MsgId" || !sid || sid->first != "Sid" || !uid || uid->first != "Uid") return request;
    const auto msgIdValue = parseNumber<int>(msgId->second);
    const auto uidValue = parseNumber<std::int64_t>(uid->second);
    if (!msgIdValue || !uidValue) return request;
    request.msgId_ = *msgIdValue;
    request.sessionId_ = std::string(sid->second);
    request.userId_ = *uidValue;

    for (std::size_t i = kHeadPieces; i < pieces.size(); ++i) {
        const auto field = nameAndValue(pieces[i]);
        if (!field || field->first.empty()) return request;
        std::optional<std::string> value = percentDecode(field->second);
        if (!value) return request;
        request.fields_.emplace_back(std::string(field->first), std::move(*value));
    }
    const auto& last = request.fields_.back();
    const auto command = parseNumber<int>(last.second);
    if (last.first != "ActionID" || !command) return request;
    request.command_ = *command;
    problem = ParseProblem::None;
    return request;
}

const std::string* Request::find(std::string_view name) const {
    for (const auto& [field, value] : fields_)
        if (field == name) return &value;
    return nullptr;
}

int Request::getInt(std::string_view name) const {
    const std::string* value = find(name);
    const auto number = value ? parseNumber<int>(*value) : std::nullopt;
    if (!number) throw CommandError{kResultBadRequest, kTextBadRequest};
    return *number;
}

int Request::getInt(std::string_view name, int fallback) const {
    const std::string* value = find(name);
    const auto number = value ? parseNumber<int>(*value) : std::nullopt;
    return number.value_or(fallback);
}

std::int64_t Request::getInt64(std::string_view name) const {
    const std::string* value = find(name);
    const auto number = value ? parseNumber<std::int64_t>(*value) : std::nullopt;
    if (!number) throw CommandError{kResultBadRequest, kTextBadRequest};
    return *number;
}

std::string Request::getString(std::string_view name) const {
    const std::string* value = find(name);
    if (!value) throw CommandError{kResultBadRequest, kTextBadRequest};
    return *value;
}

std::string Request::getString(std::string_view name, std::string fallback) const {
    if (const std::string* value = find(name)) return *value;
    return fallback;
}

std::optional<std::int64_t> parseId(std::string_view text) {
    const auto id = parseNumber<std::int64_t>(text);
    if (!id || *id <= 0) return std::nullopt;
    return id;
}

}  // namespace server
