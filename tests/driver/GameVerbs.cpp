#include "driver/GameVerbs.h"

#include "driver/FitCheck.h"
#include "driver/Session.h"

#include "engine/app/Director.h"
#include "engine/res/Files.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextHolder.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/BarTimer.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NineSlice.h"
#include "engine/widgets/ScrollView.h"
#include "engine/widgets/TexturedQuads.h"

#include "desktop/PlatformWorker.h"
#include "foundation/PlatformCallbacks.h"
#include "foundation/ServerTime.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "net/Transport.h"
#include "server/core/Clock.h"
#include "server/core/Commands.h"
#include "server/core/StandInServer.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"
#include "server/shell/Mail.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/ServerListScreen.h"
#include "shell/ServerListUi.h"
#include "shell/SeverList.h"
#include "social/guild/GuildMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/SpriteButton.h"
#include "ui/UiMger.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <thread>

namespace drive {
namespace {

constexpr float kRoadSeconds = 30;  // of game time: logo, lists, sign-in, login and role summary
constexpr float kWorldSettles = 1;  // the world's first replies
// This limit is real time, unlike the two above, which count game time in frames.
constexpr auto kLongestReplyWait = std::chrono::seconds(5);
constexpr int kProfession = 1;  // a warrior
constexpr int kSex = 0;
constexpr size_t kRequestsInAFailure = 24;

// Frames until the condition holds, at most `seconds` of game time.
bool runUntil(Session& session, float seconds, const std::function<bool()>& done) {
    // The condition is tested before each frame, so one that holds already costs no frame. The
    // final test after the loop lets a condition count that came true in the very last frame.
    for (int frame = 0; frame < int(seconds / Session::kFrameSeconds); ++frame) {
        if (done()) return true;
        session.frames(1);
    }
    return done();
}

// An unknown name gives nullopt, which both prepareRole and prepareRoleOn turn into an error
// before they touch the role.
std::optional<server::items::RolePreset> presetNamed(const std::string& name) {
    if (name == "fresh") return server::items::RolePreset::Fresh;
    if (name == "veteran") return server::items::RolePreset::Veteran;
    return std::nullopt;
}

std::string needsServer(const Step& step) { return fmt::format("{} needs the stand-in server", step.verb); }

// The first zone with an address, then its server at `index` of the list, as a tap on each would choose them.
std::string chooseServer(Session& session, std::size_t index) {
    auto* screen = UiMger::getInstance().getUiNode<ServerListUiLayer>(kTagServerListUi);
    if (!screen || !screen->zonePanel()) return "the server list is not on the screen";
    if (!runUntil(session, kRoadSeconds, [&] { return !screen->zonePanel()->zones().empty(); }))
        return "the zone list did not arrive";
    // Below zero means no zone found yet. The test of zone in the loop keeps the first zone with
    // an address, even if later ones have one too.
    int zone = -1;
    for (const _ZoneE& z : screen->zonePanel()->zones())
        if (!z.ip.empty() && zone < 0) zone = z.id;
    if (zone < 0) return "no zone of the list has an address";
    // The zone is chosen first because the wait below is for the server list that belongs to it.
    screen->zonePanel()->onXuanQu(zone);
    SeverList* lists = SeverList::getInstance();
    if (!runUntil(session, kRoadSeconds, [&] { return !lists->servers().empty(); }))
        return "the zone's server list did not arrive";
    // The index counts from zero but the message counts from one: with two servers in the zone,
    // index 2 reports that there is no server 3.
    if (index >= lists->servers().size()) return fmt::format("the zone has no server {}", index + 1);
    const int serial = std::next(lists->servers().begin(), static_cast<std::ptrdiff_t>(index))->serial;
    // The choice is set both in the list's screen and in SeverList. prepareRole takes its server
    // from SeverList, so this has to run before it.
    ServerListUi::setCurSer(serial);
    lists->setCurServerId(serial);
    return {};
}

std::string describe(const server::StandInServer::LoggedRequest& request) {
    // Secrets stay out of the journey's output.
    static constexpr std::string_view kSecretFields[] = {"Pwd", "Token", "Password", "Secret", "Confirm"};
    std::string line = fmt::format("{} (result {})", request.command, request.result);
    for (const auto& [name, value] : request.fields) {
        if (name == "ActionID") continue;
        bool secret = false;
        // A value is masked when the field's whole name equals an entry, upper and lower case
        // included, so a new secret field needs an entry of its own in the list.
        for (std::string_view hidden : kSecretFields) secret = secret || name == hidden;
        line += fmt::format(" {}={}", name, secret ? std::string("...") : value);
    }
    return line;
}

std::string listed(const std::vector<server::StandInServer::LoggedRequest>& requests) {
    if (requests.empty()) return "no request has come since";
    std::string text = "the requests since:";
    // At most 24 requests are written out. With 30 requests the text shows the first 24 and ends
    // in "and 6 more".
    for (size_t i = 0; i < requests.size() && i < kRequestsInAFailure; ++i) text += "\n    " + describe(requests[i]);
    if (requests.size() > kRequestsInAFailure)
        text += fmt::format("\n    and {} more", requests.size() - kRequestsInAFailure);
    return text;
}

// The first argument is the command, compared as text, and every further one is a name=value
// condition; all of them must hold. The name "result" is reserved for the request's outcome and is
// never looked up among the fields. So "1008 result=0 ID=*" asks for command 1008 that ended with
// 0 and carried a non-empty ID.
bool matches(const server::StandInServer::LoggedRequest& request, const Step& step) {
    if (std::to_string(request.command) != step.args[0]) return false;
    for (size_t i = 1; i < step.args.size(); ++i) {
        const std::string& pair = step.args[i];
        const size_t equals = pair.find('=');
        const std::string name = pair.substr(0, equals), value = pair.substr(equals + 1);
        if (name == "result") {
            if (std::to_string(request.result) != value) return false;
            continue;
        }
        bool found = false;
        // All fields are looked through, so if a name occurs more than once it is enough that one
        // of them has the value.
        for (const auto& [field, given] : request.fields) {
            found = found || (field == name && (value == "*" ? !given.empty() : given == value));  // *: any but empty
        }
        if (!found) return false;
    }
    return true;
}

}  // namespace

// Blocks the calling thread in real time until neither a transfer nor a platform worker is busy.
// When the limit runs out it returns without a word, so callers must not take its return as proof
// that the replies are in. The steady clock keeps the limit right even if the system time is
// changed meanwhile.
void waitForReplies() {
    const auto deadline = std::chrono::steady_clock::now() + kLongestReplyWait;
    while (CDataRequest::Instance()->transfersInFlight() > 0 || desktop::PlatformWorker::anyBusy()) {
        if (std::chrono::steady_clock::now() > deadline) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string prepareRoleOn(server::StandInServer& host, const RoleOrder& order) {
    const auto preset = presetNamed(order.preset);
    if (!preset) return fmt::format("no prepared role {}", order.preset);
    // The lambda cannot return the text itself, so it writes the reason here and leaves early. On
    // that early return no role has been prepared.
    std::string error;
    host.transact([&](server::Database& db) {
        const auto account = server::shell::checkTicket(db, order.user, order.token);
        if (!account) {
            error = fmt::format("the platform has signed in no account that the server knows ({})",
                                order.user.empty() ? "none" : order.user);
            return;
        }
        // The account has to enter the chosen server first, because the uid this yields is the key
        // under which the role is prepared and the welcome letter is posted.
        const std::int64_t uid = server::shell::enterServer(db, *account, order.serial, host.clock().now());
        server::items::prepareRole(db, uid, *preset, order.name, kProfession, kSex);
        // Like a role made at role creation, a fresh one finds the welcome letter.
        if (*preset == server::items::RolePreset::Fresh) server::shell::postWelcome(db, uid);
    });
    return error;
}

std::string prepareRole(GameLink& link, const std::string& presetName, const std::string& name) {
    // The preset's name is checked here too, before the order goes out, so a wrong name gives the
    // same message whether the role is prepared here or through prepareElsewhere.
    if (!presetNamed(presetName)) return fmt::format("no prepared role {}", presetName);
    const int serial = SeverList::getInstance()->getCurSer().serverId;
    if (!SeverList::getInstance()->get_server(serial)) return "no server has been chosen";
    const _PlatformLogin& platform = login::getInstance()->platformLogin();
    // The order carries the user and token of the platform sign-in, so this only works once the
    // game has signed in; checkTicket finds the account by them.
    const RoleOrder order{platform.RetailUser, platform.Token, serial, presetName, name};
    // prepareElsewhere takes precedence when it is set. Otherwise link.server is dereferenced, so
    // one of the two must be there; startWithRole checks that before it begins.
    return link.prepareElsewhere ? link.prepareElsewhere(order) : prepareRoleOn(*link.server, order);
}

std::string setHero(Session& session, GameLink& link, const Step& step) {
    if (!link.server) return "hero needs the stand-in server";
    const std::string userId = roleMger::getInstance()->getLpUserId();
    // Only digits may pass, since the id goes to std::stoll next, which throws on text that is no
    // number. An empty id means that no role is in the world yet.
    if (userId.empty() || userId.find_first_not_of("0123456789") != std::string::npos) return "no hero in the world";
    const std::int64_t uid = std::stoll(userId);
    std::string error;
    link.server->transact([&](server::Database& db) {
        // The row is changed in memory and written once by saveRole after the last argument. An
        // unknown field returns before that, so "level=10 foo=1" leaves the level unsaved. The
        // fields dares and tickets do not go through this row but call the item functions on the
        // database at once.
        server::items::RoleRow role = server::items::requireRole(db, uid);
        for (const std::string& arg : step.args) {
            const std::size_t equals = arg.find('=');
            const std::string field = arg.substr(0, equals);
            const int value = std::stoi(arg.substr(equals + 1));
            if (field == "level") {
                role.level = value;
                role.exp = 0;
            } else if (field == "dungeon") {
                role.dungeonProgress = value;
            } else if (field == "diamonds") {
                role.diamonds = value;
            } else if (field == "coins") {
                role.coins = value;
            } else if (field == "vip") {
                role.vip = value;
            } else if (field == "maps") {  // the highest open map's index
                role.maxMapIndex = value;
            } else if (field == "dares") {  // today's boss dares spent
                constexpr int kCountBossDares = 6;
                const std::int64_t now = link.server->clock().now();
                // The step names the total wanted, while the count can only be moved by one at a
                // time. One of the two loops below does the work and the other does not run: from
                // 2 spent to 5 the first raises it three times, from 2 to 0 the second lowers it
                // twice.
                const int spent = server::items::dailyCounts(db, uid, now)[kCountBossDares];
                for (int i = spent; i < value; ++i) server::items::bumpDailyCount(db, uid, now, kCountBossDares);
                for (int i = value; i < spent; ++i) server::items::lowerDailyCount(db, uid, now, kCountBossDares);
            } else if (field == "tickets") {  // boss scrolls added to the articles
                constexpr int kBossTicket = 1100003;
                // Unlike the other fields this one adds instead of setting a total, so repeating
                // the step with tickets=3 asks for three more scrolls.
                server::items::ItemRow scrolls;
                scrolls.type = kBossTicket;
                scrolls.count = value;
                server::items::addItem(db, uid, scrolls);
            } else if (field == "recharged") {  // the recharge total, as if paid before
                role.payTotal = value;
                role.payExtra = 0;
            } else {
                error = fmt::format("hero knows no field {}", field);
                return;
            }
        }
        server::items::saveRole(db, role);
    });
    if (!error.empty()) return error;
    // The game learns of it as of any change of the role: from the role data.
    constexpr int kCmdRoleData = 1008;
    constexpr float kWait = 15;
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(kCmdRoleData, kWait);
    // The request goes out before this frame. Where connectServer has installed waitForReplies,
    // the frame first waits for the reply, within the limit on real time.
    session.frames(1);
    return {};
}

namespace {
// After enter game: until the world is up and its first replies are in.
std::string reachWorld(Session& session) {
    if (!runUntil(session, kRoadSeconds, [] { return clientUpdata::getInstance()->getCurScene() == kSceneWorld; }))
        return "the login road did not reach the world";
    // The scene counts as the world before its data has come, so another second of game time
    // passes before a step looks at it.
    session.advance(kWorldSettles);
    return {};
}
}  // namespace

std::string pressEnterGame(Session& session, std::size_t index) {
    // The server list must be up as well, because chooseServer fails at once when it is missing.
    // The sign-in shows by a RetailID that is no longer empty.
    const auto atLogin = [] {
        return clientUpdata::getInstance()->getCurScene() == kSceneLogin &&
               !login::getInstance()->platformLogin().RetailID.empty() &&
               UiMger::getInstance().getUiNode<ServerListUiLayer>(kTagServerListUi);
    };
    if (!runUntil(session, kRoadSeconds, atLogin)) return "the login scene did not open, or no account signed in";
    if (std::string error = chooseServer(session, index); !error.empty()) return error;
    // Pressing the button only starts the way into the world. A caller that needs the world has to
    // wait for it, as enterWorldAgain does through reachWorld.
    ServerJoin::getInstance().onGameBtn();
    return {};
}

std::string enterWorldAgain(Session& session) {
    if (std::string error = pressEnterGame(session, 0); !error.empty()) return error;
    return reachWorld(session);
}

// Refuses a game that is already running, since it launches the game itself. The order of the
// steps is fixed: the sign-in yields the ticket, chooseServer yields the serial, prepareRole needs
// both, and the role must be there before the enter button is pressed.
std::string startWithRole(Session& session, GameLink& link, const std::string& preset, bool keepGreeting) {
    if (!link.server && !link.prepareElsewhere) return "start with a role needs the stand-in server";
    if (session.launched()) return "the game has started already";
    if (!session.launch()) return "the game did not start";
    const auto signedIn = [] {
        return clientUpdata::getInstance()->getCurScene() == kSceneLogin &&
               !login::getInstance()->platformLogin().RetailID.empty();
    };
    if (!runUntil(session, kRoadSeconds, signedIn)) return "the login scene did not open, or no account signed in";
    if (std::string error = chooseServer(session, 0); !error.empty()) return error;
    // Each step declares its error within its own if, so the first failure ends the start and its
    // text is passed on unchanged.
    if (std::string error = prepareRole(link, preset, kRoleName); !error.empty()) return error;
    ServerJoin::getInstance().onGameBtn();
    if (std::string error = reachWorld(session); !error.empty()) return error;
    // The activity centre greets every entry into the world; a journey about something else starts at the hub.
    if (!keepGreeting && UiMger::getInstance().isopenui(kTagHuoDongUi)) {
        UiMger::getInstance().closeui(kTagHuoDongUi);
        session.frames(1);
    }
    return {};
}

std::string openScreen(Session& session, const Step& step) {
    const int tag = std::stoi(step.args[0]);
    UiMger& screens = UiMger::getInstance();
    // A tag the manager does not know is told apart from a known screen that fails to open, which
    // shows only after the frame below.
    if (!screens.getUI(tag)) return fmt::format("no screen has the tag {}", tag);
    screens.openui(tag);
    session.frames(1);
    return screens.isopenui(tag) ? std::string() : fmt::format("screen {} did not open", tag);
}

std::string closeScreen(Session& session, const Step& step) {
    const int tag = std::stoi(step.args[0]);
    UiMger& screens = UiMger::getInstance();
    if (!screens.isopenui(tag)) return fmt::format("screen {} is not open", tag);
    screens.closeui(tag);
    session.frames(1);
    return {};
}

namespace {

// Two texts of which one covers more than this share of the other's box.
constexpr float kCoveredShare = 0.25f;

float area(const engine::Rect& r) { return r.size.width * r.size.height; }

// A text as one line for a report: its line breaks as spaces, none at the end.
std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Texts of one screen that cover each other: what lies under a dialog is not compared with it.
void noteOverlaps(const engine::Node& layer, int line) {
    // This check only prints and never fails a step. The shared area is measured against the
    // smaller text: boxes of 100 x 20 and 40 x 20 are noted once they share more than a quarter of
    // 800, that is 200. Texts that are moving are left out, because their place in this frame says
    // nothing about where they come to rest.
    const std::vector<VisibleText> texts = Session::visibleTextsOf(layer);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].moving) continue;
        for (size_t j = i + 1; j < texts.size(); ++j) {
            if (texts[j].moving) continue;
            const float shared = area(texts[i].rect.intersection(texts[j].rect));
            if (shared <= kCoveredShare * std::min(area(texts[i].rect), area(texts[j].rect))) continue;
            std::printf("line %d: note: \"%s\" and \"%s\" cover each other near %g,%g\n", line,
                        oneLine(texts[i].text).c_str(), oneLine(texts[j].text).c_str(), double(texts[j].rect.origin.x),
                        double(texts[j].rect.origin.y));
        }
    }
}

}  // namespace

namespace {

// The layers of the scene in the order of drawing: by z, equal z in the order of adding.
std::vector<engine::Node*> drawingOrder(engine::Node& scene) {
    // A later place in the result means drawn on top. The callers find a layer's place and compare
    // the places to tell which of two layers covers the other. The sort has to be stable, or
    // layers of equal z would lose their order of adding.
    std::vector<engine::Node*> layers;
    for (const auto& child : scene.children()) layers.push_back(child.get());
    std::stable_sort(layers.begin(), layers.end(),
                     [](const engine::Node* a, const engine::Node* b) { return a->zOrder() < b->zOrder(); });
    return layers;
}

bool onShow(const engine::Node& node) { return node.isVisible() && node.opacity() > 0; }
bool isEmpty(const engine::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }
// The result encloses both boxes along with any gap between them, so it can be larger than what
// the two cover.
engine::Rect unite(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {{x0, y0}, {std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0}};
}

// A layer moved out beside the window (parked, or a panel slid away).
bool besideWindow(const engine::Rect& box) {
    // Only left and right count, and the box must lie wholly outside. In a window 480 wide, a box
    // from 480 to 960 is beside it, while one from 470 to 950 is not and is treated as cut.
    const float width = engine::Director::instance().winSize().width;
    return box.minX() >= width || box.maxX() <= 0;
}

// The bars of the world that are on show, as boxes in the window, with the layer that draws each.
struct Bar {
    // The layer belongs to the scene and is only pointed at here, so a Bar is meant for use within
    // one check and not for keeping across frames.
    const char* name;
    engine::Node* layer;
    engine::Rect box;
};

std::vector<Bar> barsOnShow() {
    std::vector<Bar> bars;
    UiMger& screens = UiMger::getInstance();
    for (auto [tag, name] : {std::pair{kTagMainUi, "the status bar"}, {kTagSystemUi, "the bottom menu"}}) {
        engine::Node* layer = screens.getUInode(tag);
        if (!layer || !screens.isopenui(tag) || !onShow(*layer)) continue;
        // The box is the union of the visible direct children, not the layer's own size, which
        // need not match what the bar shows. It stays unset when no child is on show, and then the
        // layer counts as no bar.
        std::optional<engine::Rect> box;
        for (const auto& child : layer->children()) {
            if (!onShow(*child)) continue;
            const engine::Rect own = child->nodeToWorldTransform().bounds({{0, 0}, child->contentSize()});
            box = box ? unite(*box, own) : own;
        }
        // A bar's children may reach past the sides of the window. The box is cut to the window's
        // width and keeps its height, so children from -20 to 500 in a window 480 wide give a box
        // from 0 to 480.
        const float width = engine::Director::instance().winSize().width;
        if (box && !besideWindow(*box))
            bars.push_back({name, layer, box->intersection({{0, box->minY()}, {width, box->size.height}})});
    }
    return bars;
}

bool isButton(const engine::Node& node) {
    return dynamic_cast<const SpriteButton*>(&node) || dynamic_cast<const engine::ControlButton*>(&node) ||
           dynamic_cast<const engine::MenuItem*>(&node);
}

// The buttons on show under a node, with their boxes as the clips of their ancestors leave them.
void visibleButtons(const engine::Node& node, const engine::Rect& clip,
                    std::vector<std::pair<const engine::Node*, engine::Rect>>& found) {
    // A hidden or fully transparent node ends the walk for everything below it. The clip is kept
    // in window coordinates and can only shrink on the way down, so a button in a nested scroll
    // area is cut by every area around it.
    if (!onShow(node)) return;
    const engine::Transform world = node.nodeToWorldTransform();
    engine::Rect inner = clip;
    if (const engine::Rect* own = node.clipRect()) {
        inner = inner.intersection(world.bounds(*own));
        // Nothing below a node whose clip leaves no room can be seen, so the whole subtree is
        // skipped.
        if (isEmpty(inner)) return;
    }
    if (isButton(node)) {
        const engine::Rect box = world.bounds({{0, 0}, node.contentSize()}).intersection(inner);
        if (!isEmpty(box)) found.emplace_back(&node, box);
    }
    // The children of a button are visited too, so a button inside another one is reported by
    // itself.
    for (const auto& child : node.children()) visibleButtons(*child, inner, found);
}

// What a button says, for a report: the first text inside it, or its tag.
std::string nameOf(const engine::Node& button) {
    // The loop returns in its first pass; it is only there to take the first text if there is one.
    for (const VisibleText& text : Session::visibleTextsOf(button)) return "\"" + oneLine(text.text) + "\"";
    return fmt::format("the button of tag {}", button.tag());
}

// Whether a screen lays a dimming ground over the whole of a box, as a dialog does over what lies below it.
bool dims(const engine::Node& node, const engine::Rect& box) {
    // A single colour layer has to cover the whole box. Two layers that each cover half of it do
    // not count, even if together they leave no gap.
    if (!onShow(node)) return false;
    if (dynamic_cast<const engine::ColorLayer*>(&node)) {
        const engine::Rect own = node.nodeToWorldTransform().bounds({{0, 0}, node.contentSize()});
        if (own.minX() <= box.minX() && own.maxX() >= box.maxX() && own.minY() <= box.minY() &&
            own.maxY() >= box.maxY())
            return true;
    }
    for (const auto& child : node.children())
        if (dims(*child, box)) return true;
    return false;
}

// Serves as "no clip": a rectangle from minus to plus this value is far larger than any screen, so
// the first intersection in a walk changes nothing.
constexpr float kFar = 1e6f;
constexpr float kLayoutHeight = 850;  // of the scene files' layout
constexpr float kSlack = 1;           // of a point: a box may touch an edge

// The shared part must be more than one point in both directions. A strip 200 wide and 1 high is
// still only touching.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect shared = a.intersection(b);
    return !isEmpty(shared) && shared.size.width > kSlack && shared.size.height > kSlack;
}

// ---- what a player sees of the screen on top, for the fit check

bool isControl(const engine::Node& node) { return isButton(node) || dynamic_cast<const HtmlTextField*>(&node); }

// A text made only of blanks and line breaks comes back empty, so that it counts as no text
// everywhere below. Any other text is returned as it is, with its outer blanks.
std::string visibleTextOf(const engine::Node& node) {
    const auto* holder = dynamic_cast<const engine::TextHolder*>(&node);
    if (!holder) return {};
    std::string text = holder->visibleText();
    return text.find_first_not_of(" \t\r\n") == std::string::npos ? std::string() : text;
}

// Whether the node itself puts something on the screen.
bool drawsItself(const engine::Node& node) {
    // For a sprite the frame alone decides: without one it draws nothing, and the other kinds are
    // not tried.
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) return sprite->frame() != nullptr;
    return dynamic_cast<const engine::NineSlice*>(&node) || dynamic_cast<const engine::TexturedQuads*>(&node) ||
           dynamic_cast<const engine::BarTimer*>(&node) || dynamic_cast<const engine::ColorLayer*>(&node) ||
           !visibleTextOf(node).empty();
}

// Where a text's glyphs lie in its node, which a caller may have made larger than the text: each line aligned in
// the laid-out block, the block aligned in the node and kept to its top.
engine::Rect inkOf(const engine::Node& node) {
    const engine::Rect all{{0, 0}, node.contentSize()};
    const auto* label = dynamic_cast<const engine::RichLabel*>(&node);
    if (!label || label->textLayout().lines.empty()) return all;
    const engine::text::TextLayout& layout = label->textLayout();
    const float extra = std::max(0.f, all.size.width - layout.size.width);
    std::optional<engine::Rect> ink;
    for (const engine::text::PlacedLine& line : layout.lines) {
        // Lines without extent would stretch the union to places where nothing is drawn. If no
        // line is left, the whole node is taken instead.
        if (line.width <= 0 || line.height <= 0) continue;
        const float x = engine::text::alignmentShift(line.align, extra) +
                        engine::text::alignmentShift(line.align, std::max(0.f, layout.size.width - line.width));
        const engine::Rect box{{x, all.size.height - line.top - line.height}, {line.width, line.height}};
        ink = ink ? unite(*ink, box) : box;
    }
    return ink ? *ink : all;
}

// How a child is named on a path: by its tag where no sibling shares it, else by its place among them.
std::string stepTo(const engine::Node& parent, std::size_t index) {
    // Children tagged 5, 5 and 7 are named "#0/", "#1/" and "7/". The number after # is the place
    // in children(), not in the drawing order. A tag makes the steadier name, since it does not
    // change when a sibling is added in front.
    const int tag = parent.children()[index]->tag();
    const auto& siblings = parent.children();
    const bool unique =
        tag != engine::Node::kNoTag &&
        std::count_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c->tag() == tag; }) == 1;
    return unique ? fmt::format("{}/", tag) : fmt::format("#{}/", index);
}

// A dark layer that lets what lies below show through: it only darkens, as a dialog's backdrop does.
bool onlyDarkens(const engine::Node& node) {
    // A black layer at opacity 160 qualifies. At 255 it hides what is below instead of darkening
    // it, and a layer with one channel above this limit tints it; neither counts.
    constexpr int kDarkest = 0x40;  // of a colour channel
    const engine::Color3 colour = node.color();
    return dynamic_cast<const engine::ColorLayer*>(&node) && node.displayedOpacity() < 255 && colour.r <= kDarkest &&
           colour.g <= kDarkest && colour.b <= kDarkest;
}

fit::Axis axisOf(const engine::ScrollView& view) {
    switch (view.direction()) {
        case engine::ScrollDirection::Horizontal:
            return fit::Axis::Horizontal;
        case engine::ScrollDirection::Vertical:
            return fit::Axis::Vertical;
        case engine::ScrollDirection::Both:
            break;
    }
    return fit::Axis::Both;
}

// Walks one layer and appends a piece for every node that shows something or can be used. The
// vector belongs to the caller and is shared by several walks, so its order is the drawing order
// across layers. The flags onTop and bar hold for the whole layer. The struct is filled by
// position in piecesOnTop, so the order of the fields matters.
struct PieceWalk {
    std::vector<fit::Piece>& pieces;
    engine::Rect window;
    bool onTop;
    bool bar = false;

    // The scroll view that a node lies in, named by its path; an empty path means none. Of nested
    // scroll views the innermost counts.
    struct List {
        std::string path;
        fit::Axis axis = fit::Axis::Vertical;
    };

    void visit(const engine::Node& node, const engine::Rect& clip, const std::string& path, const List& list,
               bool moving) {
        if (!onShow(node)) return;
        // A running action on a node moves all that is inside it, so the mark is handed down and
        // never taken back further below.
        moving = moving || node.numberOfRunningActions() > 0;
        const engine::Transform world = node.nodeToWorldTransform();
        engine::Rect inner = clip;
        // Only the children get the new list. The scroll view itself is added with the list around
        // it, since it does not scroll with its own content.
        List innerList = list;
        if (const engine::Rect* own = node.clipRect()) {
            inner = inner.intersection(world.bounds(*own));
            if (isEmpty(inner)) return;
            if (const auto* view = dynamic_cast<const engine::ScrollView*>(&node))
                innerList = {path, axisOf(*view)};  // a list, which scrolls
        }
        // The order of drawing: children below zero, the node, the rest; equal z in the order of adding.
        std::vector<std::size_t> order(node.children().size());
        // Places are sorted instead of pointers because stepTo needs each child's place in
        // children() to name it.
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return node.children()[a]->zOrder() < node.children()[b]->zOrder();
        });
        auto child = order.begin();
        const auto visitChild = [&](std::size_t i) {
            visit(*node.children()[i], inner, path + stepTo(node, i), innerList, moving);
        };
        // With children at z -1, 0 and 2 the pieces come in the order -1, the node itself, 0, 2.
        // If the node were added first, a child drawn behind it would seem to lie on top.
        for (; child != order.end() && node.children()[*child]->zOrder() < 0; ++child) visitChild(*child);
        add(node, world, inner, path, list, moving);
        for (; child != order.end(); ++child) visitChild(*child);
    }

    void add(const engine::Node& node, const engine::Transform& world, const engine::Rect& clip,
             const std::string& path, const List& list, bool moving) {
        fit::Piece piece;
        const bool control = isControl(node), draws = drawsItself(node);
        // A plain group adds no piece of its own, but visit goes through its children all the
        // same.
        if (!control && !draws) return;
        piece.text = visibleTextOf(node);
        // A bare text is measured by its glyphs, so that an oversized label does not seem to cover
        // its neighbours. A control keeps its full size even if it has text, since the whole of it
        // matters and not only its caption.
        piece.whole =
            world.bounds(!control && !piece.text.empty() ? inkOf(node) : engine::Rect{{0, 0}, node.contentSize()});
        // piece.whole keeps the full extent while piece.box holds what clips and window leave of
        // it. With both, a cut piece can be told from a small one.
        piece.box = piece.whole.intersection(clip).intersection(window);
        if (isEmpty(piece.box)) return;
        // Being a control comes first, then having text; what remains is a picture.
        piece.kind = control ? fit::Kind::Control : piece.text.empty() ? fit::Kind::Picture : fit::Kind::Text;
        // A control with no text of its own takes the first text inside it as its caption, so that
        // a report can name it. The loop ends after one pass.
        if (control && piece.text.empty()) {
            for (const VisibleText& text : Session::visibleTextsOf(node)) {
                piece.text = text.text;
                break;
            }
        }
        piece.path = path;
        piece.list = list.path;
        piece.listAxis = list.axis;
        piece.onTop = onTop;
        piece.bar = bar;
        piece.moving = moving;
        piece.draws = draws;
        piece.dims = onlyDarkens(node);
        pieces.push_back(std::move(piece));
    }
};

// What the world's bars drawn below the screen on top, the screen and the layers drawn above it show, in the
// order of drawing.
std::vector<fit::Piece> piecesOnTop(engine::Node& layer) {
    std::vector<fit::Piece> pieces;
    const engine::Rect window{{0, 0}, engine::Director::instance().winSize()};
    const engine::Rect unclipped{{-kFar, -kFar}, {2 * kFar, 2 * kFar}};
    // The layer must have a parent, which expectFit checks before it comes here.
    const std::vector<engine::Node*> order = drawingOrder(*layer.parent());
    const auto drawnAt = [&](const engine::Node* node) { return std::find(order.begin(), order.end(), node); };
    for (const Bar& bar : barsOnShow()) {
        // A bar drawn above the screen is skipped here because the loop below meets it among the
        // layers on top. Taking it in both places would list its pieces twice.
        if (bar.layer == &layer || drawnAt(bar.layer) > drawnAt(&layer)) continue;
        PieceWalk walk{pieces, window, false, true};
        // The path takes the bar's name without its article, such as "~status bar/". Layers above
        // the screen start with "^" and their tag, and the screen's own nodes have no prefix, so
        // paths from different layers stay apart.
        constexpr std::string_view kArticle = "the ";
        walk.visit(*bar.layer, unclipped, fmt::format("~{}/", std::string_view(bar.name).substr(kArticle.size())), {},
                   false);
    }
    bool reached = false;
    for (engine::Node* each : order) {
        // Turns true at the screen itself and stays so, which leaves out the layers drawn below
        // it.
        reached = reached || each == &layer;
        if (!reached) continue;
        PieceWalk walk{pieces, window, each == &layer};
        // The nodes of a layer drawn above the screen are never inside one of its own.
        walk.visit(*each, unclipped, each == &layer ? std::string() : fmt::format("^{}/", each->tag()), {}, false);
    }
    return pieces;
}

bool atDesignFrame(const Session& session) {
    const engine::Size frame = session.options().frame;
    return frame.width == 480 && frame.height == 850;
}

// The design frame's records of a journey's steps, read once.
const fit::Record* designRecord(const std::filesystem::path& file, int line, std::string& missing) {
    // The cache lives as long as the process, so a file that changes after its first use is not
    // read again. The pointer returned points into this map and stays valid, because entries are
    // not removed or replaced once read.
    static std::map<std::filesystem::path, std::optional<std::map<int, fit::Record>>> read;
    auto& records = read[file];
    if (!records) {
        if (const auto text = engine::Files::readFile(file.string())) {
            records = fit::read(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
        } else {
            // A file that cannot be read is remembered as an empty set of records, so it is not
            // tried again at every step.
            records.emplace();
        }
    }
    if (const auto it = records->find(line); it != records->end()) return &it->second;
    // The three messages tell apart that no file was named, that the file gave no records, and
    // that it has records but none for this line, as after the journey was edited.
    missing =
        file.empty() ? std::string("no record of the 480 x 850 frame was named (--fit-record FILE)")
        : records->empty()
            ? fmt::format("no record of the 480 x 850 frame in {}: play the journey at 480x850 first", file.string())
            : fmt::format("the record of the 480 x 850 frame in {} has no line {}: play the journey at 480x850 again",
                          file.string(), line);
    return nullptr;
}

// The fit check of what a player sees: at the design's own frame it records the step and fails on a covered
// control; at another frame it compares with that record, and fails only when the journey asks for strictness.
std::string checkWhatShows(Session& session, engine::Node& layer, int tag, int line) {
    const std::vector<fit::Piece> pieces = piecesOnTop(layer);
    const std::filesystem::path& file = session.fit().record;
    std::vector<fit::Fault> found;
    bool fails = true;
    if (atDesignFrame(session)) {
        if (!file.empty()) {
            // Each step opens the file to append, so the records of a journey gather in one file.
            // Binary mode keeps the line ends the same on every platform.
            std::ofstream out(file, std::ios::app | std::ios::binary);
            out << fit::write(line, fit::recordOf(pieces));
        }
        // At the design frame the pieces are judged by themselves, without a record to compare
        // with.
        found = fit::faults(pieces, nullptr);
    } else {
        std::string missing;
        const fit::Record* record = designRecord(file, line, missing);
        // A missing record is treated as a fault of its own, so it is reported or printed by the
        // same strictness as the rest. The pieces are still judged, with a null record.
        if (!record) found.push_back({missing, {}, {}});
        const std::vector<fit::Fault> more = fit::faults(pieces, record);
        found.insert(found.end(), more.begin(), more.end());
        fails = session.fit().strict;
    }
    // Known exceptions for this screen are taken out before reporting, and that includes the fault
    // for a missing record.
    found = fit::unexcused(tag, std::move(found), fit::exceptions());
    std::string error;
    for (const fit::Fault& fault : found) {
        // A fault that fails the step is joined into the returned text. Otherwise it is only
        // printed as a note and the step passes.
        if (fails)
            error += (error.empty() ? "" : "; ") + fault.what;
        else
            std::printf("line %d: layout of screen %d: %s\n", line, tag, fault.what.c_str());
    }
    return error;
}

}  // namespace

namespace {

// The checks run in stages: texts cut by the window, the screen being open and showing something,
// buttons cut by the window, then clashes with the bars. The first stage that finds something ends
// the run, so a later fault may only appear after an earlier one is gone. Without a tag only the
// first stage runs.
std::string fitOfWindowAndBars(Session& session, const Step& step) {
    std::string error;
    for (const VisibleText& text : session.textsBeyondWindow()) {
        error += fmt::format("{}\"{}\" at {},{} size {}x{}", error.empty() ? "cut by the window: " : ", ",
                             oneLine(text.text), text.rect.origin.x, text.rect.origin.y, text.rect.size.width,
                             text.rect.size.height);
    }
    if (!error.empty()) return error;
    if (step.args.empty()) return {};
    const int tag = std::stoi(step.args[0]);
    engine::Node* layer = UiMger::getInstance().getUInode(tag);
    if (!layer || !UiMger::getInstance().isopenui(tag)) return fmt::format("screen {} is not open", tag);
    if (!layer->isVisibleInTree() || !Session::showsAnything(*layer))
        return fmt::format("screen {} shows nothing inside the window", tag);

    const engine::Rect window{{0, 0}, engine::Director::instance().winSize()};
    std::vector<std::pair<const engine::Node*, engine::Rect>> buttons;
    // The walk starts without the window as its clip. If it were clipped by the window, a button
    // reaching past the edge would come back already trimmed and look whole.
    visibleButtons(*layer, {{-kFar, -kFar}, {2 * kFar, 2 * kFar}}, buttons);
    for (const auto& [button, box] : buttons) {
        // One point of play on each side keeps rounding from counting as a cut: a button starting
        // at -0.5 passes, one at -3 does not.
        const bool inside = box.minX() >= window.minX() - kSlack && box.maxX() <= window.maxX() + kSlack &&
                            box.minY() >= window.minY() - kSlack && box.maxY() <= window.maxY() + kSlack;
        if (!inside && !besideWindow(box))
            error += fmt::format("{}{} at {},{}", error.empty() ? "buttons cut by the window: " : ", ", nameOf(*button),
                                 box.origin.x, box.origin.y);
    }
    if (!error.empty()) return error;

    // A bar that the screen does not dim as a dialog does: none of its texts and buttons may lie under it or over it.
    const std::vector<engine::Node*> order = drawingOrder(*layer->parent());
    const auto drawnAt = [&](const engine::Node* node) { return std::find(order.begin(), order.end(), node); };
    for (const Bar& bar : barsOnShow()) {
        // Dimming excuses a bar only if the bar is drawn below the screen; a bar on top of the
        // screen is not darkened by it.
        if (bar.layer == layer || (drawnAt(bar.layer) < drawnAt(layer) && dims(*layer, bar.box))) continue;
        // Under a bar, any of it counts; over one, what stands on it (a window's edge may touch a bar).
        const bool over = drawnAt(bar.layer) < drawnAt(layer);
        const char* where = over ? "over" : "under";
        const auto hits = [&](const engine::Rect& box) {
            // Take a bar from 0 to 80 high and a text from 70 to 100. With the screen over the bar
            // it passes, because its centre at 85 lies outside; with the screen under the bar it
            // is a hit, because 10 points of it are covered.
            return !besideWindow(box) && (over ? bar.box.contains(box.center()) : overlaps(box, bar.box));
        };
        for (const VisibleText& text : Session::visibleTextsOf(*layer)) {
            if (!text.moving && hits(text.rect))
                error += fmt::format("{}\"{}\" {} {}", error.empty() ? "" : ", ", oneLine(text.text), where, bar.name);
        }
        for (const auto& [button, box] : buttons) {
            if (hits(box))
                error += fmt::format("{}{} {} {}", error.empty() ? "" : ", ", nameOf(*button), where, bar.name);
        }
    }
    if (!error.empty()) return error;
    // The overlaps are noted only when everything before has passed, as they do not change the
    // result.
    noteOverlaps(*layer, step.line);
    return {};
}

}  // namespace

std::string expectFit(Session& session, const Step& step) {
    std::string error = fitOfWindowAndBars(session, step);
    // Without a tag there is no screen to take apart, so the result for the window stands alone.
    if (step.args.empty()) return error;
    engine::Node* layer = UiMger::getInstance().getUInode(std::stoi(step.args[0]));
    // The first check may have failed just because the screen is not open. Its error is then
    // returned as it is instead of going on with a missing layer.
    if (!layer || !UiMger::getInstance().isopenui(std::stoi(step.args[0])) || !layer->parent()) return error;
    const std::string seen = checkWhatShows(session, *layer, std::stoi(step.args[0]), step.line);
    if (seen.empty()) return error;
    return error.empty() ? seen : error + "; " + seen;
}

// Turns a point of the 850-high layout into one of the actual window; x stays and y runs upwards.
// With an offset of 100, a y of 425 becomes 525 for "top", stays 425 for "bottom", and becomes 425
// * 950 / 850 = 475 for "between". Any other word but "layer" adds half the offset, which also
// gives 475 here but differs from "between" elsewhere: 850 becomes 900 against 950.
engine::Vec2 fromLayout(engine::Vec2 point, std::string_view edge) {
    UiMger& screens = UiMger::getInstance();
    const float offset = screens.screenOffset().height;
    if (edge == "top") return {point.x, point.y + offset};
    if (edge == "bottom") return point;
    if (edge == "between") return {point.x, point.y * (kLayoutHeight + offset) / kLayoutHeight};
    if (edge != "layer") return {point.x, point.y + offset / 2};  // a window centred in what shows
    // With the layer of the topmost screen that the manager placed.
    float placement = offset / 2;
    // Goes from the topmost layer down to the first open, visible screen whose ui reports isSetPos
    // and which is not parked to the right of the window, and takes its y. If there is none, half
    // the offset set above stays.
    if (engine::Node* scene = screens.getCurScene()) {
        const std::vector<engine::Node*> order = drawingOrder(*scene);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            UiInterface* ui = screens.getUI((*it)->tag());
            const float width = engine::Director::instance().winSize().width;
            if (!ui || !screens.isopenui((*it)->tag()) || !ui->isSetPos() || !onShow(**it) ||
                (*it)->position().x >= width)
                continue;
            placement = (*it)->position().y;
            break;
        }
    }
    return {point.x, point.y + placement};
}

namespace {

// The node at the end of a path of tags from a screen: each tag names a child, or else the first node of that tag
// below it (as screens find their children through untagged groups). Sets `error` when a step is missing.
engine::Node* nodeOnPath(const Step& step, size_t end, std::string& error) {
    // The first argument names the screen, and those from 1 up to but not including `end` are the
    // path. That lets expectFrame leave out its last argument, which is a frame name and would not
    // parse as a tag.
    engine::Node* node = UiMger::getInstance().getUInode(std::stoi(step.args[0]));
    if (!node) {
        error = fmt::format("screen {} is not on the scene", step.args[0]);
        return nullptr;
    }
    for (size_t i = 1; i < end; ++i) {
        const int tag = std::stoi(step.args[i]);
        engine::Node* next = node->getChildByTag(tag);
        // A direct child wins over a deeper node of the same tag; the wider search is only made
        // when there is no such child.
        if (!next) next = ui::findByTag(node, tag);
        if (!next) {
            error = fmt::format("screen {} has no child {} on that path", step.args[0], step.args[i]);
            return nullptr;
        }
        node = next;
    }
    return node;
}

}  // namespace

std::string expectShown(const Step& step, bool shown) {
    std::string error;
    engine::Node* node = nodeOnPath(step, step.args.size(), error);
    if (!node) return error;
    engine::Node* screen = UiMger::getInstance().getUInode(std::stoi(step.args[0]));
    // The screen is known to exist, since nodeOnPath has just started from it. A node counts as
    // shown only if it and each parent up to the screen are visible. Opacity and whatever holds
    // the screen are not considered.
    bool visible = screen->isVisible();
    for (engine::Node* up = node; up && up != screen; up = up->parent()) visible = visible && up->isVisible();
    if (visible == shown) return {};
    return shown ? "the node is hidden" : "the node is on show";
}

std::string expectFrame(const Step& step) {
    std::string error;
    engine::Node* node = nodeOnPath(step, step.args.size() - 1, error);
    if (!node) return error;
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    if (!sprite) return "the node is no sprite";
    const std::string& name = step.args.back();
    engine::SpriteFrame* wanted = engine::FrameCache::instance().get(name);
    if (!wanted) return fmt::format("no frame {} is loaded", name);
    // Frames are compared by address, so the sprite must hold the very object that the cache gives
    // for this name.
    if (sprite->frame() == wanted) return {};
    return fmt::format("the sprite shows another frame than {}", name);
}

std::optional<engine::Vec2> framePictureAt(int screen, const std::string& frame) {
    engine::Node* layer = UiMger::getInstance().getUInode(screen);
    engine::SpriteFrame* wanted = engine::FrameCache::instance().get(frame);
    if (!layer || !wanted) return std::nullopt;
    const engine::Rect window{{0, 0}, engine::Director::instance().winSize()};
    // The search goes level by level, so the picture nearest to the screen's root is found first.
    // Hidden nodes are dropped together with all that is below them.
    std::deque<engine::Node*> pending{layer};
    while (!pending.empty()) {
        engine::Node* node = pending.front();
        pending.pop_front();
        if (!onShow(*node)) continue;
        if (auto* sprite = dynamic_cast<engine::Sprite*>(node); sprite && sprite->frame() == wanted) {
            const engine::Vec2 centre = node->nodeToWorldTransform().bounds({{0, 0}, node->contentSize()}).center();
            // A match whose centre is outside the window or clipped away is passed over and the
            // search goes on, since the same frame may be shown again elsewhere. The point
            // returned is in window coordinates.
            if (window.contains(centre) && !node->isClippedAt(centre)) return centre;
        }
        for (const auto& child : node->children()) pending.push_back(child.get());
    }
    return std::nullopt;
}

std::string expectRequest(GameLink& link, const Step& step) {
    if (!link.server) return needsServer(step);
    waitForReplies();
    const unsigned frame = engine::Director::instance().frameCount();
    // Steps within one frame may name requests in any order, as the floor moves only when the
    // frame has changed. Suppose 10 was matched last and 11 and 12 have come. A step that matches
    // 12 leaves the floor at 10, so a second step in the same frame can still match 11. In a later
    // frame the search starts after 12.
    if (frame != link.frame) {
        link.floor = link.matched;
        link.used.clear();
    }
    const auto requests = link.server->requestsAfter(link.floor);
    for (const auto& request : requests) {
        // A request serves one step only. Two equal steps in one frame therefore need two such
        // requests.
        if (link.used.count(request.serial) || !matches(request, step)) continue;
        link.used.insert(request.serial);
        link.matched = std::max(link.matched, request.serial);
        link.frame = frame;
        return {};
    }
    return "no such request; " + listed(requests);
}

std::string expectNoRequest(GameLink& link, const Step& step) {
    if (!link.server) return needsServer(step);
    waitForReplies();
    // Looks from the highest serial matched so far, not from the floor, so requests up to the last
    // expected one are not held against this step.
    for (const auto& request : link.server->requestsAfter(link.matched))
        if (matches(request, step)) return "it came: " + describe(request);
    return {};
}

std::string gotoLogin(Session& session) {
    if (!session.launched()) return "the game has not started";
    platform_callbacks::gotoLogin();
    session.frames(1);
    return {};
}

std::string serverWait(GameLink& link, const Step& step) {
    if (!link.server) return needsServer(step);
    server::Clock& clock = link.server->clock();
    // Only the server's clock jumps. No frame is run, so the game notices at its next exchange
    // with the server or through its own clock.
    clock.set(clock.now() + std::stoll(step.args[0]));
    return {};
}

std::string goAway(Session& session, GameLink& link, const Step& step) {
    if (!link.server) return needsServer(step);
    if (!session.launched()) return "the game has not started";
    engine::Director& director = engine::Director::instance();
    // The clock moves while the game is in the background, with a frame on either side of the
    // jump. When the game comes back the time has passed already, as it would for a player who had
    // left it.
    director.enterBackground();
    session.frames(1);
    server::Clock& clock = link.server->clock();
    clock.set(clock.now() + std::stoll(step.args[0]));
    director.enterForeground();
    session.frames(1);
    return {};
}

std::string serverTime(GameLink& link, const Step& step) {
    if (!link.server) return needsServer(step);
    constexpr std::int64_t kDay = 86400, kHour = 3600, kMinute = 60;
    const std::string& text = step.args[0];
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) return "HH:MM expected";
    const int hour = std::stoi(text.substr(0, colon)), minute = std::stoi(text.substr(colon + 1));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return "HH:MM expected";
    server::Clock& clock = link.server->clock();
    const std::int64_t now = clock.now();
    // Keeps the day and replaces the time within it, which can also move the clock back. At 200000
    // the day began at 172800, so "12:30" gives 172800 + 45000 = 217800.
    clock.set(now - now % kDay + hour * kHour + minute * kMinute);
    return {};
}

std::string serverDate(GameLink& link, const Step& step) {
    if (!link.server) return needsServer(step);
    const std::optional<std::int64_t> at = server::Clock::parse(step.args[0]);
    if (!at) return "YYYY-MM-DD HH:MM:SS expected";
    link.server->clock().set(*at);
    return {};
}

std::string steadyState(Session& session, GameLink& link) {
    if (!link.server) return "steady needs the stand-in server";
    // The table may change only while no request reads it.
    if (session.launched()) return "steady comes before start";
    // The device's clock starts where the server's stands, rather than at this moment's real time: the game reads
    // the device's seconds in places, and those too come out the same at every frame.
    const long long started = link.server->clock().now();
    // The journey's clock: its frames.
    constexpr int kFramesPerSecond = static_cast<int>(1 / Session::kFrameSeconds + 0.5f);
    // Shared by the clock functions and the frame hook, all of which outlive this call, so the
    // count cannot be a local variable.
    auto frames = std::make_shared<long long>(0);
    // Whole division makes the time move in full seconds. If a second has 60 frames, frame 59
    // still gives the starting time and frame 60 the next second.
    const auto seconds = [started, frames] { return started + *frames / kFramesPerSecond; };
    ServerTime::getInstance().setSecondsSource(seconds);
    GuildMgr::getInstance()->setWallClock(seconds);
    // The server's clock moves with the frames too, a second every second of frames, so that every time the game
    // shows comes out the same however long a frame takes to draw.
    link.server->clock().hold();
    // The hook counts the frames for the device's time and moves the server's clock at the same
    // frames, so the two run in step until another step sets the server's clock. It holds a plain
    // pointer to that clock, so the server must live as long as frames are run.
    session.setEveryFrame([clock = &link.server->clock(), frames] {
        if (++*frames % kFramesPerSecond == 0) clock->advance(1);
    });
    server::CommandTable& table = link.server->commands();
    auto counts = std::make_shared<std::map<int, std::uint64_t>>();  // requests are answered one at a time
    for (const int command : table.ids()) {
        const server::CommandTable::Entry* entry = table.find(command);
        if (!entry || !entry->handler) continue;
        // The handler and its access are copied before add puts the wrapper in the place of the
        // entry they come from. Otherwise the wrapper would have no original handler to call.
        auto handler = std::make_shared<server::CommandHandler>(entry->handler);
        const server::Access access = entry->access;
        table.add(
            command,
            [command, counts, handler](server::Context& context) {
                const std::uint64_t nth = ++(*counts)[command];
                // The seed depends only on the command and how often it has come, so requests of
                // other commands in between do not change its random numbers. The shift binds
                // before the ^, so the third request of command 1008 is seeded with 1008 * 2^32 +
                // 3.
                context.random.seed(std::uint64_t(command) << 32 ^ nth);
                (*handler)(context);
            },
            access);
    }
    return {};
}

void connectServer(Session& session, server::StandInServer* server) {
    session.setBeforeFrame(waitForReplies);
    if (!server) return;
    // Lists the requests after serial 0, through describe, which masks secret values. The lambda
    // keeps the plain pointer, so the server must outlive the session's use of it.
    session.setRequestLister([server] {
        std::vector<std::string> lines;
        for (const auto& request : server->requestsAfter(0)) lines.push_back(describe(request));
        return lines;
    });
}

}  // namespace drive
