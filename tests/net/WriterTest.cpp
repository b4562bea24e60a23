// The request writer: the exact query text, the signature and the URL of known requests.
#include "NetTestKeys.h"
#include "net/NetWriter.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>

namespace {

// CNetWriter is used through static calls, so a key, URL, session or user set by one test is still
// there for the next. SetUp puts all four back to known values, and the literal texts expected
// below depend on them.
class Writer : public ::testing::Test {
protected:
    void SetUp() override {
        CNetWriter::getInstance();
        ASSERT_TRUE(CNetWriter::setSigningKey(net_test::kKeys.sign));
        CNetWriter::setUrl("http://127.0.0.1:1/service.aspx");
        CNetWriter::setSessionID("");
        CNetWriter::setUserID(0);
    }
};

// The field value is encoded when written and the whole text again when the URL is built. The
// space becomes %20 in the query text and %2520 in the URL, while the separators, encoded once,
// become %3d and %26.
TEST_F(Writer, BuildsTheWorkedRequestExactly) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("Name", "a b");
    CNetWriter::writeInt32("ActionID", 9101);
    EXPECT_EQ(CNetWriter::getQueryText(), "MsgId=1&Sid=&Uid=0&Name=a%20b&ActionID=9101");
    EXPECT_EQ(CNetWriter::generatePostData(9101),
              "http://127.0.0.1:1/service.aspx?d=MsgId%3d1%26Sid%3d%26Uid%3d0%26Name%3da%2520b%26ActionID%3d9101"
              "%26sign%3d5d16cc799620204e22f028997cfb4207");
}

TEST_F(Writer, ARequestWithoutFieldsIsTheHeadAndTheCommand) {
    CNetWriter::resetDataNoRefCount();
    // The command has to be written as a field by the caller. The number passed to
    // generatePostData adds no second ActionID to the text.
    CNetWriter::writeInt32("ActionID", 1008);
    EXPECT_EQ(CNetWriter::generatePostData(1008),
              "http://127.0.0.1:1/service.aspx?d=MsgId%3d1%26Sid%3d%26Uid%3d0%26ActionID%3d1008"
              "%26sign%3dce38214a45faeb5130266a40d9fe089a");
    // Nothing changes between two requests built alike: no time stamp, no nonce.
    const std::string first = CNetWriter::generatePostData(1008);
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("ActionID", 1008);
    EXPECT_EQ(CNetWriter::generatePostData(1008), first);
}

TEST_F(Writer, EncodesTextValuesSoThatTheyCannotSplitIntoFields) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("A", "x&B=1");
    CNetWriter::writeString("Cn", "\xe4\xb8\xad");
    // A null text leaves its field out altogether, whereas an empty one keeps the name: the
    // expected text has "Empty=" and no "Null".
    CNetWriter::writeString("Null", nullptr);
    CNetWriter::writeString("Empty", "");
    CNetWriter::writeInt32("Neg", -5);
    // This value does not fit in 32 bits, so a narrowing on the way would change the digits.
    CNetWriter::writeInt64("Big", CInt64(-9000000000LL));
    CNetWriter::writeFloat("F", 1.5f);
    CNetWriter::writeWord("W", 65535);
    EXPECT_EQ(CNetWriter::getQueryText(),
              "MsgId=1&Sid=&Uid=0&A=x%26B%3d1&Cn=%e4%b8%ad&Empty=&Neg=-5&Big=-9000000000&F=1.500000&W=65535");
    const std::string url = CNetWriter::generatePostData();
    EXPECT_NE(url.find("Cn%3d%25e4%25b8%25ad"), std::string::npos);  // encoded twice
    // The minus sign passes through both encodings unchanged.
    EXPECT_NE(url.find("Neg%3d-5"), std::string::npos);

    const unsigned char bytes[] = {'a', 0, 0xff};
    EXPECT_EQ(CNetWriter::url_encode(bytes, 3), "a%00%ff") << "the byte form goes past a zero byte";
    EXPECT_EQ(CNetWriter::url_encode(reinterpret_cast<const char*>(bytes)), "a");
}

TEST_F(Writer, SettingTheIdentityRestartsTheQueryText) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("Lost", 1);
    // Text gathered so far is thrown away, so the session and user must be set before the fields
    // of a request are written.
    CNetWriter::setSessionID("s1d");
    EXPECT_EQ(CNetWriter::getQueryText(), "MsgId=1&Sid=s1d&Uid=0");
    CNetWriter::writeInt32("Lost", 1);
    CNetWriter::setUserID(CInt64(42));
    EXPECT_EQ(CNetWriter::getQueryText(), "MsgId=1&Sid=s1d&Uid=42");
    CNetWriter::setSessionID(nullptr);  // ignored
    EXPECT_EQ(CNetWriter::getSessionID(), "s1d");
}

TEST_F(Writer, SendsNothingWithoutAValidSigningKey) {
    // A refused key also drops the one that SetUp installed; the old key does not stay in force.
    EXPECT_FALSE(CNetWriter::setSigningKey("0123456789abcdef0123456789abcdef"));  // lower case
    EXPECT_FALSE(CNetWriter::hasSigningKey());
    CNetWriter::resetDataNoRefCount();
    // The expectation is set up before the call that gives the warning.
    testing_support::ExpectWarning warning("request 1004 not sent");
    EXPECT_EQ(CNetWriter::generatePostData(1004), "");
}

}  // namespace
