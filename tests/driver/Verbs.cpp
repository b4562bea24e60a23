#include "driver/Verbs.h"

#include "driver/GameVerbs.h"
#include "driver/Session.h"
#include "engine/app/Director.h"
#include "shell/ClientUpdata.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>

namespace drive {
namespace {

constexpr float kLongestWait = 3600;     // seconds of game time; more is a typo
constexpr size_t kTextsInAFailure = 24;  // enough to see what is there without flooding the log

std::string words(const Step& step, size_t least, size_t most) {
    size_t n = step.args.size();
    if (n >= least && n <= most) return {};
    if (least == most)
        return fmt::format("{} takes {} word{} after it, not {}", step.verb, least, least == 1 ? "" : "s", n);
    return fmt::format("{} takes {} to {} words after it, not {}", step.verb, least, most, n);
}

std::string numbers(const Step& step, size_t from = 0) {
    float ignored = 0;
    for (size_t i = from; i < step.args.size(); ++i) {
        if (!parseNumber(step.args[i], ignored)) return fmt::format("{} is not a number", step.args[i]);
    }
    return {};
}

// Whole numbers that fit an int: screen tags, child tags, command ids, seconds of the server's clock.
bool isTag(const std::string& word) {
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

float number(const Step& step, size_t i) {
    float value = 0;
    parseNumber(step.args[i], value);
    return value;
}

std::string firstOf(std::string a, std::string b) { return a.empty() ? b : a; }

// The first word, when there is one, must be one of choices.
std::string oneOf(const Step& step, std::initializer_list<std::string_view> choices, std::string_view what) {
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
    for (size_t i = 0; i < texts.size() && i < kTextsInAFailure; ++i) list += fmt::format(" \"{}\"", texts[i].text);
    if (texts.size() > kTextsInAFailure) list += fmt::format(" and {} more", texts.size() - kTextsInAFailure);
    return list;
}

}  // namespace

void Verbs::add(std::string name, Verb verb) { verbs_[std::move(name)] = std::move(verb); }

const Verb* Verbs::find(std::string_view name) const {
    auto it = verbs_.find(name);
    return it == verbs_.end() ? nullptr : &it->second;
}

std::string Verbs::check(const std::vector<Step>& steps) const {
    for (const Step& step : steps) {
        const Verb* verb = find(step.verb);
        if (!verb) return fmt::format("line {}: no verb {}; the verbs are:\n{}", step.line, step.verb, usage());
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
    verbs.add("tap",
              {"tap \"Text\" | tap X Y", [](const Step& s) { return s.args.size() == 2 ? numbers(s) : words(s, 1, 2); },
               [](Session& session, const Step& s) -> std::string {
                   if (s.args.size() == 2) {
                       session.tap({number(s, 0), number(s, 1)});
                       return {};
                   }
                   auto found = session.findText(s.args[0]);
                   if (!found) return fmt::format("\"{}\" is not on the screen; {}", s.args[0], onTheScreen(session));
                   session.tap(found->rect.center());
                   return {};
               }});
    verbs.add("drag", {"drag X1 Y1 X2 Y2", [](const Step& s) { return firstOf(words(s, 4, 4), numbers(s)); },
                       [](Session& session, const Step& s) {
                           session.drag({number(s, 0), number(s, 1)}, {number(s, 2), number(s, 3)});
                           return std::string();
                       }});
    verbs.add("type", {"type \"Text\"", [](const Step& s) { return words(s, 1, 1); },
                       [](Session& session, const Step& s) -> std::string {
                           engine::TextInput& input = engine::Director::instance().textInput();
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
                             if (session.findText(s.args[0])) return {};
                             return fmt::format("\"{}\" is not on the screen; {}", s.args[0], onTheScreen(session));
                         }});
    verbs.add("expect-not", {"expect-not \"Text\"", [](const Step& s) { return words(s, 1, 1); },
                             [](Session& session, const Step& s) -> std::string {
                                 auto found = session.findText(s.args[0]);
                                 if (!found) return {};
                                 return fmt::format("\"{}\" is on the screen at {},{}", found->text,
                                                    found->rect.origin.x, found->rect.origin.y);
                             }});
    verbs.add("expect-warning", {"expect-warning \"part of its text\"", [](const Step& s) { return words(s, 1, 1); },
                                 [](Session& session, const Step& s) {
                                     session.expectWarning(s.args[0], s.line);
                                     return std::string();
                                 }});
    verbs.add("shot", {"shot NAME.png", [](const Step& s) { return words(s, 1, 1); },
                       [](Session& session, const Step& s) -> std::string {
                           auto path = session.shot(s.args[0]);
                           if (!path) return fmt::format("cannot save {}", session.galleryPath(s.args[0]).string());
                           return {};
                       }});
    verbs.add("dump", {"dump", [](const Step& s) { return words(s, 0, 0); },
                       [](Session& session, const Step& s) {
                           std::printf("line %d: the screen\n", s.line);
                           for (const VisibleText& t : session.visibleTexts()) {
                               std::printf("  \"%s\" at %g,%g size %gx%g\n", t.text.c_str(), double(t.rect.origin.x),
                                           double(t.rect.origin.y), double(t.rect.size.width),
                                           double(t.rect.size.height));
                           }
                           std::vector<std::string> requests = session.requests();
                           std::printf("line %d: %zu request%s so far\n", s.line, requests.size(),
                                       requests.size() == 1 ? "" : "s");
                           for (const std::string& r : requests) std::printf("  %s\n", r.c_str());
                           std::fflush(stdout);
                           return std::string();
                       }});
}

void addGameVerbs(Verbs& verbs, server::StandInServer* server) {
    auto link = std::make_shared<GameLink>();
    link->server = server;
    verbs.add("start", {"start [fresh|veteran]",
                        [](const Step& s) {
                            return firstOf(words(s, 0, 1), oneOf(s, {"fresh", "veteran"}, "prepared role"));
                        },
                        [link](Session& session, const Step& s) -> std::string {
                            // A plain start shows the logo, then the login scene; with a prepared role it goes on
                            // into the world.
                            if (!s.args.empty()) return startWithRole(session, *link, s.args[0]);
                            if (session.launched()) return "the game has started already";
                            return session.launch() ? std::string() : "the game did not start";
                        }});
    verbs.add("role", {"role fresh|veteran [\"Name\"]",
                       [](const Step& s) {
                           return firstOf(words(s, 1, 2), oneOf(s, {"fresh", "veteran"}, "prepared role"));
                       },
                       [link](Session&, const Step& s) -> std::string {
                           if (!link->server) return "role needs the stand-in server";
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
                   if (now == kStates.at(s.args[0])) return {};
                   for (const auto& [name, state] : kStates) {
                       if (state == now) return fmt::format("the game is in the {} state", name);
                   }
                   return fmt::format("the game is in state {}", int(now));
               }});
    verbs.add("open", {"open TAG", [](const Step& s) { return firstOf(words(s, 1, 1), tags(s)); }, openScreen});
    const auto request = [](const Step& s) -> std::string {
        if (std::string error = s.args.empty() ? words(s, 1, 1) : std::string(); !error.empty()) {
            return error;
        }
        if (!isTag(s.args[0])) return fmt::format("{} is not a command id", s.args[0]);
        for (size_t i = 1; i < s.args.size(); ++i) {
            if (s.args[i].find('=') == std::string::npos) return fmt::format("{} is not FIELD=VALUE", s.args[i]);
        }
        return {};
    };
    // The first matching request since the last one matched; result=N is the reply's result.
    verbs.add("expect-request", {"expect-request COMMAND [FIELD=VALUE ...] [result=N]", request,
                                 [link](Session&, const Step& s) { return expectRequest(*link, s); }});
    verbs.add("expect-no-request", {"expect-no-request COMMAND [FIELD=VALUE ...]", request,
                                    [link](Session&, const Step& s) { return expectNoRequest(*link, s); }});
    const auto path = [](const Step& s) { return s.args.empty() ? words(s, 1, 1) : tags(s); };
    verbs.add("expect-shown",
              {"expect-shown SCREEN [CHILD ...]", path, [](Session&, const Step& s) { return expectShown(s, true); }});
    verbs.add("expect-hidden", {"expect-hidden SCREEN [CHILD ...]", path,
                                [](Session&, const Step& s) { return expectShown(s, false); }});
    verbs.add("goto-login", {"goto-login", [](const Step& s) { return words(s, 0, 0); },
                             [](Session& session, const Step&) { return gotoLogin(session); }});
    verbs.add("server-wait", {"server-wait SECONDS", [](const Step& s) { return firstOf(words(s, 1, 1), tags(s)); },
                              [link](Session&, const Step& s) { return serverWait(*link, s); }});
}

bool play(Session& session, const Verbs& verbs, const std::vector<Step>& steps, std::string_view scriptName) {
    const std::string stem = std::filesystem::path(scriptName).stem().string();
    auto fail = [&](int line, std::string_view source, std::string_view why) {
        std::fprintf(stderr, "%.*s:%d: %.*s\n  %.*s\n", int(scriptName.size()), scriptName.data(), line,
                     int(source.size()), source.data(), int(why.size()), why.data());
        if (auto picture = session.shot(fmt::format("failed-{}-line{}.png", stem, line))) {
            std::fprintf(stderr, "  picture of the screen: %s\n", picture->c_str());
        }
        return false;
    };
    for (const Step& step : steps) {
        const Verb* verb = verbs.find(step.verb);
        std::string why = verb ? verb->run(session, step) : fmt::format("no verb {}", step.verb);
        for (const std::string& warning : session.takeWarnings()) {
            if (!session.acceptExpectedWarning(warning) && why.empty()) why = "unexpected warning: " + warning;
        }
        if (!why.empty()) return fail(step.line, step.source, why);
    }
    if (auto unmet = session.unmetWarning()) {
        const auto& [line, fragment] = *unmet;
        auto it = std::find_if(steps.begin(), steps.end(), [line = line](const Step& s) { return s.line == line; });
        return fail(line, it != steps.end() ? it->source : std::string(),
                    fmt::format("no warning containing \"{}\" came", fragment));
    }
    return true;
}

}  // namespace drive
