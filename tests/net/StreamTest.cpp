// The byte streams: growth in 8 KiB steps, seeking, and the copies that the dispatch makes.
#include "net/Stream.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

TEST(MemoryStream, GrowsInStepsOf8KiBAndTrimsToAnExactSize) {
    CMemoryStream stream;
    const std::string piece(5000, 'x');
    // Three writes give 15000 bytes, which need two steps of 8192, hence the capacity of 16384
    // below.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(stream.Write(piece.data(), 5000), 5000);
    EXPECT_EQ(stream.GetSize(), 15000);
    EXPECT_EQ(stream.GetCapacity(), 16384);

    CMemoryStream small;
    small.Write(piece.data(), 5000);
    EXPECT_EQ(small.GetCapacity(), 8192);
    // Setting the size explicitly also cuts the capacity to exactly that size, and the content
    // must survive the move.
    small.SetSize(5000);
    EXPECT_EQ(small.GetCapacity(), 5000);
    EXPECT_EQ(std::memcmp(small.GetMemory(), piece.data(), 5000), 0);
}

TEST(MemoryStream, SeeksWithoutClampingAndReadsWhatIsThere) {
    CMemoryStream stream;
    stream.Write("0123456789", 10);
    // Four back from the end of 10 is position 6, so the read of 10 bytes below gets only the last
    // 4 and leaves the position at 10.
    EXPECT_EQ(stream.Seek(-4, soFromEnd), 6);
    char out[10] = {};
    EXPECT_EQ(stream.Read(out, 10), 4);
    EXPECT_EQ(std::string(out, 4), "6789");
    // 10 - 20 is returned and kept as -10.
    EXPECT_EQ(stream.Seek(-20, soFromCurrent), -10);
    EXPECT_EQ(stream.Read(out, 1), 0);   // a negative position reads nothing
    EXPECT_EQ(stream.Write("a", 1), 0);  // and takes nothing
    EXPECT_EQ(stream.Read(out, -1), 0);
}

TEST(MemoryStream, SetSizeZeroEmptiesItAndTheNextWriteStartsAtZero) {
    CMemoryStream stream;
    stream.Write("abc", 3);
    stream.SetSize(0);
    EXPECT_EQ(stream.GetSize(), 0);
    // Had the position stayed at 3, the next write would not land at the start.
    EXPECT_EQ(stream.GetPosition(), 0);
    stream.Write("z", 1);
    EXPECT_EQ(std::string(stream.GetMemory(), 1), "z");
}

TEST(MemoryStream, GetBufferIsZeroTerminatedAndZeroFilledPastTheContent) {
    CMemoryStream stream;
    stream.Write("abc", 3);
    // Six bytes are asked for where three exist: three zeros fill up the rest and a seventh byte
    // ends the string, which is why 7 bytes are compared.
    const char* buffer = stream.GetBuffer(6);
    EXPECT_EQ(std::string(buffer, 7), std::string("abc\0\0\0\0", 7));
}

TEST(MemoryStream, CopiesAndLoadsWholeSources) {
    CMemoryStream source;
    const std::string big(100000, 'q');
    source.Write(big.data(), static_cast<int>(big.size()));
    CMemoryStream copy;
    // A count of 0 means the whole source, not nothing.
    EXPECT_EQ(copy.CopyFrom(&source, 0), 100000);  // in chunks, from the beginning
    EXPECT_EQ(copy.GetSize(), 100000);
    source.SetPosition(500);
    CMemoryStream built(&source);
    EXPECT_EQ(built.GetSize(), 100000) << "the whole source, whatever its position";

    CMemoryStream empty, loaded;
    loaded.Write("old", 3);
    loaded.LoadFrom(&empty);
    // Loading replaces the old content even when the source is empty.
    EXPECT_EQ(loaded.GetSize(), 0);
    EXPECT_EQ(copy.CopyFrom(nullptr, 0), 0);
}

TEST(FileStream, SavesAndLoadsThroughAFile) {
    // The process id keeps test runs at the same time from using one file.
    const auto path = std::filesystem::temp_directory_path() / ("vodra-stream-" + std::to_string(::getpid()) + ".bin");
    CMemoryStream stream;
    stream.Write("file bytes", 10);
    ASSERT_TRUE(stream.SaveTo(path.c_str()));
    CMemoryStream back;
    ASSERT_EQ(back.LoadFrom(path.c_str()), 0);
    EXPECT_EQ(std::string(back.GetMemory(), static_cast<std::size_t>(back.GetSize())), "file bytes");

    CFileStream file;
    // The mode "rb+" opens an existing file for reading and writing without emptying it, so the 10
    // bytes are still there to be counted and then cut to 4.
    ASSERT_EQ(file.Open(path.c_str(), 0, 0, "rb+"), 0);
    EXPECT_EQ(file.GetSize(), 10);
    file.SetSize(4);
    EXPECT_EQ(file.GetSize(), 4);
    file.Close();
    std::filesystem::remove(path);
    // With the file removed, loading reports -1 where success gave 0.
    EXPECT_EQ(back.LoadFrom(path.c_str()), -1);
}

}  // namespace
