// The real `vodra` in a real window: a virtual X display of the test's own, the X test extension's mouse and key
// events, and pictures of the window to see what shows. A new player reaches the hub through the zone, the server,
// role creation and a typed name; quits by closing the window; starts again and finds the same hero.
//
// The desktop does not tell where its texts are, so the test touches fixed points of the 480 x 850 layout, as a
// 640 x 960 window shows them, and knows a screen by the colours at a few of them.
#include "desktop/Screenshot.h"

#include <gtest/gtest.h>

#if VODRA_WINDOW_TEST
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The window opens at 640 x 960: a design of 480 x 720 points (the frame's shape) at 4/3 pixels a point, which shows
// the 480 x 850 layout of the scene files less 130 points.
constexpr int kWidth = 640;
constexpr int kHeight = 960;
constexpr float kPixelsPerPoint = 4.f / 3;
constexpr float kLayoutHeight = 850, kDesignHeight = 720;
constexpr float kOffset = kDesignHeight - kLayoutHeight;
constexpr float kLoweredY = -80;  // where such a frame stands a screen of the world
constexpr const char* kHeroName = "Wenna";

struct Point {
    int x, y;  // window pixels, top left origin
};

// How a point of the layout moves into the design: with a dialog centred in it or a screen of the login standing at
// half the offset, with a screen of the world standing lower, or with a node that keeps to the top or bottom edge.
enum class Place { Centred, Lowered, Top, Bottom };

// A point of the 480 x 850 layout, y down from the top, where the window shows it.
constexpr Point layout(float x, float yDown, Place place) {
    const float shift = place == Place::Centred   ? kOffset / 2
                        : place == Place::Lowered ? kLoweredY
                        : place == Place::Top     ? kOffset
                                                  : 0;
    const float yUp = kLayoutHeight - yDown + shift;
    return {int(x * kPixelsPerPoint + 0.5f), int((kDesignHeight - yUp) * kPixelsPerPoint + 0.5f)};
}

// Where the layout puts what the player touches.
constexpr Point kZoneRow = layout(240, 288, Place::Centred);
constexpr Point kZoneOk = layout(324, 491, Place::Centred);
constexpr Point kZoneOkButton = layout(290, 500, Place::Centred);  // beside its caption: the gold of the button
constexpr Point kZoneCancelButton = layout(120, 490, Place::Centred);
constexpr Point kZoneTitle = layout(150, 338, Place::Centred);
constexpr Point kServerRow = layout(240, 368, Place::Centred);  // "Whispering Woods"
constexpr Point kEnterGame = layout(240, 698, Place::Centred);
constexpr Point kEnterGameButton = layout(200, 698, Place::Centred);
constexpr Point kMageHeroine = layout(240, 570, Place::Centred);
constexpr Point kNameField = layout(356, 602, Place::Centred);  // role creation closes up a little
constexpr Point kCreateHero = layout(240, 737, Place::Centred);
constexpr Point kCreateHeroButton = layout(130, 737, Place::Centred);    // beside the server list's enter button
constexpr Point kServerPanelEdge = layout(72.75f, 410, Place::Centred);  // gold while the server panel is open
constexpr Point kTourNoThanks = layout(217, 535, Place::Centred);
constexpr Point kActivitiesClose = layout(448, 110, Place::Lowered);
constexpr Point kActivitiesCloseRing = layout(436, 110, Place::Lowered);
constexpr Point kAvatarFrame = layout(42, 12, Place::Top);  // gold while nothing lies over the status bar
// The status bar's line with the hero's name.
constexpr Point kNameCorner = layout(88, 8, Place::Top);
constexpr int kNameLeft = kNameCorner.x, kNameTop = kNameCorner.y;
constexpr int kNameWidth = int(72 * kPixelsPerPoint), kNameHeight = int(22 * kPixelsPerPoint);

struct Rgb {
    int r, g, b;
};

bool isGold(Rgb c) { return c.r > 150 && c.g > 110 && c.b < 130 && c.r - c.b > 80; }
bool isCream(Rgb c) { return c.r > 200 && c.g > 195 && c.b > 170; }
// Gold under a dialog's dimming.
bool isDimmedGold(Rgb c) { return c.r > 40 && c.r < 130 && c.r - c.b > 25 && c.g - c.b > 15; }
bool isRed(Rgb c) { return c.r > 100 && c.r - c.g > 50 && c.r - c.b > 50; }
bool isBlue(Rgb c) { return c.b > 90 && c.b - c.r > 30; }

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgb at(Point p) const {
        const uint8_t* px = &rgba[(std::size_t(p.y) * width + p.x) * 4];
        return {px[0], px[1], px[2]};
    }
    std::vector<uint8_t> crop(int left, int top, int w, int h) const {
        std::vector<uint8_t> out;
        for (int y = top; y < top + h; ++y) {
            const auto* row = &rgba[(std::size_t(y) * width + left) * 4];
            out.insert(out.end(), row, row + w * 4);
        }
        return out;
    }
};

// A child process with its output in a file; ended by its id if it outlives the test.
class Child {
public:
    Child() = default;
    // Descriptors without close-on-exec are inherited as they are.
    Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, const fs::path& output) {
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> envp;
        envp.reserve(env.size() + 1);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(Child&& other) noexcept {
        stop();
        pid_ = other.pid_;
        other.pid_ = -1;
        return *this;
    }

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }

    // The exit status once it has ended within the time; nothing while it still runs.
    std::optional<int> waitFor(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() > end) return std::nullopt;
            std::this_thread::sleep_for(20ms);
        }
        return std::nullopt;
    }

    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        if (!waitFor(3s)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<fs::path> findProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        fs::path candidate = fs::path(folder) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// The heroes that the local server keeps, by name.
std::vector<std::string> heroesOnServer(const fs::path& data) {
    std::vector<std::string> names;
    sqlite3* db = nullptr;
    const std::string file = (data / "server" / "server.db").string();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT name FROM roles ORDER BY uid", -1, &query, nullptr) == SQLITE_OK) {
            while (sqlite3_step(query) == SQLITE_ROW) {
                names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(query, 0)));
            }
        }
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return names;
}

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        auto xvfb = findProgram("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
        std::string pattern = (fs::temp_directory_path() / "vodra-window-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        pictures = fs::path(VODRA_WINDOW_PICTURES);
        fs::create_directories(pictures);

        // A display of its own, on a number that the server picks free and writes into the pipe.
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        ::fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
        display = Child({xvfb->string(), "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "640x960x24",
                         "-nolisten", "tcp"},
                        {}, folder / "xvfb.log");
        ::close(pipeFds[1]);
        std::string number;
        char c = 0;
        while (::read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(pipeFds[0]);
        ASSERT_FALSE(number.empty()) << readFile(folder / "xvfb.log");
        displayName = ":" + number;
        x = XOpenDisplay(displayName.c_str());
        ASSERT_NE(x, nullptr) << displayName;
        int event = 0, error = 0, major = 0, minor = 0;
        ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor)) << "no X test extension";
    }

    void TearDown() override {
        game.stop();
        if (x) XCloseDisplay(x);
        display.stop();
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

    fs::path data() const { return folder / "data"; }

    void launch() {
        const char* packageFolder = std::getenv("VODRA_PACKAGE");
        std::vector<std::string> args{VODRA_PROGRAM, "--data", data().string(), "--frame", "640x960"};
        if (packageFolder) args.insert(args.end(), {"--package", packageFolder});
        ++runs;
        gameLog = folder / ("vodra-" + std::to_string(runs) + ".log");
        // Under the sanitizers: the display's and the graphics driver's libraries keep memory for the process that
        // the leak check cannot tell from ours; the journeys check the game's own leaks without a window.
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string noLeakCheck =
            "ASAN_OPTIONS=" + (sanitizer ? std::string(sanitizer) + ":" : std::string()) + "detect_leaks=0";
        game = Child(args, {"DISPLAY=" + displayName, "SDL_AUDIODRIVER=dummy", noLeakCheck}, gameLog);
        ASSERT_TRUE(game.running());
        const auto end = Clock::now() + 30s;
        while (!(window = findWindow())) {
            ASSERT_LT(Clock::now(), end) << "no window\n" << readFile(gameLog);
            ASSERT_FALSE(game.waitFor(0ms)) << "the game ended\n" << readFile(gameLog);
            std::this_thread::sleep_for(100ms);
        }
    }

    // The game's window, once it is shown at its full size.
    Window findWindow() {
        Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(x, root, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes attributes;
            char* name = nullptr;
            if (XGetWindowAttributes(x, children[i], &attributes) && attributes.map_state == IsViewable &&
                attributes.width == kWidth && attributes.height == kHeight && XFetchName(x, children[i], &name)) {
                if (std::string(name) == "Vodra") found = children[i];
            }
            if (name) XFree(name);
        }
        if (children) XFree(children);
        return found;
    }

    Picture grab() {
        Picture picture;
        XImage* image = XGetImage(x, window, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return picture;
        picture.width = kWidth;
        picture.height = kHeight;
        picture.rgba.resize(std::size_t(kWidth) * kHeight * 4);
        for (int py = 0; py < kHeight; ++py) {
            for (int px = 0; px < kWidth; ++px) {
                unsigned long pixel = XGetPixel(image, px, py);
                uint8_t* out = &picture.rgba[(std::size_t(py) * kWidth + px) * 4];
                out[0] = uint8_t(pixel >> 16);
                out[1] = uint8_t(pixel >> 8);
                out[2] = uint8_t(pixel);
                out[3] = 255;
            }
        }
        XDestroyImage(image);
        return picture;
    }

    void save(const Picture& picture, const std::string& name) {
        desktop::savePng(pictures / (name + ".png"), picture.width, picture.height, picture.rgba);
    }

    void click(Point p) {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(x, window, DefaultRootWindow(x), p.x, p.y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(x, -1, rootX, rootY, CurrentTime);
        XSync(x, False);
        std::this_thread::sleep_for(60ms);
        XTestFakeButtonEvent(x, 1, True, CurrentTime);
        XSync(x, False);
        std::this_thread::sleep_for(80ms);
        XTestFakeButtonEvent(x, 1, False, CurrentTime);
        XSync(x, False);
    }

    void key(KeySym symbol, bool shifted = false) {
        const KeyCode shift = XKeysymToKeycode(x, XK_Shift_L);
        const KeyCode code = XKeysymToKeycode(x, symbol);
        if (shifted) XTestFakeKeyEvent(x, shift, True, CurrentTime);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XSync(x, False);
        std::this_thread::sleep_for(30ms);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(x, shift, False, CurrentTime);
        XSync(x, False);
        std::this_thread::sleep_for(30ms);
    }

    void type(const std::string& text) {
        for (char c : text) {
            const bool upper = c >= 'A' && c <= 'Z';
            key(XStringToKeysym(std::string(1, upper ? char(c - 'A' + 'a') : c).c_str()), upper);
        }
    }

    // Fails with a picture of the window and the game's output.
    void fail(const char* what, const Picture& last) {
        const std::string name = "window-failed-" + std::to_string(runs);
        if (!last.rgba.empty()) save(last, name);
        ADD_FAILURE() << "the window never showed " << what << " (see " << (pictures / (name + ".png")).string()
                      << ")\n"
                      << readFile(gameLog);
    }

    // Waits until the window shows what `shows` looks for. `nudge` gets what the window shows and may tap (again):
    // a tap that came before the screen could take it.
    bool until(const char* what, const std::function<bool(const Picture&)>& shows,
               const std::function<void(const Picture&)>& nudge = {}) {
        const auto end = Clock::now() + 40s;
        auto nextNudge = Clock::now();
        Picture last;
        while (Clock::now() < end && !game.waitFor(0ms)) {
            last = grab();
            if (!last.rgba.empty() && shows(last)) return true;
            if (nudge && !last.rgba.empty() && Clock::now() >= nextNudge) {
                nudge(last);
                nextNudge = Clock::now() + 1500ms;
            }
            std::this_thread::sleep_for(150ms);
        }
        fail(what, last);
        return false;
    }

    // From the login scene to enter-game: the zone confirmed, the server chosen unless it stands chosen already.
    bool toEnterGame(bool chooseServer) {
        const auto confirmation = [](const Picture& p) {
            return isGold(p.at(kZoneOkButton)) && isBlue(p.at(kZoneCancelButton)) && isRed(p.at(kZoneTitle));
        };
        if (!until("the zone's confirmation", confirmation, [&](const Picture&) { click(kZoneRow); })) {
            return false;
        }
        save(grab(), "window-1-zone");
        click(kZoneOk);
        const auto enterGameShown = [](const Picture& p) {
            return isGold(p.at(kEnterGameButton)) && !isGold(p.at(kServerPanelEdge));
        };
        if (!chooseServer) return until("the remembered server", enterGameShown);
        return until("the chosen server", enterGameShown, [&](const Picture&) { click(kServerRow); });
    }

    // Waits for the world and puts away what greets the player there (the tour's offer, the activity centre) until
    // the hub stands alone for a moment; keeps the picture of the hero's name.
    bool toHub(const std::string& pictureName) {
        int quietLooks = 0;
        const bool reached = until(
            "the hub",
            [&](const Picture& p) {
                quietLooks = isGold(p.at(kAvatarFrame)) && !isRed(p.at(kActivitiesCloseRing)) ? quietLooks + 1 : 0;
                return quietLooks >= 6;
            },
            [&](const Picture& p) {
                if (isGold(p.at(kEnterGameButton)) && !isGold(p.at(kAvatarFrame))) {
                    click(kEnterGame);  // still at the login scene
                } else if (isRed(p.at(kActivitiesCloseRing))) {
                    click(kActivitiesClose);
                } else if (isDimmedGold(p.at(kAvatarFrame))) {
                    click(kTourNoThanks);  // the world lies dimmed under the tour's offer
                }
            });
        if (!reached) return false;
        const Picture hub = grab();
        save(hub, pictureName);
        heroName = hub.crop(kNameLeft, kNameTop, kNameWidth, kNameHeight);
        return true;
    }

    // Closes the window as a window manager does when the player clicks its close button.
    std::optional<int> closeWindow() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(x, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, window, False, NoEventMask, &event);
        XSync(x, False);
        return game.waitFor(30s);
    }

    fs::path folder, pictures, gameLog;
    Child display, game;
    std::string displayName;
    Display* x = nullptr;
    Window window = 0;
    int runs = 0;
    std::vector<uint8_t> heroName;
};

TEST_F(RealWindow, ANewPlayerReachesTheHubQuitsAndFindsTheSameHeroOnTheNextStart) {
    launch();
    ASSERT_TRUE(toEnterGame(/*chooseServer=*/true));
    ASSERT_TRUE(until(
        "role creation's heroine", [](const Picture& p) { return isGold(p.at(kCreateHeroButton)); },
        [&](const Picture& p) { click(isGold(p.at(kEnterGameButton)) ? kEnterGame : kMageHeroine); }));
    click(kNameField);
    std::this_thread::sleep_for(300ms);
    type(kHeroName);
    key(XK_Return);
    std::this_thread::sleep_for(300ms);
    save(grab(), "window-2-role-creation");
    click(kCreateHero);
    ASSERT_TRUE(until("the new hero on the server", [&](const Picture&) { return !heroesOnServer(data()).empty(); }));
    EXPECT_EQ(heroesOnServer(data()), std::vector<std::string>{kHeroName});
    ASSERT_TRUE(toHub("window-3-hub"));
    const std::vector<uint8_t> firstName = heroName;
    int creamPixels = 0;
    for (std::size_t i = 0; i + 2 < firstName.size(); i += 4) {
        creamPixels += isCream({firstName[i], firstName[i + 1], firstName[i + 2]});
    }
    EXPECT_GT(creamPixels, 20) << "the status bar shows the hero's name";

    ASSERT_EQ(closeWindow(), 0) << readFile(gameLog);

    // The next start: the server stands chosen, enter-game leads straight into the world, to the same hero.
    launch();
    ASSERT_TRUE(toEnterGame(/*chooseServer=*/false));
    ASSERT_TRUE(toHub("window-4-hub-again"));
    EXPECT_EQ(heroName, firstName) << "the status bar names the same hero";
    EXPECT_EQ(heroesOnServer(data()), std::vector<std::string>{kHeroName});
    ASSERT_EQ(closeWindow(), 0) << readFile(gameLog);
}

}  // namespace

#else

TEST(RealWindow, ANewPlayerReachesTheHubQuitsAndFindsTheSameHeroOnTheNextStart) {
    GTEST_SKIP() << "built without the X test extension (libxtst-dev)";
}

#endif
