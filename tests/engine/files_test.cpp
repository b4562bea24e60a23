// The file layer's reads of names that are not plain files (folders, and names with a zero byte inside), and the sizes
// of packaged names.
#include "engine/res/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using engine::Files;

namespace {

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of each test's own: the tests may run at the same time.
        root = std::filesystem::path(::testing::TempDir()) /
               (std::string("vodra-files-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Art/UI");
        std::ofstream(root / "Art/UI/a.png", std::ios::binary) << "picture";
        saved = Files::instance().packageRoot();
        Files::instance().setPackageRoot(root.string());
    }
    void TearDown() override {
        Files::instance().setPackageRoot(saved);
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::string saved;
};

TEST_F(FileLayer, AFolderOrANameCutByAZeroByteReadsAsNothing) {
    using namespace std::string_literals;
    ASSERT_EQ(Files::instance().readText("Art/UI/a.png"), "picture");
    // Each of these would open the folder, or a.png under another name, at the system's calls.
    const std::string names[] = {"Art/UI", "Art/UI/", "Art\0/UI/a.png"s, "Art/UI/a.png\0.ccbi"s, "\0"s};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Files::instance().read(name));
        EXPECT_FALSE(Files::instance().exists(name));
        EXPECT_EQ(Files::instance().packagePath(name), "");
        EXPECT_EQ(Files::instance().size(name), -1);
    }
    EXPECT_FALSE(Files::isSafePackageName("Art/UI/a.png\0"s));
    EXPECT_FALSE(Files::readFile(root.string()));
    EXPECT_FALSE(Files::readFile((root / "Art/UI/a.png").string() + "\0x"s));
    EXPECT_EQ(Files::fileSize((root / "Art/UI/a.png").string() + "\0x"s), -1);
    EXPECT_EQ(Files::fileSize((root / "Art/UI/a.png").string()), 7);
}

// A size, or a file on disk, is that of what a read gives: the overlay's answer first, the package's file when it has
// none.
TEST_F(FileLayer, ASizeIsThatOfWhatAReadGives) {
    Files& files = Files::instance();
    EXPECT_EQ(files.size("Art/UI/a.png"), 7);
    EXPECT_EQ(files.size("Art/UI/none.png"), -1);
    EXPECT_EQ(files.diskPath("Art/UI/a.png"), (root / "Art/UI/a.png").string());
    EXPECT_EQ(files.diskPath("Art/UI"), "") << "a folder is no file";
    int reads = 0;
    files.setOverlay(
        [&](std::string_view name) -> std::optional<engine::Bytes> {
            ++reads;
            if (name == "Art/UI/a.png") return engine::Bytes(3, 'x');
            return std::nullopt;
        },
        [](std::string_view name) { return name == "Art/UI/a.png"; });
    EXPECT_EQ(files.size("Art/UI/a.png"), 3);
    EXPECT_EQ(files.size("Art/UI/b.png"), -1);
    EXPECT_EQ(reads, 1) << "a name that the overlay lacks is not read from it";
    EXPECT_EQ(files.diskPath("Art/UI/a.png"), "") << "the overlay's answer is no file on disk";
    files.setOverlay(nullptr);
}

}  // namespace
