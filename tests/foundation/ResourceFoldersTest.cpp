// The fixed table of resource folders.
#include "foundation/CFGReader.h"

#include <gtest/gtest.h>

namespace {

// One lookup and its result. The folder "none" is the default that LookUp passes in, so it marks a
// pair the table does not hold.
struct FolderCase {
    const char* section;
    const char* key;
    const char* folder;
};

class ResourceFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ResourceFolders, LookUp) {
    const FolderCase& c = GetParam();
    EXPECT_EQ(CFGReader::instance().get_profile_string(c.section, c.key, "none"), c.folder)
        << c.section << "/" << c.key;
}

// A folder need not repeat its key, as Card gives Art/CardEx/. The folders found end in a slash,
// so a file name can follow directly. The misses cover a key in the wrong case, a key under the
// wrong section and empty names.
INSTANTIATE_TEST_SUITE_P(Table, ResourceFolders,
                         ::testing::Values(FolderCase{"Audio", "SoundEft", "Audio/"},
                                           FolderCase{"Art", "Card", "Art/CardEx/"},
                                           FolderCase{"Art", "skill", "Art/skill/"},
                                           FolderCase{"Art", "Skill", "none"},      // keys are case-sensitive
                                           FolderCase{"Script", "Script", "none"},  // a key of "Scheme"
                                           FolderCase{"Scheme", "Script", "Script/"}, FolderCase{"", "", "none"}));

}  // namespace
