// The file layer's reads of names that are not plain files: folders, and names with a zero byte inside.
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
        root = std::filesystem::path(::testing::TempDir()) / "vodra-files-test";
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
    }
    EXPECT_FALSE(Files::isSafePackageName("Art/UI/a.png\0"s));
    EXPECT_FALSE(Files::readFile(root.string()));
    EXPECT_FALSE(Files::readFile((root / "Art/UI/a.png").string() + "\0x"s));
    EXPECT_EQ(Files::fileSize((root / "Art/UI/a.png").string() + "\0x"s), -1);
    EXPECT_EQ(Files::fileSize((root / "Art/UI/a.png").string()), 7);
}

}  // namespace
