// The resource pack in front of the package: reads, patches, and damaged packs and patches that change nothing.
#include "foundation/FileInputStream.h"
#include "foundation/OpkArchive.h"
#include "foundation/ResourcePack.h"
#include "foundation/TempFolder.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <optional>
#include <vector>

using foundation_test::TempFolder;
using testing_support::ExpectWarning;

namespace {

// The pack header is five 32-bit fields: the magic at byte 0, the version at 4, the entry count at
// 8, the table's offset at 12 and the start of the data at 16.
constexpr uint32_t kHeaderSize = 20;
// An entry is the key hash at byte 0, the block's offset at 4, the deflated size at 8 and 32 bytes
// of text from 12 on, 44 bytes in all.
constexpr uint32_t kEntrySize = 44;
// A patch header is the two versions, then an offset and a count for each of the three groups: 8 +
// 3 * 8 = 32 bytes.
constexpr uint32_t kPatchHeaderSize = 32;

uint32_t u32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Numbers are little-endian, so the highest byte is taken first and shifted up. The cast to
    // uint8_t matters: a char of 0x80 or more could otherwise be negative and fill the upper bits
    // with ones.
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// Writes in place and does not grow the string, so the four bytes at this position must already
// exist. A value of 0x0102 is stored as 02 01 00 00.
void putU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xff);
}

void appendU32(std::string& bytes, uint32_t value) {
    bytes.append(4, '\0');
    putU32(bytes, bytes.size() - 4, value);
}

// Entries carry a hash and no name. Building it with the pack's own opkKey and hash lets the tests
// find and write entries without a second copy of the algorithm.
uint32_t keyHash(std::string_view name) {
    OpkKey key;
    EXPECT_TRUE(opkKey(name, key));
    return hash(key.data());
}

std::string deflated(std::string_view content) {
    // compressBound gives the worst case, so the buffer is large enough. length goes in as the
    // room and comes back as the bytes written, which the resize then trims to. Empty content
    // still deflates to a few bytes.
    uLongf length = compressBound(content.size());
    std::string out(length, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(content.data()),
             content.size());
    out.resize(length);
    return out;
}

engine::Bytes bytesOf(std::string_view text) { return engine::Bytes(text.begin(), text.end()); }

// A patch file: the records of each group, the added and changed ones followed by their data.
struct PatchFile {
    uint32_t from = 0;
    uint32_t to = 0;
    std::vector<std::pair<std::string, std::string>> added, changed;
    std::vector<std::string> removed;

    std::string bytes() const {
        // The header's space is reserved first and filled in later, because a group's offset is
        // known only once the groups before it have been written.
        std::string out(kPatchHeaderSize, '\0');
        putU32(out, 0, from);
        putU32(out, 4, to);
        // word counts 32-bit header fields: group 2 puts its offset at byte 8 and its count at 12,
        // group 4 uses 16 and 20, and group 6 uses 24 and 28.
        auto group = [&](int word, const auto& files, bool withData) {
            // The present end of the string is where this group's first record will land.
            putU32(out, 4 * word, static_cast<uint32_t>(out.size()));
            putU32(out, 4 * word + 4, static_cast<uint32_t>(files.size()));
            for (const auto& file : files) {
                std::string name, content;
                // The removed files are plain names and the others are pairs. The branch has to be
                // chosen at compile time, since file.first would not compile for a string.
                if constexpr (std::is_same_v<std::decay_t<decltype(file)>, std::string>) {
                    name = file;
                } else {
                    name = file.first;
                    content = file.second;
                }
                // A removal keeps the same 44-byte record, but both its sizes are 0 and no data
                // follows it.
                std::string data = withData ? deflated(content) : std::string();
                appendU32(out, keyHash(name));
                appendU32(out, static_cast<uint32_t>(content.size()));
                appendU32(out, static_cast<uint32_t>(data.size()));
                // Fills the record's text field with a letter that can be recognised, so a test
                // can see the field arrive in the rewritten pack.
                out += std::string(32, 'p');
                out += data;
            }
        };
        group(2, added, true);
        group(4, changed, true);
        group(6, removed, false);
        return out;
    }
};

// Puts a package folder and a pack side by side. The same name has different content in each, so
// what a read returns tells which of the two answered.
class Pack : public ::testing::Test {
protected:
    void SetUp() override {
        // The package root is shared by the whole process, so the old one is kept for TearDown to
        // put back.
        previousRoot = engine::Files::instance().packageRoot();
        std::filesystem::create_directories(folder / "package/Art/UI");
        folder.write("package/Art/UI/tipBack.png", "package tip");
        folder.write("package/Art/UI/other.png", "package other");
        engine::Files::instance().setPackageRoot(folder / "package");
    }
    void TearDown() override {
        // The pack is closed here, while the folder it lies in still exists; the folder member is
        // destroyed only after TearDown.
        pack().closeResourceFile();
        engine::Files::instance().setPackageRoot(previousRoot);
    }
    static ResourcePack& pack() { return ResourcePack::instance(); }
    static std::string read(std::string_view name) {
        auto bytes = engine::Files::instance().read(name);
        // A missing file reads as "(none)", which keeps it apart from an empty file that was
        // found.
        return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
    }
    // Only writes the file. The tests call reInitResource afterwards to have the pack opened.
    void makePack(uint32_t version, const std::map<std::string, std::string>& files) {
        std::map<std::string, engine::Bytes> contents;
        for (const auto& [name, content] : files) contents[name] = bytesOf(content);
        ASSERT_TRUE(c_opk_archive::create(packPath(), version, contents));
    }
    std::string packPath() const { return folder / ResourcePack::kFileName; }
    std::string packBytes() const { return folder.read(ResourcePack::kFileName); }
    void setPackBytes(const std::string& bytes) const { folder.write(ResourcePack::kFileName, bytes); }
    // Where the data block of this entry starts.
    uint32_t dataOffset(const std::string& bytes, std::string_view name) const {
        uint32_t count = u32At(bytes, 8);
        // Searches by hash, as the entries carry no names, and takes the table to begin right
        // after the header. The offset returned is that of the block, whose first four bytes are
        // the inflated length, with the deflated data after them.
        for (uint32_t i = 0; i < count; ++i) {
            if (u32At(bytes, kHeaderSize + kEntrySize * i) == keyHash(name))
                return u32At(bytes, kHeaderSize + kEntrySize * i + 4);
        }
        // The failure is recorded but the test goes on, with 0 as the offset.
        ADD_FAILURE() << "no entry " << name;
        return 0;
    }

    TempFolder folder;
    std::string previousRoot;
};

TEST_F(Pack, ComesBeforeThePackage) {
    makePack(1, {{"Art/UI/tipBack.png", "pack tip"}, {"Art/UI/new.png", "only in the pack"}, {"empty.txt", ""}});
    pack().reInitResource();
    ASSERT_TRUE(pack().isOpen());
    EXPECT_EQ(pack().version(), 1u);

    EXPECT_EQ(read("Art/UI/tipBack.png"), "pack tip");
    // A leading "assets/" or slash does not change which entry is found.
    EXPECT_EQ(read("assets/Art/UI/tipBack.png"), "pack tip");
    EXPECT_EQ(read("/Art/UI/tipBack.png"), "pack tip");
    EXPECT_EQ(read("Art/ui/tipBack.png"), "(none)") << "names are case-sensitive";
    EXPECT_EQ(read("Art/UI/other.png"), "package other");
    EXPECT_EQ(read("Art/UI/new.png"), "only in the pack");
    EXPECT_TRUE(engine::Files::instance().exists("Art/UI/new.png"));
    EXPECT_TRUE(engine::Files::instance().exists("/Art/UI/new.png"));
    // An entry without content is still a hit: the result is empty and not "(none)".
    EXPECT_EQ(read("empty.txt"), "");

    FileInputStream stream("Art/UI/tipBack.png", kLittleEndian);
    // "pack tip" has 8 characters and "package tip" has 11, so the size shows that streams read
    // through the pack too.
    EXPECT_EQ(stream.size(), 8u);

    pack().closeResourceFile();
    EXPECT_EQ(read("Art/UI/tipBack.png"), "package tip");
}

TEST_F(Pack, WithoutEntriesChangesNoRead) {
    // A pack with no entries is valid and open; its reads all fall through to the package.
    makePack(1, {});
    pack().reInitResource();
    EXPECT_TRUE(pack().isOpen());
    EXPECT_EQ(read("Art/UI/tipBack.png"), "package tip");

    pack().deleteResourceFile();
    EXPECT_FALSE(std::filesystem::exists(packPath()));
    EXPECT_FALSE(pack().isOpen());
}

TEST_F(Pack, NamesAreKeyedWithinTheirBuffer) {
    // With 512 units this makes 507 letters after the 4 of "Art/", 511 units in all, and the
    // terminator takes the last one.
    std::string longest = "Art/" + std::string(kOpkKeyUnits - 1 - 4, 'x');  // with the terminator, 512 units
    // The emoji lies beyond 16 bits, and the next name ends in the first byte of an unfinished
    // three-byte character. What matters is that writing and reading turn each name into the same
    // key.
    std::string emoji = "Art/\xf0\x9f\x98\x80.png";
    std::string cut = "Art/cut\xe6";
    makePack(1, {{longest, "longest"}, {emoji, "emoji"}, {cut, "cut"}});
    pack().reInitResource();
    EXPECT_EQ(pack().read(longest), bytesOf("longest"));
    EXPECT_EQ(pack().read(emoji), bytesOf("emoji"));
    EXPECT_EQ(pack().read(cut), bytesOf("cut"));

    OpkKey key;
    // One unit more and the name has no key. A read or a lookup is then a plain miss, while create
    // refuses the whole pack instead of leaving the entry out.
    EXPECT_FALSE(opkKey(longest + "x", key));
    EXPECT_FALSE(pack().read(longest + "x"));
    EXPECT_FALSE(pack().contains(std::string(4000, 'y')));
    EXPECT_FALSE(c_opk_archive::create(folder / "other.opk", 1, {{longest + "x", bytesOf("too long")}}));
}

TEST(PackText, Utf16ToUtf8WritesWholeCharactersThatFit) {
    const uint16_t units[] = {u'A', 0x00e9, 0x4e2d, 0};  // 1, 2 and 3 bytes
    char out[8] = {};
    // The last argument limits the units read, and 0 means up to the terminating zero. The result
    // counts bytes: 1 + 2 + 3 = 6.
    EXPECT_EQ(Utf16ToUtf8_(units, out, sizeof out, 0), 6u);
    EXPECT_EQ(std::string(out, 6), "A\xc3\xa9\xe4\xb8\xad");
    EXPECT_EQ(Utf16ToUtf8_(units, out, 5, 0), 3u) << "the three-byte character does not fit in what is left";
    EXPECT_EQ(Utf16ToUtf8_(units, out, sizeof out, 2), 3u) << "two units asked for";

    const wchar_t wide[] = {L'x', static_cast<wchar_t>(0x1F600), 0};
    // A wide character above 16 bits is written as one question mark, so two characters give two
    // bytes.
    EXPECT_EQ(Utf16ToUtf8_(wide, out, sizeof out, 0), 2u);
    EXPECT_EQ(std::string(out, 2), "x?");
}

TEST_F(Pack, APatchAddsChangesAndRemoves) {
    makePack(3, {{"Art/UI/tipBack.png", "pack tip"}, {"a.txt", "a"}, {"b.txt", "b"}});
    pack().reInitResource();
    // Each group also meets an unusual case: a.txt is added though the pack has it and is
    // overwritten, and d.txt is changed though the pack lacks it and is ignored. Removing
    // tipBack.png uncovers the package's file again.
    PatchFile patch{3,
                    4,
                    {{"c.txt", "added c"}, {"a.txt", "a again"}},
                    {{"b.txt", "b changed"}, {"d.txt", "no d"}},
                    {"Art/UI/tipBack.png"}};
    folder.write("update.patch", patch.bytes());
    ASSERT_TRUE(pack().patchResource(folder / "update.patch"));

    EXPECT_EQ(pack().version(), 4u);
    EXPECT_EQ(read("Art/UI/tipBack.png"), "package tip");
    EXPECT_EQ(read("a.txt"), "a again");
    EXPECT_EQ(read("b.txt"), "b changed");
    EXPECT_EQ(read("c.txt"), "added c");
    EXPECT_EQ(read("d.txt"), "(none)") << "a change of an entry the pack lacks adds nothing";

    // The rewritten file: the new version, its entries by ascending hash, data blocks back to back.
    std::string bytes = packBytes();
    EXPECT_EQ(bytes.substr(0, 4), "OPK2");
    EXPECT_EQ(u32At(bytes, 4), 4u);
    uint32_t count = u32At(bytes, 8);
    // The pack had tipBack, a and b; the patch adds c and removes tipBack, which leaves a, b and
    // c.
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(u32At(bytes, 12), kHeaderSize);
    uint32_t next = u32At(bytes, 16);
    // The data begins right behind the table, at 20 + 44 * 3 = 152.
    EXPECT_EQ(next, kHeaderSize + kEntrySize * count);
    uint32_t previousHash = 0;
    for (uint32_t i = 0; i < count; ++i) {
        size_t entry = kHeaderSize + kEntrySize * i;
        // The first entry has no predecessor to compare with. Strictly ascending hashes also mean
        // that no key appears twice.
        EXPECT_TRUE(i == 0 || u32At(bytes, entry) > previousHash);
        previousHash = u32At(bytes, entry);
        EXPECT_EQ(u32At(bytes, entry + 4), next);
        // A block is its four-byte inflated length plus the deflated bytes, and the size in the
        // entry leaves out those four.
        next += 4 + u32At(bytes, entry + 8);
    }
    EXPECT_EQ(next, bytes.size());
    // a.txt, b.txt and c.txt all got their content from the patch, so the check holds whichever of
    // them has the lowest hash and comes first.
    EXPECT_EQ(bytes.substr(kHeaderSize + 12 + kEntrySize * 0, 4), "pppp") << "the patch's text came along";

    // The rewritten pack opens as it stands.
    pack().reInitResource();
    EXPECT_EQ(read("c.txt"), "added c");
}

TEST_F(Pack, ARefusedPatchLeavesThePackAsItWas) {
    makePack(3, {{"Art/UI/tipBack.png", "pack tip"}});
    pack().reInitResource();
    const std::string before = packBytes();
    std::string good = PatchFile{3, 4, {{"c.txt", "added c"}}, {}, {"Art/UI/tipBack.png"}}.bytes();

    std::string farOffset = good;
    // This is the offset of the added group. In 32 bits, 0xFFFFFFF0 + 44 wraps round to 28, so a
    // bounds check that adds without care would accept it.
    putU32(farOffset, 8, 0xFFFFFFF0u);
    std::string hugeCount = good;
    putU32(hugeCount, 12, 0xFFFFFFFFu);
    std::string hugeData = good;
    // Byte 40 is the deflated size of the first record. Its data starts at 32 + 44 = 76, and in 32
    // bits 76 + 0xFFFFFFF0 wraps to 60, which lies inside the file.
    putU32(hugeData, kPatchHeaderSize + 8, 0xFFFFFFF0u);
    struct Case {
        const char* what;
        std::optional<std::string> bytes;  // none: no patch file at all
    };
    // The cuts each hit a different part. 20 bytes end inside the 32-byte header and 50 inside the
    // first record, which runs from 32 to 76. The last record is a 44-byte removal, so dropping 50
    // bytes takes 6 from the data of c.txt, and dropping 1 shortens only the removal.
    for (const Case& c :
         {Case{"missing", std::nullopt}, Case{"for another version", PatchFile{2, 4, {}, {}, {}}.bytes()},
          Case{"header cut", good.substr(0, 20)}, Case{"record cut", good.substr(0, 50)},
          Case{"data cut", good.substr(0, good.size() - 50)}, Case{"removal cut", good.substr(0, good.size() - 1)},
          Case{"offset past the end", farOffset}, Case{"count past the end", hugeCount},
          Case{"data size past the end", hugeData}}) {
        SCOPED_TRACE(c.what);
        std::string path = folder / "bad.patch";
        // Removes the file of the case before, so a case without bytes really finds nothing.
        std::filesystem::remove(path);
        if (c.bytes) folder.write("bad.patch", *c.bytes);
        ExpectWarning warning("patch");
        EXPECT_FALSE(pack().patchResource(path));
        // A refusal must leave both sides alone: the open pack, seen in its version and reads, and
        // the file on disk, compared byte for byte.
        EXPECT_EQ(pack().version(), 3u);
        EXPECT_EQ(read("Art/UI/tipBack.png"), "pack tip");
        EXPECT_EQ(packBytes(), before);
    }

    // A pack that cannot be rewritten stays too.
    std::filesystem::create_directories(folder / "hexmoor.opk.tmp/x");
    folder.write("good.patch", good);
    {
        ExpectWarning warning("cannot write");
        EXPECT_FALSE(pack().patchResource(folder / "good.patch"));
    }
    EXPECT_EQ(pack().version(), 3u);
    EXPECT_EQ(read("Art/UI/tipBack.png"), "pack tip");
    EXPECT_EQ(packBytes(), before);

    pack().closeResourceFile();
    ExpectWarning warning("no resource pack");
    EXPECT_FALSE(pack().patchResource(folder / "good.patch"));
}

TEST_F(Pack, ADamagedHeaderMeansNoPack) {
    makePack(1, {{"Art/UI/tipBack.png", "pack tip"}});
    const std::string good = packBytes();
    std::string magic = good;
    // Turns the magic OPK2 into OPK1.
    magic[3] = '1';
    std::string count = good;
    putU32(count, 8, 0x7FFFFFFFu);
    std::string table = good;
    // A table offset so near the 32-bit limit that adding one entry's 44 bytes would wrap to 28.
    putU32(table, 12, 0xFFFFFFF0u);
    std::string data = good;
    // The data would start one byte past the end of the file.
    putU32(data, 16, static_cast<uint32_t>(good.size() + 1));
    // The last case is one byte short of the 20-byte header.
    for (const std::string& bytes : {magic, count, table, data, good.substr(0, 19)}) {
        setPackBytes(bytes);
        ExpectWarning warning("damaged");
        pack().reInitResource();
        EXPECT_FALSE(pack().isOpen());
        EXPECT_EQ(read("Art/UI/tipBack.png"), "package tip");
    }
}

TEST_F(Pack, ADamagedEntryIsAMiss) {
    makePack(1, {{"Art/UI/tipBack.png", "pack tip"}, {"Art/UI/other.png", "pack other"}});
    const std::string good = packBytes();
    uint32_t tip = dataOffset(good, "Art/UI/tipBack.png");

    std::string garbage = good;
    // Skips the four length bytes and overwrites the start of the zlib stream, so the data can no
    // longer be inflated.
    garbage.replace(tip + 4, 4, "junk");
    std::string longer = good;
    // "pack tip" inflates to 8 bytes, so a stated length of 9 and one of 7 are both wrong. Data
    // that inflates to another size than stated counts as damaged.
    putU32(longer, tip, 9);
    std::string shorter = good;
    putU32(shorter, tip, 7);
    std::string huge = good;
    putU32(huge, tip, 0xFFFFFFFFu);
    for (const std::string& bytes : {garbage, longer, shorter, huge}) {
        setPackBytes(bytes);
        pack().reInitResource();
        // Set up after the pack is opened, since damage inside a block shows only when that entry
        // is read.
        ExpectWarning warning("does not inflate");
        EXPECT_EQ(read("Art/UI/tipBack.png"), "package tip");
        EXPECT_EQ(read("Art/UI/other.png"), "pack other") << "the other entries still serve";
    }

    // An entry whose block lies outside the file is dropped when the pack opens.
    std::string outside = good;
    // The table is sorted by hash and not in the order given to makePack, so the entry has to be
    // searched for.
    for (uint32_t i = 0; i < 2; ++i) {
        size_t entry = kHeaderSize + kEntrySize * i;
        if (u32At(outside, entry) == keyHash("Art/UI/tipBack.png")) putU32(outside, entry + 4, 0xFFFFFFF0u);
    }
    setPackBytes(outside);
    // Here the warning is awaited before opening, because offsets are checked then. Only the bad
    // entry goes; the pack opens and serves the other one.
    ExpectWarning warning("damaged entries");
    pack().reInitResource();
    EXPECT_TRUE(pack().isOpen());
    EXPECT_EQ(read("Art/UI/tipBack.png"), "package tip");
    EXPECT_EQ(read("Art/UI/other.png"), "pack other");
}

}  // namespace
