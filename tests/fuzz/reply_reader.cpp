// The reply reader, as the handlers use it: a reply (header, then fields, strings, records and lists) walked by a
// little program of reads that the input also chooses.
//
// Input: one control byte (bit 0: write the true length into the prefix, so that the payload gets explored; bits 1
// to 7: the program's length), the program (one read per byte), then the reply body.
#include "FuzzSupport.h"

#include "net/NetReader.h"
#include "net/Stream.h"

namespace {

enum Op : uint8_t {
    kInt,
    kDword,
    kShort,
    kWord,
    kByte,
    kInt64,
    kFloat,
    kDouble,
    kText,       // length-prefixed, as the handlers read their strings
    kFixedText,  // a fixed length from the op byte's upper bits
    kCopyText,   // into the caller's buffer
    kRecordBegin,
    kRecordEnd,
    kRecordNumber,
    kList,  // a counted list of records, each an int and a string
    kOpCount
};

void checkCursor(const CNetReader& reader, int size) {
    FUZZ_CHECK(reader.bytesLeft() >= 0);
    FUZZ_CHECK(reader.bytesLeft() <= size);
}

void run(CNetReader& reader, std::string_view program, int size) {
    char buffer[16];
    for (char raw : program) {
        const auto op = static_cast<uint8_t>(raw);
        const int argument = op >> 4;
        switch (op % kOpCount) {
            case kInt:
                reader.getInt();
                break;
            case kDword:
                reader.getDWORD();
                break;
            case kShort:
                reader.getSHORT();
                break;
            case kWord:
                reader.getWORD();
                break;
            case kByte:
                reader.getBYTE();
                break;
            case kInt64:
                reader.getInt64();
                break;
            case kFloat:
                reader.getFloat();
                break;
            case kDouble:
                reader.getDouble();
                break;
            case kText: {
                const std::string text = reader.getString();
                FUZZ_CHECK(text.size() <= static_cast<size_t>(size));
                break;
            }
            case kFixedText: {
                const char* text = reader.getString(argument);
                if (text) FUZZ_CHECK(std::char_traits<char>::length(text) <= static_cast<size_t>(argument));
                break;
            }
            case kCopyText:
                if (reader.getString(buffer, argument % static_cast<int>(sizeof buffer))) {
                    FUZZ_CHECK(buffer[argument % sizeof buffer] == '\0');
                }
                break;
            case kRecordBegin:
                reader.recordBegin();
                break;
            case kRecordEnd:
                reader.recordEnd();
                break;
            case kRecordNumber:
                reader.getRecordNumber();
                break;
            case kList: {
                const int count = reader.getListCount();
                FUZZ_CHECK(count >= 0 && count <= size / 4);
                for (int i = 0; i < count; ++i) {
                    reader.recordBegin();
                    reader.getInt();
                    reader.getString();
                    reader.recordEnd();
                    checkCursor(reader, size);
                }
                break;
            }
            default:
                break;
        }
        checkCursor(reader, size);
    }
    // Whatever the program left open closes without leaving the data.
    while (!reader.IsStatusReady()) {
        reader.recordEnd();
        checkCursor(reader, size);
    }
    reader.freeStringBuffer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::silenceLog();
    fuzz::Input input(data, size);
    const uint8_t control = input.byte();
    const std::string_view program = input.take(control >> 1);
    std::string body(input.rest());
    if ((control & 1) && body.size() >= 4) {
        const auto length = static_cast<uint32_t>(body.size());
        for (int i = 0; i < 4; ++i) body[static_cast<size_t>(i)] = static_cast<char>(length >> (8 * i) & 0xff);
    }

    CMemoryStream reply;
    reply.WriteBuffer(body.data(), static_cast<int>(body.size()));
    CNetReader& reader = *CNetReader::getInstance();
    if (!reader.pushNetStreamEx(&reply)) {
        FUZZ_CHECK(!reader.getErrMsg().empty());  // a refusal always says why
        FUZZ_CHECK(reader.bytesLeft() == 0);      // and leaves nothing to read
        run(reader, program, 0);
        return 0;
    }
    const int payload = reader.bytesLeft();
    FUZZ_CHECK(payload >= 0 && payload <= static_cast<int>(body.size()) - 24);
    run(reader, program, payload);
    return 0;
}
