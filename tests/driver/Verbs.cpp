/*
 * Defines the words a journey script may use and plays scripts made of them. Each verb is a usage
 * text, a check that looks only at the step's words, and a run that acts on the session and
 * returns an empty string for success or the reason of the failure. Verbs::check goes over a
 * script without touching the game, and the run parts rely on it: they read arguments without
 * testing them again. play then runs the steps in order and judges the warnings after each one.
 * The game verbs share one GameLink, which their handlers keep alive.
 */
#include "driver/Verbs.h"

#include "server/core/Clock.h"

#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "engine/app/Director.h"
#include "shell/ClientUpdata.h"

#include "desktop/Screenshot.h"
#include "engine/render/Texture.h"
#include "engine/res/Files.h"
#include "engine/scene/Sprite.h"
#include "foundation/OpkArchive.h"
#include "foundation/ResourcePack.h"
#include "items/RoleMger.h"
#include "net/Transport.h"
#include "server/core/StandInServer.h"
#include "ui/GuideNode.h"
#include "ui/NewPlayerGuide.h"
#include "ui/RefreshUi.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace drive {
namespace {

constexpr float kLongestWait = 3600;     // seconds of game time; more is a typo
constexpr size_t kTextsInAFailure = 24;  // enough to see what is there without flooding the log
constexpr int kRevealTries = 8;
constexpr float kRevealStep = 100;      // points a drag scrolls
constexpr float kWholeTextHeight = 12;  // a text shown less tall than this is cut by its list
constexpr float kRevealMargin = 110;    // the bars
constexpr int kRevealSettle = 15;       // frames for the list to come to rest
constexpr int kRevealFrames = 240;      // what a reveal takes, up to eight rows

// Gives an empty string when the number of words is in range, as the checks here do on success.
// Three words after a verb that wants one give "wait takes 1 word after it, not 3".
std::string words(const Step& step, size_t least, size_t most) {
    size_t n = step.args.size();
    if (n >= least && n <= most) return {};
    if (least == most)
        return fmt::format("{} takes {} word{} after it, not {}", step.verb, least, least == 1 ? "" : "s", n);
    return fmt::format("{} takes {} to {} words after it, not {}", step.verb, least, most, n);
}

// Words before from are left alone, which lets tap-frame check its offsets behind a screen and a
// frame name.
std::string numbers(const Step& step, size_t from = 0) {
    float ignored = 0;
    for (size_t i = from; i < step.args.size(); ++i) {
        if (!parseNumber(step.args[i], ignored)) return fmt::format("{} is not a number", step.args[i]);
    }
    return {};
}

// Whole numbers that fit an int: screen tags, child tags, command ids, seconds of the server's clock.
bool isTag(const std::string& word) {
    // Nine digits reach at most 999999999, below the largest 32-bit int, so std::stoi on a word
    // that passed cannot overflow. Signs are refused, so tags are never negative.
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string tags(const Step& step) {
    for (const std::string& word : step.args) {
        if (!isTag(word)) return fmt::format("{} is not a number", word);
    }
    return {};
}

// Ignores whether the word can be read: it is meant for words that the verb's check has already
// accepted, and the index must exist.
float number(const Step& step, size_t i) {
    float value = 0;
    parseNumber(step.args[i], value);
    return value;
}

// Returns the first complaint, but all its arguments are worked out before the call. A check
// passed in therefore runs even when the word count is already wrong, and must not read a word
// that is not there.
std::string firstOf(const std::string& a, const std::string& b) { return a.empty() ? b : a; }
std::string firstOf(const std::string& a, const std::string& b, const std::string& c) {
    return firstOf(a, firstOf(b, c));
}

bool isNumber(const std::string& word) {
    float ignored = 0;
    return parseNumber(word, ignored);
}

// The first `count` words are numbers.
std::string leadingNumbers(const Step& step, size_t count) {
    // Stops at the last word there is, since the word count may not have been found right yet.
    for (size_t i = 0; i < count && i < step.args.size(); ++i) {
        if (!isNumber(step.args[i])) return fmt::format("{} is not a number", step.args[i]);
    }
    return {};
}

// The edge that may follow a point of the layout, at word i.
std::string_view edgeWord(const Step& step, size_t i) {
    // The view points into the step's own string, so it is valid only as long as the step. A
    // missing word gives an empty view, which edgeOf accepts.
    return i < step.args.size() ? std::string_view(step.args[i]) : std::string_view();
}
std::string edgeOf(const Step& step, size_t i) {
    const std::string_view edge = edgeWord(step, i);
    if (edge.empty() || edge == "top" || edge == "bottom" || edge == "between" || edge == "layer") return {};
    return fmt::format("no place {}: top, bottom, between or layer", edge);
}

// The first word, when there is one, must be one of choices.
std::string oneOf(const Step& step, std::initializer_list<std::string_view> choices, std::string_view what) {
    // A missing word is no error here: words reports it where it is needed, and start and tap-hand
    // may go without one.
    if (step.args.empty()) return {};
    for (std::string_view choice : choices) {
        if (step.args[0] == choice) return {};
    }
    return fmt::format("no {} {}", what, step.args[0]);
}

std::string onTheScreen(const Session& session) {
    std::vector<VisibleText> texts = session.visibleTexts();
    if (texts.empty()) return "no text is on the screen";
    std::string list = "on the screen:";
    // Keeps failure messages short: of 30 texts, 24 are listed, followed by "and 6 more".
    for (size_t i = 0; i < texts.size() && i < kTextsInAFailure; ++i) list += fmt::format(" \"{}\"", texts[i].text);
    if (texts.size() > kTextsInAFailure) list += fmt::format(" and {} more", texts.size() - kTextsInAFailure);
    return list;
}

// The ring that the tutorial's hand draws where its finger touches, in its colour of assets/art/ui/guide.art.
constexpr uint8_t kRingColour[3] = {0xff, 0xe9, 0xa0};
constexpr int kRingTolerance = 28;  // per channel: the ring's faded and smoothed edges
constexpr uint8_t kRingLeastAlpha = 16;

// The centre of that ring in world points: the mean of the hand's pixels in the ring's colour, placed as the sprite
// draws its frame. Null when the hand's picture shows no ring.
std::optional<engine::Vec2> ringCentre(const engine::Sprite& hand) {
    const engine::SpriteFrame* frame = hand.frame();
    engine::Texture* texture = frame ? frame->texture() : nullptr;
    if (!texture || texture->pixelWidth() <= 0 || texture->pixelHeight() <= 0) return std::nullopt;
    const std::vector<uint8_t>& rgba = texture->pixels();
    const int held = texture->heldWidth(), heldRows = texture->heldHeight();
    // The pixel copy may be absent or shorter than the stated size; without this test the loop
    // below would read past its end.
    if (rgba.size() < std::size_t(held) * std::size_t(heldRows) * 4) return std::nullopt;
    // The frame's rectangle counts in the picture's pixels, while the copy in memory may be held
    // at another size. These factors lead from the one to the other, and dividing by them leads
    // back.
    const float toHeldX = float(held) / float(texture->pixelWidth());
    const float toHeldY = float(heldRows) / float(texture->pixelHeight());
    const engine::Rect area = frame->rect();  // in the picture's pixels, y down
    // The left edge is rounded down and the right one to the nearest pixel, and both are kept
    // inside the copy. A picture 200 wide that is held 100 wide has the factor 0.5, so a frame
    // from 50 to 101 is searched from 25 up to, but not including, 51.
    const int x0 = std::max(0, int(area.minX() * toHeldX)), x1 = std::min(held, int(area.maxX() * toHeldX + 0.5f));
    const int y0 = std::max(0, int(area.minY() * toHeldY)), y1 = std::min(heldRows, int(area.maxY() * toHeldY + 0.5f));
    double sumX = 0, sumY = 0;
    long count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* pixel = &rgba[(std::size_t(y) * std::size_t(held) + std::size_t(x)) * 4];
            // The colour of a nearly transparent pixel is not seen on the screen, so it must not
            // pull the mean.
            if (pixel[3] < kRingLeastAlpha) continue;
            bool ring = true;
            // Each channel must be near on its own: the ring's blue is 160, so 132 to 188 pass.
            for (int c = 0; c < 3; ++c) ring = ring && std::abs(int(pixel[c]) - int(kRingColour[c])) <= kRingTolerance;
            if (!ring) continue;
            // Half a pixel is added because the mean is to be of pixel centres, not of their top
            // left corners.
            sumX += x + 0.5;
            sumY += y + 0.5;
            ++count;
        }
    }
    // Without a matching pixel the mean would divide by zero, and an empty frame has no fractions
    // to take.
    if (count == 0 || area.size.width <= 0 || area.size.height <= 0) return std::nullopt;
    // The fraction of the frame, from its top left, then the point of the node that the sprite draws it on.
    float fx = (float(sumX / double(count)) / toHeldX - area.minX()) / area.size.width;
    // A mean of 60 held pixels at a factor of 0.5 is 120 in the picture; in a frame that starts at
    // 80 and is 100 long, that is the fraction 0.4.
    float fy = (float(sumY / double(count)) / toHeldY - area.minY()) / area.size.height;
    // A flipped sprite draws its frame mirrored, so 0.4 from one side becomes 0.6.
    if (hand.isFlipX()) fx = 1 - fx;
    if (hand.isFlipY()) fy = 1 - fy;
    const engine::Rect drawn = hand.drawnRect();
    // fy counts down from the frame's top while the node's y grows upwards, so it is taken off the
    // upper edge.
    return hand.convertToWorldSpace({drawn.minX() + fx * drawn.size.width, drawn.maxY() - fy * drawn.size.height});
}

}  // namespace

// A name added twice keeps the later verb, without a warning.
void Verbs::add(std::string name, Verb verb) { verbs_[std::move(name)] = std::move(verb); }

const Verb* Verbs::find(std::string_view name) const {
    auto it = verbs_.find(name);
    return it == verbs_.end() ? nullptr : &it->second;
}

// Stops at the first bad step and names its line. An empty result means that each verb exists and
// accepted its words; whether the game can carry them out shows only in play.
std::string Verbs::check(const std::vector<Step>& steps) const {
    for (const Step& step : steps) {
        const Verb* verb = find(step.verb);
        if (!verb) return fmt::format("line {}: no verb {}; the verbs are:\n{}", step.line, step.verb, usage());
        // A verb may come without a check; its words then pass unseen.
        if (std::string error = verb->check ? verb->check(step) : std::string(); !error.empty()) {
            return fmt::format("line {}: {} (usage: {})", step.line, error, verb->usage);
        }
    }
    return {};
}

std::string Verbs::usage() const {
    std::string text;
    for (const auto& [name, verb] : verbs_) text += "  " + verb.usage + "\n";
    return text;
}

void addScreenVerbs(Verbs& verbs) {
    // Points are of the 480 x 850 layout; a word after them says how the node under them keeps to the visible
    // design (see fromLayout).
    verbs.add("tap", {"tap \"Text\" | tap X Y [top|bottom|between|layer]",
                      [](const Step& s) {
                          // The number of words picks the form: one is a text, two or more are a
                          // point. The run below splits at the same number, so the two must change
                          // together. Two texts fail here, as the first is not a number.
                          if (s.args.size() < 2) return words(s, 1, 1);
                          return firstOf(words(s, 2, 3), leadingNumbers(s, 2), edgeOf(s, 2));
                      },
                      [](Session& session, const Step& s) -> std::string {
                          if (s.args.size() >= 2) {
                              session.tap(fromLayout({number(s, 0), number(s, 1)}, edgeWord(s, 2)));
                              return {};
                          }
                          auto found = session.findText(s.args[0]);
                          if (!found)
                              return fmt::format("\"{}\" is not on the screen; {}", s.args[0], onTheScreen(session));
                          // The rectangle is the part that clips and the window leave, so the tap
                          // falls on something that shows and not on the hidden half of a row.
                          session.tap(found->rect.center());
                          return {};
                      }});
    verbs.add("drag", {"drag X1 Y1 X2 Y2 [top|bottom|between|layer]",
                       [](const Step& s) { return firstOf(words(s, 4, 5), leadingNumbers(s, 4), edgeOf(s, 4)); },
                       [](Session& session, const Step& s) {
                           // Both ends of the drag use the same edge, so its length and direction
                           // do not change with the frame's shape in between.
                           const std::string_view edge = edgeWord(s, 4);
                           session.drag(fromLayout({number(s, 0), number(s, 1)}, edge),
                                        fromLayout({number(s, 2), number(s, 3)}, edge));
                           return std::string();
                       }});
    // A list shows fewer rows on a shorter design: this scrolls the list in the middle of the screen, a row at a
    // time, until the text shows whole (a text not on the list's page at all is looked for further down, then up).
    verbs.add("reveal", {"reveal \"Text\"   (scrolls the list in the middle until the text shows)",
                         [](const Step& s) { return words(s, 1, 1); },
                         [](Session& session, const Step& s) -> std::string {
                             const engine::Size window = engine::Director::instance().winSize();
                             const engine::Vec2 middle{window.width / 2, window.height / 2};
                             const engine::Vec2 half{0, kRevealStep / 2};
                             // However many rows it scrolls, the step takes the same time at every frame shape,
                             // so that all that runs on the game's clock comes out the same at each.
                             const unsigned started = engine::Director::instance().frameCount();
                             // At most 24 tries. A text that is not found at all is looked for
                             // with 8 drags up and then 16 down, enough to undo the first 8 and go
                             // as far again the other way.
                             for (int tries = 0; tries < 3 * kRevealTries; ++tries) {
                                 auto found = session.findText(s.args[0]);
                                 // The text must show at nearly its full height and stand clear of
                                 // the bars: in a window 850 high, between 110 and 740.
                                 if (found && found->rect.size.height >= kWholeTextHeight &&
                                     found->rect.minY() >= kRevealMargin &&
                                     found->rect.maxY() <= window.height - kRevealMargin) {
                                     // A try takes 12 frames for the drag and 15 to settle, 27 in
                                     // all. Eight tries spend 216 frames and the remaining 24 are
                                     // waited out here. From nine tries on, 243 frames, nothing is
                                     // left to fill up.
                                     const int spent = int(engine::Director::instance().frameCount() - started);
                                     if (spent < kRevealFrames) session.frames(kRevealFrames - spent);
                                     return {};
                                 }
                                 // Up brings later rows in; down, earlier ones.
                                 const bool up = found ? found->rect.midY() < middle.y : tries < kRevealTries;
                                 // y grows upwards, so a text below the middle needs an upward
                                 // drag. The drag is centred: in a window 850 high it goes from
                                 // 375 to 475 or back.
                                 if (up)
                                     session.drag(middle - half, middle + half);
                                 else
                                     session.drag(middle + half, middle - half);
                                 // The search must see the list at rest; a row still gliding would
                                 // be judged, or tapped by the next step, at a place it is about
                                 // to leave.
                                 session.frames(kRevealSettle);
                             }
                             return fmt::format("\"{}\" does not show; {}", s.args[0], onTheScreen(session));
                         }});
    verbs.add("type", {"type \"Text\"", [](const Step& s) { return words(s, 1, 1); },
                       [](Session& session, const Step& s) -> std::string {
                           engine::TextInput& input = engine::Director::instance().textInput();
                           // Without a field that has the keyboard the characters would reach
                           // nothing, so the step fails instead of passing without effect.
                           if (!input.attached()) return "no text field has the keyboard";
                           input.typeCharacters(s.args[0]);
                           session.frames(1);
                           return {};
                       }});
    verbs.add("key", {"key enter|backspace|back",
                      [](const Step& s) {
                          return firstOf(words(s, 1, 1), oneOf(s, {"enter", "backspace", "back"}, "key"));
                      },
                      [](Session& session, const Step& s) -> std::string {
                          engine::Director& director = engine::Director::instance();
                          // The back key belongs to the whole game and works without a text field;
                          // enter and backspace need one.
                          if (s.args[0] == "back") {
                              director.keyBack();
                          } else {
                              if (!director.textInput().attached()) return "no text field has the keyboard";
                              if (s.args[0] == "enter")
                                  director.textInput().pressEnter();
                              else
                                  director.textInput().pressBackspace();
                          }
                          session.frames(1);
                          return {};
                      }});
    verbs.add("wait", {"wait SECONDS",
                       [](const Step& s) -> std::string {
                           // The word must be known to exist and be a number before its value is
                           // read for the range test below.
                           if (std::string error = firstOf(words(s, 1, 1), numbers(s)); !error.empty()) return error;
                           float seconds = number(s, 0);
                           if (seconds < 0 || seconds > kLongestWait) {
                               return fmt::format("wait takes 0 to {} seconds", kLongestWait);
                           }
                           return {};
                       },
                       [](Session& session, const Step& s) {
                           session.advance(number(s, 0));
                           return std::string();
                       }});
    verbs.add("expect", {"expect \"Text\"", [](const Step& s) { return words(s, 1, 1); },
                         [](Session& session, const Step& s) -> std::string {
                             // Looks once, at the screen as the last frame left it, and lets no
                             // time pass. A text that comes up later needs a wait step before this
                             // one.
                             if (session.findText(s.args[0])) return {};
                             return fmt::format("\"{}\" is not on the screen; {}", s.args[0], onTheScreen(session));
                         }});
    verbs.add("expect-not", {"expect-not \"Text\"", [](const Step& s) { return words(s, 1, 1); },
                             [](Session& session, const Step& s) -> std::string {
                                 auto found = session.findText(s.args[0]);
                                 if (!found) return {};
                                 // Names the text that was found, which may be longer than the one
                                 // asked for: expect-not "Sell" also fails on "Sell all".
                                 return fmt::format("\"{}\" is on the screen at {},{}", found->text,
                                                    found->rect.origin.x, found->rect.origin.y);
                             }});
    verbs.add("expect-warning", {"expect-warning \"part of its text\"", [](const Step& s) { return words(s, 1, 1); },
                                 [](Session& session, const Step& s) {
                                     // Must stand before the step that causes the warning, because
                                     // play judges the warnings straight after each step. The line
                                     // is kept so that a warning that never comes can be reported
                                     // at its announcement.
                                     session.expectWarning(s.args[0], s.line);
                                     return std::string();
                                 }});
    verbs.add("shot", {"shot NAME.png", [](const Step& s) { return words(s, 1, 1); },
                       [](Session& session, const Step& s) -> std::string {
                           auto path = session.shot(s.args[0]);
                           if (!path) return fmt::format("cannot save {}", session.galleryPath(s.args[0]).string());
                           return {};
                       }});
    verbs.add("dump",
              {"dump", [](const Step& s) { return words(s, 0, 0); },
               [](Session& session, const Step& s) {
                   std::printf("line %d: the screen\n", s.line);
                   for (const VisibleText& t : session.visibleTexts()) {
                       std::printf("  \"%s\" at %g,%g size %gx%g\n", t.text.c_str(), double(t.rect.origin.x),
                                   double(t.rect.origin.y), double(t.rect.size.width), double(t.rect.size.height));
                   }
                   std::printf("line %d: the tutorial's step %d, the hero's level %d\n", s.line,
                               NewPlayerGuide::getInstance()->getType(), roleMger::getInstance()->getAtrr(kAttrLevel));
                   std::vector<std::string> requests = session.requests();
                   std::printf("line %d: %zu request%s so far\n", s.line, requests.size(),
                               requests.size() == 1 ? "" : "s");
                   for (const std::string& r : requests) std::printf("  %s\n", r.c_str());
                   // The dump goes to stdout and failures to stderr; the flush keeps a later
                   // failure from appearing ahead of it.
                   std::fflush(stdout);
                   return std::string();
               }});
}

void addGameVerbs(Verbs& verbs, server::StandInServer* server) {
    // The handlers capture the shared pointer by value, so the link outlives this function and
    // carries state from one verb to the next. Its server pointer may be null, in which case the
    // verbs that need a server have to refuse.
    auto link = std::make_shared<GameLink>();
    link->server = server;
    verbs.add("start", {"start [fresh|veteran [greeting]]   (greeting: the activity centre's welcome stays open)",
                        [](const Step& s) -> std::string {
                            // The count comes first and ends the check; only then may the first
                            // and second word be looked at.
                            if (std::string error = words(s, 0, 2); !error.empty()) return error;
                            if (s.args.empty()) return {};
                            if (std::string error = oneOf(s, {"fresh", "veteran"}, "prepared role"); !error.empty())
                                return error;
                            if (s.args.size() == 2 && s.args[1] != "greeting")
                                return fmt::format("{}: only \"greeting\" may follow", s.args[1]);
                            return {};
                        },
                        [link](Session& session, const Step& s) -> std::string {
                            // A plain start shows the logo, then the login scene; with a prepared role it goes on
                            // into the world.
                            if (!s.args.empty()) return startWithRole(session, *link, s.args[0], s.args.size() == 2);
                            // launch would refuse a second start as well, but with a plain false;
                            // this test gives the script the actual reason.
                            if (session.launched()) return "the game has started already";
                            return session.launch() ? std::string() : "the game did not start";
                        }});
    // vodra-drive plays the steps after a restart in a new process; inside one process there is nothing to do.
    verbs.add("restart", {"restart", [](const Step& s) { return words(s, 0, 0); },
                          [](Session&, const Step&) { return std::string("restart is played by vodra-drive"); }});
    verbs.add("role", {"role fresh|veteran [\"Name\"]",
                       [](const Step& s) {
                           return firstOf(words(s, 1, 2), oneOf(s, {"fresh", "veteran"}, "prepared role"));
                       },
                       [link](Session&, const Step& s) -> std::string {
                           if (!link->server) return "role needs the stand-in server";
                           // Without a second word the role gets the name kRoleName.
                           return prepareRole(*link, s.args[0], s.args.size() > 1 ? s.args[1] : kRoleName);
                       }});
    verbs.add("expect-state",
              {"expect-state none|login|role|world",
               [](const Step& s) {
                   return firstOf(words(s, 1, 1), oneOf(s, {"none", "login", "role", "world"}, "scene state"));
               },
               [](Session&, const Step& s) -> std::string {
                   static const std::map<std::string, eSceneType, std::less<>> kStates = {
                       {"none", kSceneNone}, {"login", kSceneLogin}, {"role", kSceneNewRole}, {"world", kSceneWorld}};
                   const eSceneType now = clientUpdata::getInstance()->getCurScene();
                   // at() cannot throw here, because the check admits just the four names that are
                   // keys of the table.
                   if (now == kStates.at(s.args[0])) return {};
                   for (const auto& [name, state] : kStates) {
                       if (state == now) return fmt::format("the game is in the {} state", name);
                   }
                   // A state outside the table has no name, so its number is given.
                   return fmt::format("the game is in state {}", int(now));
               }});
    verbs.add("hero", {"hero level=N|dungeon=N|diamonds=N|coins=N|vip=N ...   (the hero changed on the server, then "
                       "its role data read; recharged=N: the recharge total; maps=N: maps 1 to N + 1 open; dares=N "
                       "spent today; tickets=N more boss scrolls)",
                       [](const Step& s) -> std::string {
                           if (s.args.empty()) return "FIELD=VALUE expected";
                           for (const std::string& arg : s.args) {
                               const std::size_t equals = arg.find('=');
                               // Refuses a word without an equals sign, one that ends at it, and
                               // one with other characters than digits and minus signs behind it.
                               // Field names are not looked at here; setHero gets the step as it
                               // is.
                               if (equals == std::string::npos || equals + 1 == arg.size() ||
                                   arg.find_first_not_of("-0123456789", equals + 1) != std::string::npos)
                                   return fmt::format("{} is not FIELD=NUMBER", arg);
                           }
                           return {};
                       },
                       [link](Session& session, const Step& s) { return setHero(session, *link, s); }});
    verbs.add("open", {"open TAG", [](const Step& s) { return firstOf(words(s, 1, 1), tags(s)); }, openScreen});
    verbs.add("close", {"close TAG", [](const Step& s) { return firstOf(words(s, 1, 1), tags(s)); }, closeScreen});
    verbs.add("expect-fit", {"expect-fit [SCREEN]   (no text cut by the window; the screen shows something)",
                             [](const Step& s) { return firstOf(words(s, 0, 1), tags(s)); }, expectFit});
    // Puts the tutorial at a step without showing it, as the screens do before they point at the next control.
    verbs.add("guide", {"guide STEP", [](const Step& s) { return firstOf(words(s, 1, 1), tags(s)); },
                        [](Session&, const Step& s) -> std::string {
                            NewPlayerGuide* guide = NewPlayerGuide::getInstance();
                            // The overlay is put away before the step changes, so that no hand of
                            // the old step stays on the screen.
                            guide->hide();
                            guide->setType(std::stoi(s.args[0]));
                            // The step is read back to learn whether it took; otherwise the script
                            // would go on with a tutorial that ignores it.
                            if (guide->getType() != std::stoi(s.args[0])) return "the tutorial is switched off";
                            return {};
                        }});
    // A tap at the centre of the ring that the tutorial's hand draws, where a player taps (of three holes: the
    // first, second or third hand); the ring must stand in its hole.
    verbs.add("tap-hand", {"tap-hand [1|2|3]",
                           [](const Step& s) {
                               return firstOf(words(s, 0, 1), oneOf(s, {"1", "2", "3"}, "hole"));
                           },
                           [](Session& session, const Step& s) -> std::string {
                               GuideNode* overlay = NewPlayerGuide::getInstance()->overlay();
                               if (!overlay->parent()) return "the tutorial's overlay is not on the screen";
                               // Holes count from 1 in the script and from 0 here: no word means
                               // hand 0, and "3" means hand 2.
                               const int hole = s.args.empty() ? 0 : std::stoi(s.args[0]) - 1;
                               engine::Sprite* hand = overlay->hand(hole);
                               if (!hand->isVisible()) return fmt::format("hand {} is hidden", hole + 1);
                               const std::optional<engine::Vec2> ring = ringCentre(*hand);
                               if (!ring) return fmt::format("hand {} shows no ring", hole + 1);
                               // Where the player taps: the ring must stand in the hole, or the tap is lost.
                               const engine::Vec2 inOverlay = overlay->convertToNodeSpace(*ring);
                               // Each hole has a test of its own, which takes the point in the
                               // overlay's coordinates. The tap further down uses the
                               // untransformed point, since Session::tap works in the design
                               // points of the whole window.
                               const bool inHole = hole == 0   ? overlay->is_rectPos(inOverlay)
                                                   : hole == 1 ? overlay->is_rectPos2(inOverlay)
                                                               : overlay->is_rectPos3(inOverlay);
                               if (!inHole)
                                   return fmt::format("the ring of hand {} stands at {:.0f},{:.0f}, outside its hole",
                                                      hole + 1, ring->x, ring->y);
                               session.tap(*ring);
                               return {};
                           }});
    verbs.add("expect-step", {"expect-step STEP|none",
                              [](const Step& s) {
                                  // The word count is settled first, as the next line reads the
                                  // first word.
                                  if (std::string e = words(s, 1, 1); !e.empty()) return e;
                                  return s.args[0] == "none" ? std::string() : tags(s);
                              },
                              [](Session&, const Step& s) -> std::string {
                                  // The script's "none" stands for kGuideNone; any other word has
                                  // passed as a whole number.
                                  const int wanted = s.args[0] == "none" ? kGuideNone : std::stoi(s.args[0]);
                                  const int now = NewPlayerGuide::getInstance()->getType();
                                  if (now == wanted) return {};
                                  return fmt::format("the tutorial is at step {}", now);
                              }});
    // Shared by the two request verbs. It asks for a command id and puts no upper limit on the
    // number of fields.
    const auto request = [](const Step& s) -> std::string {
        if (std::string error = s.args.empty() ? words(s, 1, 1) : std::string(); !error.empty()) {
            return error;
        }
        if (!isTag(s.args[0])) return fmt::format("{} is not a command id", s.args[0]);
        for (size_t i = 1; i < s.args.size(); ++i) {
            // Only the equals sign is required, so unlike in the hero verb a value may be text or
            // empty.
            if (s.args[i].find('=') == std::string::npos) return fmt::format("{} is not FIELD=VALUE", s.args[i]);
        }
        return {};
    };
    // The first matching request since the last one matched; result=N is the reply's result.
    verbs.add("expect-request", {"expect-request COMMAND [FIELD=VALUE ...] [result=N]", request,
                                 [link](Session&, const Step& s) { return expectRequest(*link, s); }});
    verbs.add("expect-no-request", {"expect-no-request COMMAND [FIELD=VALUE ...]", request,
                                    [link](Session&, const Step& s) { return expectNoRequest(*link, s); }});
    // Each CHILD is a child's tag, or else the first node of that tag below it.
    const auto path = [](const Step& s) { return s.args.empty() ? words(s, 1, 1) : tags(s); };
    // This verb and the next run the same function and differ only in the flag, so a screen or
    // child is looked up in the same way for both.
    verbs.add("expect-shown",
              {"expect-shown SCREEN [CHILD ...]", path, [](Session&, const Step& s) { return expectShown(s, true); }});
    verbs.add("expect-hidden", {"expect-hidden SCREEN [CHILD ...]", path,
                                [](Session&, const Step& s) { return expectShown(s, false); }});
    verbs.add("tap-frame",
              {"tap-frame SCREEN FRAME [DX DY]   (the first picture of that frame on show, moved by DX DY)",
               [](const Step& s) -> std::string {
                   if (std::string error = words(s, 2, 4); !error.empty()) return error;
                   if (!isTag(s.args[0])) return fmt::format("{} is not a number", s.args[0]);
                   // Two words name the picture, and four add an offset. Three are within the
                   // range of the count but leave DX without its DY, so they are refused here.
                   return s.args.size() == 3 ? "DX needs DY" : numbers(s, 2);
               },
               [](Session& session, const Step& s) -> std::string {
                   std::optional<engine::Vec2> at = framePictureAt(std::stoi(s.args[0]), s.args[1]);
                   if (!at) return fmt::format("no picture of frame {} shows on screen {}", s.args[1], s.args[0]);
                   // The offset is in design points, x to the right and y upwards, for tapping
                   // beside the picture instead of at its found point.
                   if (s.args.size() == 4) *at = *at + engine::Vec2{number(s, 2), number(s, 3)};
                   session.tap(*at);
                   return {};
               }});
    verbs.add("expect-frame", {"expect-frame SCREEN [CHILD ...] FRAME",
                               [](const Step& s) -> std::string {
                                   if (s.args.size() < 2) return "a screen and a frame expected";
                                   // All words but the last must be tags; the last is the frame's
                                   // name and is not examined.
                                   for (size_t i = 0; i + 1 < s.args.size(); ++i)
                                       if (!isTag(s.args[i])) return fmt::format("{} is not a number", s.args[i]);
                                   return {};
                               },
                               [](Session&, const Step& s) { return expectFrame(s); }});
    verbs.add("goto-login", {"goto-login", [](const Step& s) { return words(s, 0, 0); },
                             [](Session& session, const Step&) { return gotoLogin(session); }});
    verbs.add("server-wait", {"server-wait SECONDS", [](const Step& s) { return firstOf(words(s, 1, 1), tags(s)); },
                              [link](Session&, const Step& s) { return serverWait(*link, s); }});
    // The player puts the phone away: the game goes to the background, the server's clock moves on, and the game
    // comes back to the foreground, which asks the server what the hero fought meanwhile.
    verbs.add("away", {"away SECONDS", [](const Step& s) { return firstOf(words(s, 1, 1), tags(s)); },
                       [link](Session& session, const Step& s) { return goAway(session, *link, s); }});
    verbs.add("server-time", {"server-time HH:MM", [](const Step& s) { return words(s, 1, 1); },
                              [link](Session&, const Step& s) { return serverTime(*link, s); }});
    // The same state at every frame: a set date, and draws that do not hang on the order in which replies that
    // were sent together arrive.
    verbs.add("server-date", {"server-date \"YYYY-MM-DD HH:MM:SS\"",
                              [](const Step& s) -> std::string {
                                  if (std::string error = words(s, 1, 1); !error.empty()) return error;
                                  // The date is parsed already in the check, so a mistyped one is
                                  // found before any step has been played.
                                  return server::Clock::parse(s.args[0]) ? std::string()
                                                                         : "YYYY-MM-DD HH:MM:SS expected";
                              },
                              [link](Session&, const Step& s) { return serverDate(*link, s); }});
    verbs.add("steady", {"steady   (before start: each command draws from a random stream of its own, and the game "
                         "counts seconds by the journey's clock)",
                         [](const Step& s) { return words(s, 0, 0); },
                         [link](Session& session, const Step&) { return steadyState(session, *link); }});
    // These calls add to the same table, so a verb there with the name of one above would take its
    // place.
    addFoundationVerbs(verbs, server);
    addItemVerbs(verbs);
    addMercenaryVerbs(verbs, server);
}

// ---- the foundation's verbs: the stand-in server's switches, the wait spinner, the resource pack, a pixel

namespace {

constexpr const char* kPatchFile = "resources.opkpatch";
constexpr std::uint32_t kPatchHeaderWords = 8;
// One removal makes a patch of 8 * 4 + 44 = 76 bytes.
constexpr std::size_t kPatchRecordBytes = 44;
constexpr int kColourTolerance = 24;              // per channel: the picture is scaled and blended into the frame
constexpr std::chrono::seconds kLongestHold{20};  // longer than the game waits for a transfer
constexpr std::chrono::seconds kLongestRelease{5};
constexpr std::chrono::milliseconds kReleasePoll{2};

bool parseColour(std::string_view text, std::uint32_t& colour) {
    if (text.size() != 6) return false;
    colour = 0;
    for (char c : text) {
        // Only lower-case hex digits count: "ffe9a0" is a colour, "FFE9A0" is not.
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        // Each digit moves the earlier ones up by four bits, so the first two end up as red. On a
        // bad digit the value is left half built and must not be used.
        colour = colour << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

bool nearColour(std::uint32_t a, std::uint32_t b) {
    for (int shift : {16, 8, 0}) {
        const int ca = static_cast<int>(a >> shift & 0xff), cb = static_cast<int>(b >> shift & 0xff);
        // Each channel is compared on its own: 80 and 98 in hex differ by 24 and still count as
        // near, 80 and 99 do not. A large difference in one channel is not made up for by the
        // others.
        if (std::abs(ca - cb) > kColourTolerance) return false;
    }
    return true;
}

void appendWord(std::string& out, std::uint32_t value) {
    // The lowest byte goes first whatever the machine's own order: 1 becomes 01 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(value >> shift & 0xff);
}

std::string needServer(const server::StandInServer* server) {
    return server ? std::string() : "the stand-in server is not running";
}

}  // namespace

void addFoundationVerbs(Verbs& verbs, server::StandInServer* standIn) {
    verbs.add(
        "server",
        {"server stop | server start | server hold COMMAND [RESULT \"TEXT\"] | server release",
         [](const Step& s) -> std::string {
             // With no word at all this gives the count message; the lines below may then read the
             // first word.
             if (s.args.empty()) return words(s, 1, 4);
             if (s.args[0] == "stop" || s.args[0] == "start" || s.args[0] == "release") return words(s, 1, 1);
             if (s.args[0] != "hold") return fmt::format("no server switch {}", s.args[0]);
             if (s.args.size() != 2 && s.args.size() != 4) return "server hold takes COMMAND [RESULT \"TEXT\"]";
             // Builds a step of just the words that must be numbers, so that numbers does not
             // stumble over "hold" or the text. A missing RESULT is replaced by "0", which passes.
             return numbers(Step{s.line, s.verb, {s.args[1], s.args.size() == 4 ? s.args[2] : "0"}, s.source});
         },
         [standIn](Session& session, const Step& s) -> std::string {
             if (std::string e = needServer(standIn); !e.empty()) return e;
             if (s.args[0] == "stop") {
                 standIn->stop();
                 return {};
             }
             if (s.args[0] == "start") {  // again, where it listened and on the same files
                 return standIn->start() ? std::string() : "the server did not start again: " + standIn->lastError();
             }
             if (s.args[0] == "release") {
                 // Again and again: a request may reach the server only after the first release.
                 const auto until = std::chrono::steady_clock::now() + kLongestRelease;
                 // Ends as soon as no transfer is in flight, or after 5 seconds by the real clock,
                 // which runs on while the game's clock stands still. In between it sleeps 2 ms to
                 // leave time for the transfers.
                 while (CDataRequest::Instance()->transfersInFlight() > 0 && std::chrono::steady_clock::now() < until) {
                     standIn->releaseHeld();
                     std::this_thread::sleep_for(kReleasePoll);
                 }
                 // Puts back the hook that hold took away. It has to be set before the frame
                 // below, as frames() calls it ahead of the tick.
                 session.setBeforeFrame(waitForReplies);
                 session.frames(1);  // hands the replies to the game
                 return {};
             }
             // Held until released (at most as long as the game waits for any transfer). Meanwhile the frames do
             // not wait for replies, so the game lives through the wait.
             server::Fault fault;
             fault.kind = server::Fault::Kind::Delay;
             fault.command = static_cast<int>(number(s, 1));
             fault.delay = kLongestHold;
             // With four words the reply is a result with a text instead of a plain delay. The
             // delay set above stays in the fault in both cases.
             if (s.args.size() == 4) {
                 fault.kind = server::Fault::Kind::Result;
                 fault.result = static_cast<int>(number(s, 2));
                 fault.text = s.args[3];
             }
             standIn->faults().add(fault);
             // With the hook that waits for replies still in place, the next frame would wait for
             // the very reply that is being held.
             session.setBeforeFrame(nullptr);
             return {};
         }});
    verbs.add("expect-file",
              {"expect-file NAME [[not] \"Text\"]   (in the game's writable folder)",
               [](const Step& s) {
                   if (std::string error = words(s, 1, 3); !error.empty()) return error;
                   // Two words are a file and a text that must be in it; only with three can the
                   // middle one turn this round.
                   if (s.args.size() == 3 && s.args[1] != "not") return fmt::format("expected not, got {}", s.args[1]);
                   return std::string();
               },
               [](Session& session, const Step& s) -> std::string {
                   const std::filesystem::path file = session.options().data / s.args[0];
                   auto bytes = engine::Files::readFile(file.string());
                   // An empty file counts as missing, also when the step asks that a text be
                   // absent, so a file that was never written cannot pass as one without the text.
                   if (!bytes || bytes->empty())
                       return fmt::format("the writable folder has no {} with content", s.args[0]);
                   if (s.args.size() == 1) return {};
                   // The file is searched as raw bytes, so a zero byte in it does not end the
                   // search.
                   const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
                   const bool wantAbsent = s.args.size() == 3;
                   const std::string& wanted = s.args.back();
                   const bool found = content.find(wanted) != std::string_view::npos;
                   // Passes when the text is found and wanted or not found and unwanted; the
                   // message below covers the two other cases.
                   if (found == !wantAbsent) return {};
                   return fmt::format("{} {} \"{}\"", s.args[0], found ? "holds" : "does not hold", wanted);
               }});
    verbs.add("expect-spinner", {"expect-spinner shown|hidden",
                                 [](const Step& s) {
                                     return firstOf(words(s, 1, 1), oneOf(s, {"shown", "hidden"}, "spinner state"));
                                 },
                                 [](Session&, const Step& s) -> std::string {
                                     const bool shown = RefreshUi::getInstance()->isShowing();
                                     // Compares two truth values, so the one line serves both
                                     // shown and hidden.
                                     if (shown == (s.args[0] == "shown")) return {};
                                     return shown ? "the wait spinner shows" : "no wait spinner shows";
                                 }});
    verbs.add("pack",
              {"pack NAME RRGGBB   (before start: a resource pack whose NAME is a picture of that colour)",
               [](const Step& s) -> std::string {
                   if (std::string e = words(s, 2, 2); !e.empty()) return e;
                   std::uint32_t ignored = 0;
                   return parseColour(s.args[1], ignored) ? std::string()
                                                          : fmt::format("{} is not a colour", s.args[1]);
               },
               [](Session& session, const Step& s) -> std::string {
                   // Comes before any file is written, so a refused step leaves the writable
                   // folder as it was.
                   if (session.launched()) return "a pack is put in place before the game starts";
                   // The picture of the package, in another colour and of the same size.
                   const auto packaged = engine::Files::readFile((session.options().package / s.args[0]).string());
                   const engine::DecodedImage image =
                       packaged ? engine::decodeImage(packaged->data(), packaged->size()) : engine::DecodedImage{};
                   // A file that is missing and one that cannot be decoded both end here, as
                   // either leaves the image empty.
                   if (!image) return fmt::format("the package has no picture {}", s.args[0]);
                   std::uint32_t colour = 0;
                   parseColour(s.args[1], colour);
                   std::vector<uint8_t> rgba(image.rgba.size());
                   for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
                       // The cast keeps the lowest byte of each shift: ff8000 gives ff, 80 and 00.
                       // Each pixel is made opaque, whatever the alpha of the packaged picture.
                       rgba[i] = static_cast<uint8_t>(colour >> 16);
                       rgba[i + 1] = static_cast<uint8_t>(colour >> 8);
                       rgba[i + 2] = static_cast<uint8_t>(colour);
                       rgba[i + 3] = 0xff;
                   }
                   const std::filesystem::path picture = session.options().data / "pack-picture.png";
                   if (!desktop::savePng(picture, image.width, image.height, rgba))
                       return "cannot draw the pack's picture";
                   // The picture takes the way through a file to get its encoded bytes. The file
                   // is removed before the result is tested, so it is not left behind when reading
                   // it or writing the pack fails.
                   const auto bytes = engine::Files::readFile(picture.string());
                   std::filesystem::remove(picture);
                   if (!bytes || !c_opk_archive::create((session.options().data / ResourcePack::kFileName).string(), 1,
                                                        {{s.args[0], *bytes}}))
                       return "cannot write the resource pack";
                   return {};
               }});
    verbs.add(
        "patch-pack",
        {"patch-pack remove|truncated NAME   (a patch that removes NAME; truncated: cut short, so refused)",
         [](const Step& s) {
             return firstOf(words(s, 2, 2), oneOf(s, {"remove", "truncated"}, "kind of patch"));
         },
         [](Session& session, const Step& s) -> std::string {
             ResourcePack& pack = ResourcePack::instance();
             // The patch is built from the open pack's version, so there must be one.
             if (!pack.isOpen()) return "no resource pack is open";
             OpkKey key;
             if (!opkKey(s.args[1], key)) return fmt::format("{} is too long for the pack", s.args[1]);
             std::string patch;
             const std::uint32_t records = kPatchHeaderWords * 4;
             // Eight words, matching kPatchHeaderWords. The value records is 8 * 4 = 32, the
             // length of this header and so the place where the single record starts.
             for (std::uint32_t word : {pack.version(), pack.version() + 1, records, 0u, records, 0u, records, 1u})
                 appendWord(patch, word);
             // The hash must follow the header directly, as it is the first field of the record;
             // the resize then fills the rest with zeros up to 76 bytes.
             appendWord(patch, hash(key.data()));
             patch.resize(records + kPatchRecordBytes, '\0');  // no sizes, no text: only the hash is read
             const bool truncated = s.args[0] == "truncated";
             // Half of 76 is 38 bytes: the header is whole, but its one record breaks off after 6
             // of its 44.
             if (truncated) patch.resize(patch.size() / 2);
             const std::filesystem::path file = session.options().data / kPatchFile;
             if (!engine::Files::writeFileAtomically(file.string(), patch)) return "cannot write the patch";
             const bool applied = pack.patchResource(file.string());
             // The patch file goes away whether it was applied or not, so a later step does not
             // meet it.
             std::filesystem::remove(file);
             session.frames(1);
             // Success means applied for a whole patch and refused for a truncated one; anything
             // else fails.
             if (applied == !truncated) return {};
             return truncated ? "the truncated patch was applied" : "the patch was refused";
         }});
    verbs.add("expect-colour", {"expect-colour X Y [not] RRGGBB",
                                [](const Step& s) -> std::string {
                                    if (std::string e = words(s, 3, 4); !e.empty()) return e;
                                    if (s.args.size() == 4 && s.args[2] != "not") return "expected: not RRGGBB";
                                    std::uint32_t ignored = 0;
                                    if (!parseColour(s.args.back(), ignored))
                                        return fmt::format("{} is not a colour", s.args.back());
                                    // Checks X and Y alone through a step made of the two, since
                                    // the colour and "not" are no numbers.
                                    return numbers(Step{s.line, s.verb, {s.args[0], s.args[1]}, s.source});
                                },
                                [](Session& session, const Step& s) -> std::string {
                                    std::uint32_t wanted = 0;
                                    parseColour(s.args.back(), wanted);
                                    const bool negated = s.args.size() == 4;
                                    // The point goes to the session as it is written, without the
                                    // fromLayout step that tap and drag use, so no edge word is
                                    // taken here.
                                    const auto found = session.colourAt({number(s, 0), number(s, 1)});
                                    if (!found) return "that point is outside the frame";
                                    // Passes when the colour is near and wanted, or far and
                                    // preceded by "not". Near allows 24 per channel, so "not"
                                    // needs a clearly different colour.
                                    if (nearColour(*found, wanted) != negated) return {};
                                    return fmt::format("the colour there is {:06x}", *found);
                                }});
}

bool play(Session& session, const Verbs& verbs, const std::vector<Step>& steps, std::string_view scriptName,
          bool keepGoing) {
    const std::string stem = std::filesystem::path(scriptName).stem().string();
    // Prints the place, the step and the reason, and saves the screen as it stands at that moment.
    // It returns false so that a caller can end the run with it; a picture that cannot be saved
    // does not hide the failure.
    auto fail = [&](int line, std::string_view source, std::string_view why) {
        std::fprintf(stderr, "%.*s:%d: %.*s\n  %.*s\n", int(scriptName.size()), scriptName.data(), line,
                     int(source.size()), source.data(), int(why.size()), why.data());
        if (auto picture = session.shot(fmt::format("failed-{}-line{}.png", stem, line))) {
            std::fprintf(stderr, "  picture of the screen: %s\n", picture->c_str());
        }
        return false;
    };
    bool passed = true;
    for (const Step& step : steps) {
        const Verb* verb = verbs.find(step.verb);
        // A script that did not go through Verbs::check may hold an unknown verb; it fails as a
        // step instead of calling through null.
        std::string why = verb ? verb->run(session, step) : fmt::format("no verb {}", step.verb);
        // The warnings are fetched after each step, even a failed one, so they are charged to the
        // step that caused them and not to the next.
        for (const std::string& warning : session.takeWarnings()) {
            // The order of the two tests matters: an announcement is used up even when the step
            // has already failed. Only the first unexpected warning becomes the reason, and it
            // never replaces the step's own.
            if (!session.acceptExpectedWarning(warning) && why.empty()) why = "unexpected warning: " + warning;
        }
        if (why.empty()) continue;
        // With keepGoing the run goes on only past verbs that begin with "expect", since those
        // look and do not act. After a failed action the later steps would play on a screen the
        // script does not foresee.
        if (!keepGoing || !step.verb.starts_with("expect")) return fail(step.line, step.source, why);
        fail(step.line, step.source, why);
        passed = false;
    }
    // Can be judged only after the last step, as an announced warning may come at any time until
    // then. A run that a failed action ended has already returned and does not get here.
    if (auto unmet = session.unmetWarning()) {
        const auto& [line, fragment] = *unmet;
        // A script line holds at most one step, so the line number of the announcement is enough
        // to find its source again.
        auto it = std::find_if(steps.begin(), steps.end(), [line = line](const Step& s) { return s.line == line; });
        return fail(line, it != steps.end() ? it->source : std::string(),
                    fmt::format("no warning containing \"{}\" came", fragment));
    }
    // False when an expectation failed along the way, even though the run went on to the end.
    return passed;
}

}  // namespace drive
