// The window's pure parts: where a mouse position lands in the game, the wheel's drag, the window's size, the
// frame option, and the local server's keys.
#include "desktop/DesktopHost.h"
#include "desktop/LocalServer.h"
#include "desktop/Options.h"
#include "engine/app/Director.h"
#include "support/Warnings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using engine::Size;
using engine::Vec2;
namespace fs = std::filesystem;

// Each row runs through two conversions: window points to frame pixels, then frame pixels to
// design points with y turned upwards. For the 600 x 850 window at 2x, mouse (60, 0) becomes pixel
// (120, 0). The 480 x 850 design fills 960 of the 1200 pixels, so each side bar is 120 wide and
// the point lands on the design's left edge, (0, 850).
TEST(DesktopPointer, WindowPointsReachDesignPointsThroughThePixelRatioAndTheBars) {
    const struct {
        const char* what;
        Size window;  // points
        Size frame;   // pixels
        Vec2 mouse;   // window points, y down
        Vec2 design;  // points, y up
    } cases[] = {
        {"same size, centre", {480, 850}, {480, 850}, {240, 425}, {240, 425}},
        {"same size, top left", {480, 850}, {480, 850}, {0, 0}, {0, 850}},
        {"2x pixels", {480, 850}, {960, 1700}, {120, 850}, {120, 0}},
        {"wider at 2x: bars left and right", {600, 850}, {1200, 1700}, {60, 0}, {0, 850}},
        {"wider at 2x, centre", {600, 850}, {1200, 1700}, {300, 425}, {240, 425}},
        {"taller: bars above and below", {480, 1000}, {480, 1000}, {240, 75}, {240, 850}},
        {"half size", {240, 425}, {240, 425}, {120, 425}, {240, 0}},
    };
    engine::Director& director = engine::Director::instance();
    director.setDesignResolution(480, 850);
    for (const auto& c : cases) {
        director.setFrameSize(int(c.frame.width), int(c.frame.height));
        Vec2 pixels = desktop::windowToFramePixels(c.mouse, c.window, c.frame);
        Vec2 point = director.framePixelsToPoints(pixels.x, pixels.y);
        EXPECT_NEAR(point.x, c.design.x, 0.01) << c.what;
        EXPECT_NEAR(point.y, c.design.y, 0.01) << c.what;
    }
    // The director is one instance for the whole process, and the last row leaves it at 240 x 425.
    // Without this, tests that run later would start from that frame.
    director.setFrameSize(480, 850);
}

// The last argument is the drag in pixels for one wheel step, so two steps down give 200 - 2 * 48
// = 104. The sideways sign is the opposite one: a positive x step moves the finger left, 100 - 48
// = 52.
TEST(DesktopPointer, TheWheelDragsTheWayAThumbWould) {
    const Vec2 start{100, 200};
    // Turning up shows what lies above: the finger moves down the screen (pixels grow downwards).
    EXPECT_EQ(desktop::wheelDragEnd(start, 0, 1, 48), (Vec2{100, 248}));
    EXPECT_EQ(desktop::wheelDragEnd(start, 0, -2, 48), (Vec2{100, 104}));
    EXPECT_EQ(desktop::wheelDragEnd(start, 1, 0, 48), (Vec2{52, 200}));
}

// A larger screen doesn't enlarge the window. Otherwise the tighter side sets the scale and the
// other is rounded down: 480 * 704 / 850 = 397.5 gives 397, and 850 * 300 / 480 = 531.25 gives
// 531.
TEST(DesktopWindow, FitsTheScreenKeepingItsShape) {
    EXPECT_EQ(desktop::fitInto({480, 850}, {1920, 1016}), (Size{480, 850}));
    EXPECT_EQ(desktop::fitInto({480, 850}, {1366, 704}), (Size{397, 704}));
    EXPECT_EQ(desktop::fitInto({480, 850}, {300, 2000}), (Size{300, 531}));
}

TEST(DesktopOptions, FrameSizes) {
    const struct {
        const char* text;
        bool valid;
        Size size;
    } cases[] = {
        {"480x850", true, {480, 850}}, {"1x1", true, {1, 1}},  {"0x850", false, {}},     {"480", false, {}},
        {"480x", false, {}},           {"x850", false, {}},    {"-480x850", false, {}},  {"480x850x2", false, {}},
        {" 480x850", false, {}},       {"480X850", false, {}}, {"99999x850", false, {}}, {"4.5x8", false, {}},
    };
    for (const auto& c : cases) {
        auto size = desktop::parseFrameSize(c.text);
        EXPECT_EQ(size.has_value(), c.valid) << c.text;
        // A text accepted by mistake has already failed the check above; the size is compared only
        // where there is one to read and one to expect.
        if (size && c.valid) {
            EXPECT_EQ(*size, c.size) << c.text;
        }
    }
}

class LocalKeys : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's folder.
        folder = fs::temp_directory_path() / ("vodra-keys-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        // Environment variables outlive a test, so a key set in one would otherwise reach the next
        // in this process.
        for (const char* name : {desktop::kSignKeyVariable, desktop::kLoginKeyVariable, desktop::kKeyFileVariable}) {
            ::unsetenv(name);
        }
    }
    std::string fileText() const {
        std::ifstream in(folder / desktop::kKeyFileName);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path folder;
};

TEST_F(LocalKeys, AreMadeOnceAtRandomAndKeptOwnerOnly) {
    auto first = desktop::localKeys(folder);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->valid());
    struct stat info {};
    ASSERT_EQ(::stat((folder / desktop::kKeyFileName).c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    auto again = desktop::localKeys(folder);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sign, first->sign);
    EXPECT_EQ(again->login, first->login);

    // A second folder must get a different key, which a constant built into the code would fail.
    fs::path other = folder / "other";
    fs::create_directories(other);
    auto fresh = desktop::localKeys(other);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh->sign, first->sign);
}

TEST_F(LocalKeys, ADamagedFileIsReportedAndNeverReplaced) {
    std::ofstream(folder / desktop::kKeyFileName) << "sign=1234\nlogin=abcdefgh\n";
    testing_support::ExpectWarning damaged("is damaged");
    EXPECT_FALSE(desktop::localKeys(folder));
    // Comparing the whole text shows that the failed call left the file as it was.
    EXPECT_EQ(fileText(), "sign=1234\nlogin=abcdefgh\n");
}

TEST_F(LocalKeys, AnotherServersKeysComeFromTheVariablesOrElseTheKeyFile) {
    const std::string sign(32, 'A');
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // keys are read. Only the first equals sign splits a line, since the login key contains more
    // of them.
    std::ofstream(folder / "keys") << "sign=" << std::string(32, 'B') << "\nlogin=key=key=\n";
    ::setenv(desktop::kKeyFileVariable, (folder / "keys").c_str(), 1);
    desktop::ServiceKeys fromFile = desktop::keysFromEnvironment();
    EXPECT_TRUE(fromFile.valid());
    EXPECT_EQ(fromFile.login, "key=key=");

    ::setenv(desktop::kSignKeyVariable, sign.c_str(), 1);
    ::setenv(desktop::kLoginKeyVariable, "short", 1);
    // The key file is still named and still valid here, so this shows that the variables win, and
    // that a bad login variable doesn't fall back to the file's key.
    desktop::ServiceKeys fromVariables = desktop::keysFromEnvironment();
    EXPECT_EQ(fromVariables.sign, sign);
    EXPECT_FALSE(fromVariables.valid()) << "a login key of 5 characters";
}

TEST(ServiceKeys, Validity) {
    const std::string hex(32, 'F');
    // The extra parentheses keep the macro from taking the comma inside the braces as a separator
    // between its arguments.
    EXPECT_TRUE((desktop::ServiceKeys{hex, "Ab3=Ab3="}.valid()));
    EXPECT_FALSE((desktop::ServiceKeys{std::string(32, 'f'), "Ab3=Ab3="}.valid())) << "lower-case hexadecimal";
    EXPECT_FALSE((desktop::ServiceKeys{hex + "0", "Ab3=Ab3="}.valid()));
    EXPECT_FALSE((desktop::ServiceKeys{hex, "Ab3=Ab3!"}.valid()));
    EXPECT_FALSE((desktop::ServiceKeys{hex, ""}.valid()));
}

}  // namespace
