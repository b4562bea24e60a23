/*
 * Gathers a reply's values in a payload, lowest byte first, and puts the header before it at the
 * end. Records may nest: openRecords_ is a stack of their starting offsets, and each length is
 * filled in when its record closes.
 */
#include "server/core/Reply.h"

#include "server/core/Log.h"

#include <bit>
#include <cstring>

namespace server {

namespace {
constexpr int kIntBytes = 4;

void patchInt(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < kIntBytes; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
}  // namespace

void Reply::putLittle(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) payload_.push_back(static_cast<char>(value >> (8 * i)));
}

void Reply::putFloat(float value) { putDword(std::bit_cast<std::uint32_t>(value)); }
void Reply::putDouble(double value) { putLittle(std::bit_cast<std::uint64_t>(value), 8); }

void Reply::putString(std::string_view text) {
    putInt(static_cast<std::int32_t>(text.size()));
    payload_.append(text);
}

void Reply::beginRecord() {
    openRecords_.push_back(payload_.size());
    putInt(0);  // patched by endRecord
}

void Reply::endRecord() {
    if (openRecords_.empty()) {
        log::line("reply: a record was closed that was never opened");
        return;
    }
    const std::size_t at = openRecords_.back();
    openRecords_.pop_back();
    // The length counts its own four bytes: a record opened at offset 10 and closed at size 30
    // gets 20, an empty one 4.
    patchInt(payload_, at, static_cast<std::uint32_t>(payload_.size() - at));
}

void Reply::fail(int result, std::string text) {
    result_ = result;
    errorText_ = std::move(text);
    // What the handler wrote so far is dropped, open records included, so values put before a
    // failure are not sent.
    payload_.clear();
    openRecords_.clear();
}

std::string Reply::finish(int actionId) {
    if (!openRecords_.empty()) log::line("reply {}: {} record(s) left open", actionId, openRecords_.size());
    while (!openRecords_.empty()) endRecord();
    // The header gets a Reply of its own because its length prefix covers header and payload
    // together.
    Reply header;
    header.putInt(0);  // the length prefix, patched below
    header.putInt(result_);
    header.putInt(rmId_);
    header.putString(errorText_);
    header.putInt(actionId);
    header.putString(st_);
    std::string body = std::move(header.payload_);
    body += payload_;
    patchInt(body, 0, static_cast<std::uint32_t>(body.size()));
    return body;
}

}  // namespace server
