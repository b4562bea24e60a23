#include "driver/FitCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>

namespace drive::fit {
namespace {

constexpr float kSlack = 1;  // of a point: boxes may touch, glyph boxes are rounded to whole pixels

bool isEmpty(const engine::Rect& r) { return r.size.width <= 0 || r.size.height <= 0; }

bool lieOnEachOther(const engine::Rect& a, const engine::Rect& b) {
    const engine::Rect shared = a.intersection(b);
    return !isEmpty(shared) && shared.size.width > kSlack && shared.size.height > kSlack;
}

bool strictlyContains(const engine::Rect& box, engine::Vec2 point) {
    return point.x > box.minX() && point.x < box.maxX() && point.y > box.minY() && point.y < box.maxY();
}

bool within(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

bool isCut(const Piece& piece) {
    return piece.box.size.width < piece.whole.size.width - kSlack ||
           piece.box.size.height < piece.whole.size.height - kSlack;
}

// Blanks of any kind as one space, none at the ends, every run of digits as "#".
std::string steady(std::string_view text) {
    std::string out;
    bool blank = false, digits = false;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            blank = !out.empty();
            digits = false;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            if (!digits) out += '#';
            digits = true;
            continue;
        }
        digits = false;
        out += c;
    }
    return out;
}

constexpr float kIconArea = 128 * 128;  // of points: the largest picture that reads as one thing
// The narrowest, in points: narrower are news dots and connectors (and a dot comes and goes with the order in
// which replies arrive).
constexpr float kSpeck = 20;

// A picture that a player reads as one thing, and that many screens take taps on by itself (an icon, a portrait,
// a button's face, a bar): not a backdrop or a panel. Judged by its size at the design's own frame where that is
// known, so that a panel scaled down to an icon's size is still a panel, with its texts on it.
bool isIcon(const Piece& piece) {
    const engine::Size size = piece.designed.width > 0 ? piece.designed : piece.whole.size;
    return piece.kind == Kind::Picture && size.width * size.height <= kIconArea && size.width >= kSpeck &&
           size.height >= kSpeck;
}

// A picture shrunk below half a speck: a player no longer reads it as anything.
bool isSpeckOf(const Piece& piece) {
    return piece.kind == Kind::Picture && (piece.whole.size.width < kSpeck / 2 || piece.whole.size.height < kSpeck / 2);
}

// What the checks look at: the texts, controls and icons of the screen on top that hold still.
bool counts(const Piece& piece) {
    return piece.onTop && !piece.moving && (piece.kind != Kind::Picture || isIcon(piece));
}

// What of a bar below the screen a player looks for: its texts, controls and icons that hold still.
bool countsOnBar(const Piece& piece) {
    return piece.bar && !piece.moving && (piece.kind != Kind::Picture || isIcon(piece));
}

constexpr float kGridStep = 8;  // of points: the least of a row that a player sees as there, or as missing

// How much of a piece a player sees, or misses: a grid step, or half of what is smaller than two.
float visibleStep(float whole) { return std::min(kGridStep, whole / 2); }
bool lacksVisibly(float shown, float whole) { return whole - shown >= visibleStep(whole); }

// A row (or a column) of a scrolling list that its clip cuts across the way the list scrolls, as a player sees it:
// part of it shows and part is missing. A row that lacks only a line of its frame reads as whole, not as the hint
// that more lies beyond.
bool isPartialRow(const Piece& piece) {
    const auto inPart = [](float shown, float whole) {
        return shown >= visibleStep(whole) && lacksVisibly(shown, whole);
    };
    const bool upDown = piece.listAxis != Axis::Horizontal, across = piece.listAxis != Axis::Vertical;
    return (upDown && inPart(piece.box.size.height, piece.whole.size.height)) ||
           (across && inPart(piece.box.size.width, piece.whole.size.width));
}

// Cut as a player sees it, for what a list holds.
bool isCutVisibly(const Piece& piece) {
    return lacksVisibly(piece.box.size.height, piece.whole.size.height) ||
           lacksVisibly(piece.box.size.width, piece.whole.size.width);
}

constexpr std::size_t kLongestName = 48;  // bytes of a text in a report

// A long text by its start, cut where a character begins.
std::string shortened(std::string text) {
    if (text.size() <= kLongestName) return text;
    std::size_t end = kLongestName;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    return text.substr(0, end) + "...";
}

std::string describe(const Piece& piece) {
    if (!piece.text.empty()) return fmt::format("\"{}\"", shortened(steady(piece.text)));
    const char* what = piece.kind == Kind::Control ? "a control" : piece.kind == Kind::Text ? "a text" : "a picture";
    return fmt::format("{} at {},{} size {}x{}", what, piece.box.origin.x, piece.box.origin.y, piece.box.size.width,
                       piece.box.size.height);
}

// Which of the ids is about the node at `path`: a node's id is its path and its text.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// On one line, without blanks at the ends.
std::string trimmed(std::string text) {
    text = oneLine(std::move(text));
    const std::size_t from = text.find_first_not_of(" \t\r"), to = text.find_last_not_of(" \t\r");
    return from == std::string::npos ? std::string() : text.substr(from, to - from + 1);
}

}  // namespace

std::string idOf(const Piece& piece) { return piece.path + "|" + steady(piece.text); }

bool isInside(const Piece& inner, const Piece& outer) {
    return inner.path.size() > outer.path.size() && startsWith(inner.path, outer.path);
}

std::vector<std::pair<std::size_t, std::size_t>> covered(std::span<const Piece> pieces) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t c = 0; c < pieces.size(); ++c) {
        const Piece& control = pieces[c];
        if (control.kind != Kind::Control || !control.onTop || control.moving) continue;
        const engine::Vec2 centre = control.box.center();
        for (std::size_t p = c + 1; p < pieces.size(); ++p) {
            const Piece& over = pieces[p];
            if (!over.draws || over.moving || isInside(over, control)) continue;
            if (!strictlyContains(over.box, centre) || within(over.box, control.box)) continue;
            found.emplace_back(c, p);
            break;
        }
    }
    return found;
}

std::vector<std::pair<std::size_t, std::size_t>> overlapping(std::span<const Piece> pieces) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!counts(pieces[i])) continue;
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            if (!counts(pieces[j]) || isInside(pieces[j], pieces[i]) || isInside(pieces[i], pieces[j])) continue;
            if (pieces[i].kind == Kind::Picture && pieces[j].kind == Kind::Picture) continue;  // pictures may stack
            if (lieOnEachOther(pieces[i].box, pieces[j].box)) found.emplace_back(i, j);
        }
    }
    return found;
}

namespace {

constexpr float kHiddenShare = 1.f / 8;  // of a box that something on it hides: a text loses its descenders

float area(const engine::Rect& r) { return isEmpty(r) ? 0 : r.size.width * r.size.height; }

// The texts, icons and controls of the screen that something drawn after them hides: it lies over the centre or
// over an eighth of what shows. Only pictures hide; a text on a text is an overlap. What lies within a control
// (its caption, an icon on it) is part of it.
std::vector<std::pair<std::size_t, std::size_t>> hiddenPieces(std::span<const Piece> pieces) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t t = 0; t < pieces.size(); ++t) {
        const Piece& under = pieces[t];
        if (!counts(under)) continue;
        for (std::size_t p = t + 1; p < pieces.size(); ++p) {
            const Piece& over = pieces[p];
            if (!over.draws || over.moving || isInside(over, under) || over.kind == Kind::Text) continue;
            if (under.kind == Kind::Control && within(over.box, under.box)) continue;
            if (!strictlyContains(over.box, under.box.center()) &&
                area(over.box.intersection(under.box)) <= kHiddenShare * area(under.box))
                continue;
            found.emplace_back(t, p);
            break;
        }
    }
    return found;
}

// What of the bars below the screen lies under one of its drawn nodes at its centre, with that node (or none).
// A dialog's backdrop only darkens the bars, and what moves passes by.
std::vector<std::pair<std::size_t, std::optional<std::size_t>>> barsUnder(std::span<const Piece> pieces) {
    std::vector<std::pair<std::size_t, std::optional<std::size_t>>> found;
    for (std::size_t b = 0; b < pieces.size(); ++b) {
        if (!countsOnBar(pieces[b])) continue;
        const engine::Vec2 centre = pieces[b].box.center();
        std::optional<std::size_t> over;
        for (std::size_t p = 0; p < pieces.size() && !over; ++p) {
            const Piece& piece = pieces[p];
            if (piece.onTop && piece.draws && !piece.moving && !piece.dims && strictlyContains(piece.box, centre))
                over = p;
        }
        found.emplace_back(b, over);
    }
    return found;
}

std::pair<std::string, std::string> ordered(std::string a, std::string b) {
    if (b < a) std::swap(a, b);
    return {std::move(a), std::move(b)};
}

}  // namespace

Record recordOf(std::span<const Piece> pieces) {
    Record record;
    for (const Piece& piece : pieces) {
        if (piece.onTop && !piece.moving && piece.kind == Kind::Picture) record.sizes[idOf(piece)] = piece.whole.size;
        if (counts(piece) && !isCut(piece)) record.shown.insert(idOf(piece));
    }
    for (const auto& [a, b] : overlapping(pieces)) record.overlaps.insert(ordered(idOf(pieces[a]), idOf(pieces[b])));
    for (const auto& [c, over] : covered(pieces)) record.covered.insert(idOf(pieces[c]));
    for (const auto& [t, over] : hiddenPieces(pieces)) record.covered.insert(idOf(pieces[t]));
    for (const auto& [b, over] : barsUnder(pieces))
        if (!over) record.bars.insert(idOf(pieces[b]));
    return record;
}

std::string write(int step, const Record& record) {
    std::string text = fmt::format("step {}\n", step);
    for (const std::string& id : record.shown) text += fmt::format("shown\t{}\n", id);
    for (const auto& [a, b] : record.overlaps) text += fmt::format("overlap\t{}\t{}\n", a, b);
    for (const std::string& id : record.covered) text += fmt::format("covered\t{}\n", id);
    for (const auto& [id, size] : record.sizes) text += fmt::format("size\t{}\t{}\t{}\n", id, size.width, size.height);
    for (const std::string& id : record.bars) text += fmt::format("bar\t{}\n", id);
    return text;
}

std::map<int, Record> read(std::string_view text) {
    std::map<int, Record> records;
    Record* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        std::vector<std::string> words;
        for (std::size_t from = 0; from <= line.size();) {
            const std::size_t tab = std::min(line.find('\t', from), line.size());
            words.emplace_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        if (words.size() == 1 && startsWith(words[0], "step ")) {
            current = &records[std::atoi(words[0].c_str() + 5)];  // a step played again replaces its record
            *current = {};
        } else if (!current) {
            continue;
        } else if (words[0] == "shown" && words.size() == 2) {
            current->shown.insert(words[1]);
        } else if (words[0] == "overlap" && words.size() == 3) {
            current->overlaps.insert(ordered(words[1], words[2]));
        } else if (words[0] == "covered" && words.size() == 2) {
            current->covered.insert(words[1]);
        } else if (words[0] == "bar" && words.size() == 2) {
            current->bars.insert(words[1]);
        } else if (words[0] == "size" && words.size() == 4) {
            current->sizes[words[1]] = {std::strtof(words[2].c_str(), nullptr), std::strtof(words[3].c_str(), nullptr)};
        }
    }
    return records;
}

namespace {

// What one fault loses, for its report: how many, and a few of them by name, texts first.
struct Losses {
    static constexpr std::size_t kNames = 3;
    int count = 0;
    std::vector<std::string> texts, others;
    std::string firstText;  // for the named exceptions

    void add(const std::string& text, std::string other) {
        ++count;
        if (firstText.empty()) firstText = trimmed(text);
        std::vector<std::string>& into = text.empty() ? others : texts;
        std::string name = text.empty() ? std::move(other) : fmt::format("\"{}\"", shortened(trimmed(text)));
        if (into.size() < kNames && std::find(into.begin(), into.end(), name) == into.end())
            into.push_back(std::move(name));
    }
    std::string named() const {
        std::string out;
        std::size_t named = 0;
        for (const auto* names : {&texts, &others})
            for (const std::string& name : *names)
                if (named++ < kNames) out += (out.empty() ? "" : ", ") + name;
        return out;
    }
};

// The name of the bar that a bar's piece is of: its path starts with "~", the name and "/".
std::string barOf(const Piece& piece) { return piece.path.substr(1, piece.path.find('/') - 1); }

}  // namespace

std::vector<Fault> faults(std::span<const Piece> given, const Record* record) {
    // Each picture that the record knows, judged by its size there.
    std::vector<Piece> judged(given.begin(), given.end());
    if (record)
        for (Piece& piece : judged)
            if (const auto size = record->sizes.find(idOf(piece));
                piece.kind == Kind::Picture && size != record->sizes.end())
                piece.designed = size->second;
    const std::span<const Piece> pieces = judged;
    std::vector<Fault> found;
    const auto add = [&](std::string what, const Piece& first, const Piece* second) {
        found.push_back({std::move(what), oneLine(first.text), second ? oneLine(second->text) : std::string()});
    };
    for (const auto& [c, over] : covered(pieces)) {
        if (record && record->covered.count(idOf(pieces[c]))) continue;  // reported at the design's own frame
        add(fmt::format("{} lies under {} where a finger lands", describe(pieces[c]), describe(pieces[over])),
            pieces[c], &pieces[over]);
    }
    if (!record) return found;

    // A control and what it holds are one thing to a player: each pair of them is reported once.
    const auto owner = [&](std::size_t i) {
        for (std::size_t c = i; c-- > 0;)
            if (pieces[c].kind == Kind::Control && isInside(pieces[i], pieces[c])) return c;
        return i;
    };
    std::set<std::pair<std::size_t, std::size_t>> reported;
    std::set<std::size_t> coveredOwners;
    for (const auto& [c, over] : covered(pieces)) {
        coveredOwners.insert(c);
        reported.insert(std::minmax(c, owner(over)));  // a control under another is reported as covered
    }
    for (const auto& [a, b] : overlapping(pieces)) {
        if (record->overlaps.count(ordered(idOf(pieces[a]), idOf(pieces[b])))) continue;
        if (!reported.insert(std::minmax(owner(a), owner(b))).second) continue;
        const engine::Rect shared = pieces[a].box.intersection(pieces[b].box);
        add(fmt::format("{} and {} lie on each other at {},{} size {}x{}", describe(pieces[a]), describe(pieces[b]),
                        shared.origin.x, shared.origin.y, shared.size.width, shared.size.height),
            pieces[a], &pieces[b]);
    }
    for (const auto& [t, over] : hiddenPieces(pieces)) {
        if (record->covered.count(idOf(pieces[t])) || coveredOwners.count(owner(t))) continue;
        add(fmt::format("{} is hidden under {}", describe(pieces[t]), describe(pieces[over])), pieces[t],
            &pieces[over]);
    }

    // What of a bar below the screen showed there and here lies under one of the screen's nodes, once for each bar
    // and a control of it once with what it holds.
    std::vector<std::size_t> barControls;
    std::map<std::string, std::pair<Losses, const Piece*>> barsLosing;  // with the first node over them
    for (const auto& [b, over] : barsUnder(pieces)) {
        if (!over || !record->bars.count(idOf(pieces[b]))) continue;
        if (std::any_of(barControls.begin(), barControls.end(),
                        [&](std::size_t c) { return isInside(pieces[b], pieces[c]); }))
            continue;
        if (pieces[b].kind == Kind::Control) barControls.push_back(b);
        auto& [losses, first] = barsLosing[barOf(pieces[b])];
        losses.add(pieces[b].text, describe(pieces[b]));
        if (!first) first = &pieces[*over];
    }
    for (const auto& [bar, loss] : barsLosing) {
        const auto& [losses, over] = loss;
        found.push_back({fmt::format("the {} shows at 480 x 850 what here lies under the screen: {} of its texts, "
                                     "controls and icons, as {}, under {}",
                                     bar, losses.count, losses.named(), describe(*over)),
                         losses.firstText, trimmed(over->text)});
    }

    // The scrolling lists, and those that show a partial row, which is the hint that they scroll to what they cut.
    std::set<std::string> lists, hinting;
    for (const Piece& piece : pieces) {
        if (!piece.onTop || piece.list.empty()) continue;
        lists.insert(piece.list);
        if (!piece.moving && isPartialRow(piece)) hinting.insert(piece.list);
    }
    const auto listOf = [&](std::string_view id) {
        std::string innermost;
        for (const std::string& list : lists)
            if (startsWith(id, list) && list.size() > innermost.size()) innermost = list;
        return innermost;
    };
    const auto hinted = [&](std::string_view id) {
        return std::any_of(hinting.begin(), hinting.end(),
                           [&](const std::string& list) { return startsWith(id, list); });
    };
    // A picture that a shorter frame scales down still shows, unless it shrinks to a speck; so here every piece of
    // the screen on top that holds still is looked for, whatever its size.
    std::map<std::string, const Piece*> here;
    for (const Piece& piece : pieces)
        if (piece.onTop && !piece.moving && !isSpeckOf(piece)) here.emplace(idOf(piece), &piece);
    // What is gone or cut, each reported once with what holds it (a button and its caption); what a list that
    // shows no partial row loses, once for the list.
    std::vector<std::pair<std::string, const Piece*>> lost;  // none: gone
    struct ListLoss {
        int gone = 0, cut = 0;
        Losses losses;
    };
    std::map<std::string, ListLoss> listsLosing;
    // Scaled down to less than half its size at the design's own frame, a picture no longer reads as it did.
    const auto shrunk = [&](const std::string& id, const Piece& piece) {
        const auto size = record->sizes.find(id);
        return size != record->sizes.end() &&
               (piece.whole.size.width < size->second.width / 2 || piece.whole.size.height < size->second.height / 2);
    };
    const auto pathOf = [](const std::string& id) { return id.substr(0, id.find('|')); };
    const auto nameOf = [&](const std::string& id) {
        const std::string text = id.substr(id.find('|') + 1);
        return text.empty() ? fmt::format("what shows at {}", pathOf(id)) : fmt::format("\"{}\"", shortened(text));
    };
    for (const std::string& id : record->shown) {
        const auto it = here.find(id);
        if (hinted(id)) continue;
        const bool gone = it == here.end() || shrunk(id, *it->second);
        const std::string list = listOf(id);
        if (list.empty()) {
            if (gone)
                lost.emplace_back(id, nullptr);
            else if (isCut(*it->second))
                lost.emplace_back(id, it->second);
        } else if (gone || isCutVisibly(*it->second)) {
            ListLoss& loss = listsLosing[list];
            ++(gone ? loss.gone : loss.cut);
            loss.losses.add(id.substr(id.find('|') + 1), fmt::format("what shows at {}", pathOf(id)));
        }
    }
    for (const auto& [list, loss] : listsLosing)
        found.push_back({fmt::format("the list at {} shows no partial row as the hint that it scrolls, and loses "
                                     "what it shows at 480 x 850: {} gone and {} cut, as {}",
                                     list, loss.gone, loss.cut, loss.losses.named()),
                         loss.losses.firstText,
                         {}});
    for (const auto& [id, piece] : lost) {
        const std::string path = pathOf(id);
        if (std::any_of(lost.begin(), lost.end(), [&](const auto& other) {
                const std::string holder = pathOf(other.first);
                return holder.size() < path.size() && startsWith(path, holder);
            }))
            continue;
        const std::string text = id.substr(id.find('|') + 1);
        const std::string name = nameOf(id);
        if (!piece) {
            found.push_back({fmt::format("{} shows at 480 x 850 but not here", name), text, {}});
            continue;
        }
        add(fmt::format("{} is cut: {}x{} of its {}x{} shows, at {},{}", name, piece->box.size.width,
                        piece->box.size.height, piece->whole.size.width, piece->whole.size.height, piece->box.origin.x,
                        piece->box.origin.y),
            *piece, nullptr);
    }
    return found;
}

std::vector<Fault> unexcused(int screen, std::vector<Fault> found, std::span<const Exception> allowed) {
    const auto excused = [&](const Fault& fault) {
        return std::any_of(allowed.begin(), allowed.end(), [&](const Exception& e) {
            const auto has = [](const std::string& text, std::string_view fragment) {
                return text.find(fragment) != std::string::npos;
            };
            return e.screen == screen && ((has(fault.first, e.first) && has(fault.second, e.second)) ||
                                          (has(fault.first, e.second) && has(fault.second, e.first)));
        });
    };
    found.erase(std::remove_if(found.begin(), found.end(), excused), found.end());
    return found;
}

std::span<const Exception> exceptions() {
    // Pairs that lie on each other on purpose at a frame where they do not at 480 x 850, each with why.
    // None is needed now: on a shorter design the hostess's words keep to their bubble at its full size.
    static constexpr std::array<Exception, 0> kMeant{};
    return kMeant;
}

}  // namespace drive::fit
