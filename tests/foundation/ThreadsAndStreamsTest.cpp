// The worker thread and the typed file stream.
#include "foundation/FileInputStream.h"
#include "foundation/TempFolder.h"
#include "foundation/Threads.h"

#include <gtest/gtest.h>

#include <atomic>

using foundation_test::TempFolder;

namespace {

// The worker adds to the caller's int until running() turns false, while the test thread polls the
// same int under the same lock; a count above 0 proves that both reach one object.
TEST(Thread, SharesItsDataAndStopsWhenDestroyed) {
    int shared = 0;
    std::atomic<int> stops{0};
    {
        c_thread<int> worker(
            [](c_thread<int>& self) {
                while (self.running()) {
                    if (int* value = self.lock_user_data()) {
                        ++*value;
                        self.unlock_user_data();
                    }
                    c_thread<int>::yield();
                }
            },
            [&](c_thread<int>&) { ++stops; }, &shared);
        EXPECT_TRUE(worker.started());
        while (true) {
            int* value = worker.lock_user_data();
            ASSERT_NE(value, nullptr);
            // Copied out under the lock, so that the unlock comes before the break as well as
            // before another round.
            bool counted = *value > 0;
            worker.unlock_user_data();
            if (counted) break;
            c_thread<int>::yield();
        }
    }
    // Read only after the inner scope has destroyed the worker; the stop callback must have run
    // exactly once by then.
    EXPECT_EQ(stops, 1);
}

TEST(Thread, ARoutineThatReturnedEarlyIsStillStoppedAndJoined) {
    std::atomic<int> stops{0};
    std::atomic<bool> done{false};
    {
        c_thread<int> worker([&](c_thread<int>&) { done = true; }, [&](c_thread<int>&) { ++stops; }, nullptr);
        while (!done) c_thread<int>::yield();
        EXPECT_EQ(worker.lock_user_data(), nullptr) << "no data, no lock";
    }
    EXPECT_EQ(stops, 1);
}

class Stream : public ::testing::Test {
protected:
    // Nine bytes: the typed reads below take eight, and the lone 05 is too short for a two-byte
    // value.
    void SetUp() override { folder.write("data.bin", std::string("\x01\x02\x03\x04\xff\xff\x80\x7f\x05", 9)); }
    TempFolder folder;
};

TEST_F(Stream, ReadsInTheDeviceOrder) {
    FileInputStream in((folder / "data.bin").c_str(), FileInputStream::getEndianMode());
    ASSERT_TRUE(in.isOpen());
    EXPECT_EQ(in.size(), 9u);
    EXPECT_EQ(in.readU32(), 0x04030201u);
    EXPECT_EQ(in.readS16(), -1);
    EXPECT_EQ(in.readU8(), 0x80);
    EXPECT_EQ(in.readS8(), 0x7f);
    EXPECT_FALSE(in.failed());
    // 4 + 2 + 1 + 1 bytes are gone, so one is left. The failed read uses it up: the next readU8
    // gives 0, not 5.
    EXPECT_EQ(in.readU16(), 0) << "a value cut by the end reads as 0";
    EXPECT_TRUE(in.failed());
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(in.readU8(), 0);
}

TEST_F(Stream, SwapsForTheOtherOrder) {
    FileInputStream in((folder / "data.bin").c_str(), kBigEndian);
    EXPECT_EQ(in.readU32(), 0x01020304u);
    EXPECT_EQ(in.readU16(), 0xffffu);
    // 80 7f taken high byte first is 0x807f, or -32641 as a signed value.
    EXPECT_EQ(in.readS16(), static_cast<int16_t>(0x807f));
}

TEST_F(Stream, BlocksStopAtTheEnd) {
    FileInputStream in((folder / "data.bin").c_str(), kLittleEndian);
    in.readU32();
    char block[16] = {};
    // Nine bytes less the four just read leave five, fewer than the 16 asked for.
    EXPECT_EQ(in.readBlock(block, sizeof block), 5u);
    EXPECT_EQ(block[4], '\x05');
    EXPECT_EQ(in.readU32(), 0u);

    FileInputStream missing((folder / "missing.bin").c_str(), kLittleEndian);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.readU32(), 0u);
    EXPECT_EQ(missing.readBlock(block, sizeof block), 0u);
}

}  // namespace
