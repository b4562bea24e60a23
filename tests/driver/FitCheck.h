#pragma once
// What a player sees of the screen on top (and of the world's bars below it), as a list of boxes in drawing order,
// and the faults that a player meets in it: a control that something else lies over where a finger lands, two texts
// (or a text and a control) on each other, and something that shows at the design's own frame but is gone, cut or
// hidden at this one, the bars' texts and icons under the screen among them. Pure geometry: the driver lists the
// boxes from the scene; the record of the design's own frame compares the others with it.
#include "engine/base/Geometry.h"

#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drive::fit {

enum class Kind : unsigned char {
    Text,     // a text on show
    Control,  // a button, tab, menu item or text field
    Picture,  // anything else that draws: a sprite, a panel, a coloured layer
};

// The ways in which a scrolling list moves its rows.
enum class Axis : unsigned char { Vertical, Horizontal, Both };

// One node that draws, or one control.
struct Piece {
    Kind kind = Kind::Picture;
    // Child tags (or, where a tag is missing or shared, indices) from the screen's layer, each ending in "/"; a
    // node of a layer drawn above the screen starts with "^" and that layer's tag, one of a bar of the world drawn
    // below it with "~" and the bar's name ("~status bar/").
    std::string path;
    std::string text;                // what it says; a control: the first text inside it
    engine::Rect box;                // what shows of it, as its clips and the window leave it
    engine::Rect whole;              // all of it, clips apart
    std::string list;                // the path of the scrolling list that holds it, if any
    Axis listAxis = Axis::Vertical;  // the way that list scrolls
    bool onTop = true;               // of the screen on top, not of a layer above it or a bar below it
    bool bar = false;     // of a bar of the world (status bar, bottom menu) that the screen on top is drawn over
    bool moving = false;  // runs an action: scrolls across, floats up or fades
    bool draws = true;    // draws something itself (a menu item may only hold what draws)
    bool dims = false;    // a see-through dark layer that only darkens what lies below, as a dialog's backdrop
    // A picture's size at the design's own frame, where the record knows it: what it reads as (an icon or a panel)
    // does not change when a shorter frame scales it down.
    engine::Size designed;
};

// What stays the same between frames: the path and the text, with every run of digits as "#" (timers count).
std::string idOf(const Piece& piece);
// Whether `inner` is drawn by a node below `outer`.
bool isInside(const Piece& inner, const Piece& outer);

// A finding, for a report and for the named exceptions.
struct Fault {
    std::string what;    // the report's text
    std::string first;   // what the fault is about (a text, or a control's first text)
    std::string second;  // what lies on it, if anything
};

// The controls of the screen on top that something drawn after them lies over at their centre. What lies wholly
// within the control (its caption, an icon on it) is part of it.
std::vector<std::pair<std::size_t, std::size_t>> covered(std::span<const Piece> pieces);
// The texts and controls of the screen on top that lie on each other, neither inside the other.
std::vector<std::pair<std::size_t, std::size_t>> overlapping(std::span<const Piece> pieces);

// The design's own frame, for one step: what showed whole, what lay on each other, what was covered.
struct Record {
    std::set<std::string> shown;
    std::set<std::pair<std::string, std::string>> overlaps;  // the two ids in order
    std::set<std::string> covered;
    std::map<std::string, engine::Size> sizes;  // of the screen's pictures, which a shorter frame may scale down
    std::set<std::string> bars;  // what of the bars below the screen shows, no node of the screen over it
};
Record recordOf(std::span<const Piece> pieces);
// One line a fact, under a line "step N".
std::string write(int step, const Record& record);
std::map<int, Record> read(std::string_view text);

// A pair that is meant to lie on another at some frame, with why. The texts are fragments of the two texts.
struct Exception {
    int screen;
    std::string_view first, second;
    std::string_view reason;
};
std::span<const Exception> exceptions();

// Every fault of the screen: covered controls always; without a record, no more. With one, overlaps and covers
// that the design's own frame does not have, what of a bar below the screen showed there and here lies under the
// screen, and what showed whole there but here is gone, cut or hidden, unless it sits in a list that shows a
// partial row as the hint that it scrolls.
std::vector<Fault> faults(std::span<const Piece> pieces, const Record* record);
// The faults that no exception of that screen names.
std::vector<Fault> unexcused(int screen, std::vector<Fault> found, std::span<const Exception> allowed);

}  // namespace drive::fit
