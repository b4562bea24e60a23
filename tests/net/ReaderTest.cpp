// The reply reader: the header, payload reads, records and lists, and bodies that are damaged.
#include "ReplyBytes.h"
#include "net/NetReader.h"
#include "net/Stream.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using net_test::Bytes;
using net_test::streamOf;

class Reader : public ::testing::Test {
protected:
    void SetUp() override {
        CNetReader::setReloginHook([this] { ++relogins; });
    }
    void TearDown() override { CNetReader::setReloginHook(nullptr); }

    // Loads a body into a fresh reader; the stream stays alive for the reads that follow.
    bool load(const std::string& body) {
        stream = streamOf(body);
        return reader.pushNetStreamEx(stream.get());
    }
    // Loads a body that has a record payload, and leaves the cursor at the payload.
    void loadPayload(const Bytes& payload) {
        Bytes all;
        all.header().raw(payload.bytes());
        ASSERT_TRUE(load(all.body()));
    }

    CNetReader reader;
    std::unique_ptr<CMemoryStream> stream;
    int relogins = 0;
};

TEST_F(Reader, ReadsTheHeaderAndThePayload) {
    Bytes b;
    b.i32(0)
        .i32(9)
        .str("")
        .i32(1204)
        .str("")
        .i32(-3)
        .i16(-1)
        .str("Moonsteel")
        .raw(std::string("\x07\0\0\0\0\0\0\0", 8));
    ASSERT_TRUE(load(b.body()));
    EXPECT_EQ(reader.getResult(), 0);
    EXPECT_EQ(reader.getRmId(), 9);
    EXPECT_EQ(reader.getActionID(), 1204);
    EXPECT_EQ(reader.getErrMsg(), "");
    EXPECT_EQ(reader.getInt(), -3);
    EXPECT_EQ(reader.getWORD(), 65535);
    EXPECT_EQ(reader.getString(), "Moonsteel");
    EXPECT_EQ(reader.getInt64(), 7);
    EXPECT_EQ(reader.getInt(), 0);  // past the end: 0, and nothing moves
    EXPECT_EQ(reader.getString(), "");
}

TEST_F(Reader, AMinimalBodyLoadsWithEmptyTexts) {
    ASSERT_TRUE(load(Bytes().header().body()));
    EXPECT_EQ(reader.getActionID(), 77);
    EXPECT_EQ(reader.getInt(), 0);
    EXPECT_EQ(relogins, 0);
}

TEST_F(Reader, ShortAndWordReadTheSameBytesSignedAndUnsigned) {
    loadPayload(Bytes().i16(-1).i16(-1));
    EXPECT_EQ(reader.getSHORT(), -1);
    EXPECT_EQ(reader.getWORD(), 65535);
}

TEST_F(Reader, RefusesDamagedBodiesAndLeavesNothingReadable) {
    const struct {
        const char* what;
        std::string body;
        const char* error;
        bool relogin;
    } cases[] = {
        {"empty body", "", "网络请求异常！", true},
        {"only a prefix", Bytes().body(), "服务器维护中", false},
        {"three bytes", std::string("\x03\0\0", 3), "服务器维护中", false},
        {"prefix too large", Bytes().header().body(40), "服务器维护中", false},
        {"prefix too small", Bytes().header().i32(5).body(24), "服务器维护中", false},
        {"an error page", "<html><body>500 Internal Server Error</body></html>", "服务器维护中", false},
        {"header cut after Result", Bytes().i32(0).i32(0).body(), "服务器维护中", false},
        {"error text longer than the body", Bytes().i32(3).i32(0).i32(1000).raw("abc").i32(1).i32(0).body(),
         "服务器维护中", false},
        {"error length near 2^31", Bytes().i32(3).i32(0).i32(0x7ffffff0).i32(1).i32(0).body(), "服务器维护中", false},
        {"St longer than the body", Bytes().i32(0).i32(0).str("").i32(1).i32(50).body(), "服务器维护中", false},
    };
    for (const auto& c : cases) {
        // A good reply first: a failed load must not leave its values or its data behind.
        ASSERT_TRUE(load(Bytes().header(7, "old").i32(5).body()));
        relogins = 0;
        EXPECT_FALSE(load(c.body)) << c.what;
        EXPECT_EQ(reader.getResult(), 0) << c.what;
        EXPECT_EQ(reader.getErrMsg(), c.error) << c.what;
        EXPECT_EQ(relogins, c.relogin ? 1 : 0) << c.what;
        EXPECT_EQ(reader.getInt(), 0) << c.what;
        EXPECT_EQ(reader.bytesLeft(), 0) << c.what;
        EXPECT_TRUE(reader.IsStatusReady()) << c.what;
    }
}

TEST_F(Reader, ANullStreamIsAFailedTransferWithoutRelogin) {
    ASSERT_TRUE(load(Bytes().header().i32(5).body()));
    EXPECT_FALSE(reader.pushNetStreamEx(nullptr));
    EXPECT_EQ(reader.getErrMsg(), "网络请求异常！");
    EXPECT_EQ(reader.getInt(), 0);
    EXPECT_EQ(relogins, 0);
}

TEST_F(Reader, ResultsOfTheServer) {
    ASSERT_TRUE(load(Bytes().header(10001, "expired").body()));
    EXPECT_EQ(reader.getResult(), 10001);
    EXPECT_EQ(relogins, 1);
    ASSERT_TRUE(load(Bytes().header(5, "Not enough gold").body()));
    EXPECT_EQ(reader.getResult(), 5);
    EXPECT_EQ(reader.getErrMsg(), "Not enough gold");
    EXPECT_EQ(relogins, 1);
    // A negative error length reads as an empty text and consumes nothing.
    ASSERT_TRUE(load(Bytes().i32(4).i32(0).i32(-8).i32(1204).i32(0).i32(99).body()));
    EXPECT_EQ(reader.getErrMsg(), "");
    EXPECT_EQ(reader.getActionID(), 1204);
    EXPECT_EQ(reader.getInt(), 99);
}

TEST_F(Reader, StringsAreCutAtAZeroByteButConsumedWhole) {
    loadPayload(Bytes().str(std::string("ab\0cd", 5)).i32(8).i32(-1).i32(3));
    EXPECT_EQ(reader.getString(), "ab");
    EXPECT_EQ(reader.getInt(), 8);
    EXPECT_EQ(reader.getString(), "");  // negative length: nothing consumed
    EXPECT_EQ(reader.getInt(), 3);
    char out[4] = "xyz";
    EXPECT_FALSE(reader.getString(out, -1));
    EXPECT_EQ(reader.getString(-1), nullptr);
}

TEST_F(Reader, RecordsSkipWhatWasNotReadAndUndoOverReading) {
    Bytes payload;
    payload.i32(12).i32(1).i32(2);                 // a record of two ints: only the first is read
    payload.i32(4);                                // an empty record
    payload.i32(8).i32(3);                         // a record of one int, read twice over
    payload.i32(20).i32(12).i32(4).i32(5).i32(6);  // a record holding a record, then an int
    payload.i32(42);
    loadPayload(payload);

    ASSERT_TRUE(reader.recordBegin());
    EXPECT_EQ(reader.getInt(), 1);
    reader.recordEnd();

    EXPECT_FALSE(reader.recordBegin());
    reader.recordEnd();

    ASSERT_TRUE(reader.recordBegin());
    EXPECT_EQ(reader.getInt(), 3);
    EXPECT_EQ(reader.getInt(), 20);  // over-read into the next record
    EXPECT_EQ(reader.getInt(), 12);
    reader.recordEnd();

    ASSERT_TRUE(reader.recordBegin());
    ASSERT_TRUE(reader.recordBegin());
    EXPECT_EQ(reader.getInt(), 4);
    reader.recordEnd();
    EXPECT_EQ(reader.getInt(), 6);
    reader.recordEnd();
    EXPECT_TRUE(reader.IsStatusReady());
    EXPECT_EQ(reader.getInt(), 42);
}

TEST_F(Reader, RecordSizesNeverMoveTheCursorOutsideTheData) {
    loadPayload(Bytes().i32(-100).i32(7));
    EXPECT_FALSE(reader.recordBegin());  // counts as 4
    reader.recordEnd();
    EXPECT_EQ(reader.getInt(), 7);

    loadPayload(Bytes().i32(0x7fffffff).i32(7));
    EXPECT_TRUE(reader.recordBegin());
    reader.recordEnd();  // to the end of the data, not past it
    EXPECT_EQ(reader.bytesLeft(), 0);
    EXPECT_EQ(reader.getInt(), 0);

    loadPayload(Bytes().raw("abc"));
    EXPECT_FALSE(reader.recordBegin());  // 3 bytes left: nothing opens
    EXPECT_TRUE(reader.IsStatusReady());
    reader.recordEnd();
    EXPECT_EQ(reader.bytesLeft(), 3);
}

// A record's damaged list count or nested size ends with the record, so the next record is never read as a part
// of it.
TEST_F(Reader, ListsAndRecordsInsideARecordEndWithIt) {
    Bytes payload;
    payload.i32(20).i32(1000).i32(8).i32(5).i32(99);  // a record: a list that says 1000, holds one, then an int
    payload.i32(12).i32(7).i32(8);                    // the next record
    payload.i32(16).i32(100).i32(1).i32(2);           // a record holding a record that says it is 100 bytes
    payload.i32(42);
    loadPayload(payload);

    ASSERT_TRUE(reader.recordBegin());
    EXPECT_EQ(reader.recordBytesLeft(), 16);
    const int count = reader.getListCount();
    EXPECT_EQ(count, 3);  // what the 12 bytes left of the record could hold, not 1000
    ASSERT_TRUE(reader.recordBegin());
    EXPECT_EQ(reader.getInt(), 5);
    reader.recordEnd();
    EXPECT_EQ(reader.getInt(), 99);
    EXPECT_EQ(reader.recordBytesLeft(), 0);  // a loop over the list stops here
    reader.recordEnd();

    ASSERT_TRUE(reader.recordBegin());
    EXPECT_EQ(reader.getInt(), 7);
    reader.recordEnd();

    ASSERT_TRUE(reader.recordBegin());
    ASSERT_TRUE(reader.recordBegin());
    EXPECT_EQ(reader.recordBytesLeft(), 8);  // limited to what encloses it
    reader.recordEnd();
    EXPECT_EQ(reader.recordBytesLeft(), 0);
    reader.recordEnd();
    EXPECT_TRUE(reader.IsStatusReady());
    EXPECT_EQ(reader.recordBytesLeft(), reader.bytesLeft());
    EXPECT_EQ(reader.getInt(), 42);
}

TEST_F(Reader, ListCountsAreBoundedByTheData) {
    loadPayload(Bytes().i32(-5));
    EXPECT_EQ(reader.getListCount(), 0);
    loadPayload(Bytes().i32(0x7fffffff).i32(1).i32(2));
    EXPECT_EQ(reader.getListCount(), 2);
    loadPayload(Bytes().i32(1).i32(8).i32(9));
    EXPECT_EQ(reader.getListCount(), 1);
}

}  // namespace
