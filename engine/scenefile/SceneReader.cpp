/*
 * Turns an XML scene description into a live tree of nodes in two stages. Parsing checks the text
 * against tables of kinds and attributes and yields a Document that is cached and shared; one
 * fault refuses the whole file with a warning naming its line. Building then walks the Document,
 * attaching a node to its parent before setting it up and going on to its children, with embedded
 * files built by the same steps. Here a missing frame or class costs a warning and the build goes
 * on. One Builder carries the state of a read: open files, edge shifts, and the reader's lists of
 * sheets and animations. Delegates hear of the load once the whole tree stands.
 */
#include "engine/scenefile/SceneReader.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/res/Files.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/Values.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/BitmapLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NineSlice.h"
#include "engine/widgets/ParticleEmitter.h"
#include "engine/widgets/ScrollView.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <span>
#include <unordered_map>

namespace engine {
namespace {

constexpr int kAnimationActionTag = 0x5CE7E;  // marks the frame animations that the reader starts
// Seconds a frame stays when an <anim> gives no delay; also the field's starting value in
// Animation.
constexpr float kDefaultAnimationDelay = 0.1f;
// Upper bound of the opacity attribute, and the channel value a new colour layer starts with.
constexpr int kOpaque = 255;

// ---- what the format allows

enum class Kind {
    Node,
    Layer,
    ColorLayer,
    Sprite,
    NineSlice,
    Label,
    BitmapLabel,
    Menu,
    MenuItem,
    Button,
    ScrollView,
    Particles,
    Embed
};

// How an attribute's text is read and checked. A type added here needs a case in parseValue, which
// otherwise refuses its text, and words in describe for the warning.
enum class Type {
    Text,
    Number,
    Integer,
    Flag,
    Pair,
    Scale,
    Position,
    Rgb,
    Opacity,
    Insets,
    Alignment,
    Direction,
    Edge
};

// The edge of its frame that a node keeps its distance from: the visible design's, or a node's that gives up
// height. Both keeps the two and changes the node's height; between keeps its share of the way from the bottom edge
// to the top one (a panel or a list for its foot and its top); shrink keeps its share too and scales the node down
// as the frame gives up height. A node held so moves its children with it.
enum class Edge { None, Top, Bottom, Both, Between, Shrink };

// One attribute that an element may carry. The names are literals that live as long as the
// program, which is why parsed elements can hold views of them.
struct Rule {
    std::string_view name;
    Type type;
};

// Attributes taken by every kind. "kind" and "class" stand here so that the lookup accepts them,
// though parseNode handles them apart and stores no Value for either.
constexpr Rule kCommonRules[] = {
    {"kind", Type::Text},    {"class", Type::Text}, {"tag", Type::Integer},     {"pos", Type::Position},
    {"anchor", Type::Pair},  {"size", Type::Pair},  {"scale", Type::Scale},     {"rotation", Type::Number},
    {"visible", Type::Flag}, {"color", Type::Rgb},  {"opacity", Type::Opacity}, {"z", Type::Integer},
    {"edge", Type::Edge},    {"band", Type::Pair},  {"room", Type::Pair},
};

constexpr Rule kSpriteRules[] = {
    {"frame", Type::Text}, {"file", Type::Text}, {"flipX", Type::Flag}, {"flipY", Type::Flag}};
constexpr Rule kNineSliceRules[] = {
    {"frame", Type::Text}, {"file", Type::Text}, {"insets", Type::Insets}, {"flipY", Type::Flag}};
constexpr Rule kLabelRules[] = {{"string", Type::Text},
                                {"fontSize", Type::Number},
                                {"dimensions", Type::Pair},
                                {"horizontalAlignment", Type::Alignment},
                                {"verticalAlignment", Type::Alignment},
                                {"font", Type::Text}};
constexpr Rule kBitmapLabelRules[] = {{"font", Type::Text}, {"string", Type::Text}};
constexpr Rule kMenuRules[] = {{"touchPriority", Type::Integer}};
constexpr Rule kMenuItemRules[] = {{"normal", Type::Text},
                                   {"selected", Type::Text},
                                   {"disabled", Type::Text},
                                   {"selector", Type::Text},
                                   {"enabled", Type::Flag}};
constexpr Rule kButtonRules[] = {{"title", Type::Text},
                                 {"titleSize", Type::Number},
                                 {"titleColor", Type::Rgb},
                                 {"background", Type::Text},
                                 {"backgroundHighlighted", Type::Text},
                                 {"backgroundDisabled", Type::Text},
                                 {"selector", Type::Text},
                                 {"enabled", Type::Flag},
                                 {"touchPriority", Type::Integer}};
constexpr Rule kScrollViewRules[] = {
    {"viewSize", Type::Pair}, {"direction", Type::Direction}, {"clip", Type::Flag}, {"touchPriority", Type::Integer}};
constexpr Rule kFileRules[] = {{"file", Type::Text}};

// What sets one kind apart for the parser and the builder. The anchor applies when the element
// names none, and the rules are searched before the common ones.
struct KindInfo {
    std::string_view name;
    Kind kind;
    Vec2 anchor;
    std::span<const Rule> rules;
    std::string_view required;  // an attribute the kind cannot do without
};

constexpr Vec2 kCorner{0, 0}, kCentre{0.5f, 0.5f};

// The rows must keep the order of enum Kind, because info() uses the enum's number as the index. A
// row out of place would give a kind another one's name and anchor.
constexpr KindInfo kKinds[] = {
    {"node", Kind::Node, kCorner, {}, {}},
    {"layer", Kind::Layer, kCorner, {}, {}},
    {"colorlayer", Kind::ColorLayer, kCentre, {}, {}},
    {"sprite", Kind::Sprite, kCentre, kSpriteRules, {}},
    {"nineslice", Kind::NineSlice, kCentre, kNineSliceRules, {}},
    {"label", Kind::Label, kCentre, kLabelRules, {}},
    {"bmlabel", Kind::BitmapLabel, kCentre, kBitmapLabelRules, "font"},
    {"menu", Kind::Menu, kCorner, kMenuRules, {}},
    {"menuitem", Kind::MenuItem, kCentre, kMenuItemRules, {}},
    {"button", Kind::Button, kCentre, kButtonRules, {}},
    {"scrollview", Kind::ScrollView, kCentre, kScrollViewRules, {}},
    {"particles", Kind::Particles, kCentre, kFileRules, "file"},
    {"embed", Kind::Embed, kCentre, kFileRules, "file"},
};

const KindInfo& info(Kind kind) { return kKinds[size_t(kind)]; }

// ---- the parsed document

struct Value {
    std::string text;  // as written
    // Of the fields from here on, a value fills those that its type needs and leaves the rest at
    // these defaults. Directions and edges are stored in integer as the number of their enumerator
    // and cast back by the builder.
    float number = 0;
    int integer = 0;
    bool flag = false;
    Vec2 pair;
    bool percentX = false, percentY = false;  // a position given as shares of the parent's size
    // Insets in the order left, top, right, bottom.
    std::array<float, 4> quad{};
    Color3 rgb;
};

// An <anim> as parsed. Frames stay names until a build looks them up, so a cached document holds
// no frames and sees whatever the frame cache has at that moment.
struct Animation {
    int line = 0;
    std::string name;
    std::vector<std::string> frames;
    float delay = kDefaultAnimationDelay;
    bool loop = true, autoplay = false;
};

// One <node> of the file with all below it. It holds no live nodes, so the same element can be
// built again and again.
struct Element {
    int line = 0;
    Kind kind = Kind::Node;
    std::string className;
    std::vector<std::pair<std::string_view, Value>> values;  // names point into the static rules
    std::vector<std::pair<std::string, SceneProperty>> properties;
    std::vector<Animation> animations;
    std::vector<Element> children;

    // Null means that the file does not give the attribute, which callers use to leave a node's
    // own setting alone. The pointer leads into this element's values.
    const Value* get(std::string_view name) const {
        for (const auto& [key, value] : values) {
            if (key == name) return &value;
        }
        return nullptr;
    }
};

// A whole parsed file. It is shared as const between the cache and the builds, so building must
// not write to it.
struct Document {
    std::string file;
    std::vector<std::string> sheets;
    Element root;
};

// Carries a fault from the parsing functions up to parseDocument, which catches it and adds the
// file's name.
struct ParseError {
    int line;
    std::string reason;
};

// Since it does not return, callers may dereference a result straight after refusing the empty
// one.
[[noreturn]] void refuse(int line, std::string reason) { throw ParseError{line, std::move(reason)}; }

// Fills the value from its text; false when the text is not of the type.
bool parseValue(Type type, std::string_view text, Value& value) {
    // Kept for all types, so Text needs no further work and required attributes can be tested for
    // emptiness.
    value.text = std::string(text);
    // Accepts a whole number within low and high, both included, and writes the value only then.
    // Opacity takes 0 and 255 but not 256.
    auto whole = [&](int low, int high) {
        auto n = xml::toInt(text);
        if (n && *n >= low && *n <= high) value.integer = *n;
        return n && *n >= low && *n <= high;
    };
    // Indexes two numbers without a check of its own, so it must be given a list that was asked
    // for with a length of 2.
    auto pair = [&](std::optional<std::vector<float>> v) {
        if (v) value.pair = {(*v)[0], (*v)[1]};
        return v.has_value();
    };
    switch (type) {
        case Type::Text:
            return true;
        case Type::Number: {
            // On failure the number becomes 0, but the false result makes parseNode refuse the
            // element, so the 0 does not reach a node.
            auto n = xml::toFloat(text);
            value.number = n.value_or(0);
            return n.has_value();
        }
        case Type::Integer:
            return whole(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        case Type::Opacity:
            return whole(0, kOpaque);
        case Type::Alignment:
            return whole(0, 2);
        case Type::Flag: {
            auto b = xml::toBool(text);
            value.flag = b.value_or(false);
            return b.has_value();
        }
        case Type::Rgb: {
            auto c = xml::toRgb(text);
            if (c) value.rgb = *c;
            return c.has_value();
        }
        case Type::Pair:
            return pair(xml::toFloats(text, 2));
        case Type::Scale:
            // A single number is tried first and used for both directions: "0.5" gives {0.5, 0.5},
            // while "1,2" goes on to the pair below.
            if (auto one = xml::toFloat(text)) {
                value.pair = {*one, *one};
                return true;
            }
            return pair(xml::toFloats(text, 2));
        case Type::Insets: {
            auto v = xml::toFloats(text, 4);
            // One negative inset refuses the four together.
            if (!v || std::any_of(v->begin(), v->end(), [](float f) { return f < 0; })) return false;
            std::copy(v->begin(), v->end(), value.quad.begin());
            return true;
        }
        case Type::Direction: {
            constexpr std::pair<std::string_view, ScrollDirection> kDirections[] = {
                {"horizontal", ScrollDirection::Horizontal},
                {"vertical", ScrollDirection::Vertical},
                {"both", ScrollDirection::Both}};
            for (auto [name, direction] : kDirections) {
                if (text == name) {
                    value.integer = int(direction);
                    return true;
                }
            }
            return false;
        }
        case Type::Edge: {
            constexpr std::pair<std::string_view, Edge> kEdges[] = {
                {"none", Edge::None}, {"top", Edge::Top},         {"bottom", Edge::Bottom},
                {"both", Edge::Both}, {"between", Edge::Between}, {"shrink", Edge::Shrink}};
            for (auto [name, edge] : kEdges) {
                if (text == name) {
                    value.integer = int(edge);
                    return true;
                }
            }
            return false;
        }
        case Type::Position: {
            // Splits at the first comma and reads the sides apart, so they may mix units: "50%,20"
            // gives x = 0.5 with percentX set and y = 20 as it stands. The shares wait for the
            // parent's size, which is known when building.
            size_t comma = text.find(',');
            if (comma == std::string_view::npos) return false;
            auto part = [](std::string_view s, bool& percent) -> std::optional<float> {
                percent = !s.empty() && s.back() == '%';
                if (percent) s.remove_suffix(1);
                auto n = xml::toFloat(s);
                // Percentages are kept as fractions, ready to multiply a width or height.
                if (n && percent) *n /= 100;
                return n;
            };
            auto x = part(text.substr(0, comma), value.percentX), y = part(text.substr(comma + 1), value.percentY);
            if (x && y) value.pair = {*x, *y};
            return x && y;
        }
    }
    // The cases above all return; this is the answer for a type without one.
    return false;
}

// Completes the sentence "name: "text" is not ..." in parseNode's warning. Text fits any string,
// so its words are a mere fallback.
const char* describe(Type type) {
    switch (type) {
        case Type::Number:
            return "a number";
        case Type::Integer:
            return "a whole number";
        case Type::Opacity:
            return "an opacity from 0 to 255";
        case Type::Alignment:
            return "an alignment 0, 1 or 2";
        case Type::Flag:
            return "0 or 1";
        case Type::Rgb:
            return "a colour rrggbb";
        case Type::Pair:
            return "a pair x,y";
        case Type::Scale:
            return "a scale s or sx,sy";
        case Type::Insets:
            return "four insets left,top,right,bottom of 0 or more";
        case Type::Direction:
            return "horizontal, vertical or both";
        case Type::Position:
            return "a position x,y (each may end in %)";
        case Type::Edge:
            return "none, top, bottom, both, between or shrink";
        case Type::Text:
            break;
    }
    return "text";
}

const Rule* findRule(std::span<const Rule> rules, std::string_view name) {
    for (const Rule& rule : rules) {
        if (rule.name == name) return &rule;
    }
    return nullptr;
}

// Reads one <prop>, whose type attribute decides how the value is checked. The name is not part of
// the result; parseNode pairs the two.
SceneProperty parseProperty(const tinyxml2::XMLElement& xml) {
    int line = xml.GetLineNum();
    const char* name = xml.Attribute("name");
    const char* type = xml.Attribute("type");
    const char* text = xml.Attribute("value");
    // An empty value passes, as an empty string is a fair property, but an empty name does not.
    if (!name || !*name || !type || !text) refuse(line, "a <prop> needs name, type and value");
    SceneProperty property;
    property.text = text;
    std::string_view kind = type;
    if (kind == "int") {
        auto n = xml::toInt(text);
        if (!n) refuse(line, fmt::format("property {}: \"{}\" is not a whole number", name, text));
        property.type = SceneProperty::Type::Int;
        property.integer = *n;
        // A whole number can be read as a float or a check too: 3 gives 3.0 and true, 0 gives 0.0
        // and false.
        property.number = float(*n);
        property.check = *n != 0;
    } else if (kind == "float") {
        auto n = xml::toFloat(text);
        if (!n) refuse(line, fmt::format("property {}: \"{}\" is not a number", name, text));
        property.type = SceneProperty::Type::Float;
        property.number = *n;
    } else if (kind == "string") {
        property.type = SceneProperty::Type::String;
    } else if (kind == "check") {
        auto b = xml::toBool(text);
        if (!b) refuse(line, fmt::format("property {}: \"{}\" is not 0 or 1", name, text));
        property.type = SceneProperty::Type::Check;
        property.check = *b;
        // Mirrors the flag as 0 or 1 for classes that read properties as integers.
        property.integer = *b ? 1 : 0;
    } else {
        refuse(line, fmt::format("property {}: unknown type \"{}\" (int, float, string or check)", name, type));
    }
    return property;
}

// Reads an <anim> through a helper that remembers a fault instead of throwing, so the attributes
// are read in a row and checked once afterwards.
Animation parseAnimation(const tinyxml2::XMLElement& xml) {
    Animation animation;
    animation.line = xml.GetLineNum();
    xml::Attributes a(xml);
    animation.name = a.required("name");
    std::string frames = a.required("frames");
    animation.delay = a.number("delay", kDefaultAnimationDelay);
    animation.loop = a.flag("loop", true);
    // An animation named "anim" starts by itself unless autoplay says otherwise; other names wait
    // for play().
    animation.autoplay = a.flag("autoplay", animation.name == "anim");
    // Tested only while the earlier reads were good, so that a fault already found is the one
    // reported.
    if (a.ok() && animation.delay <= 0) a.fail("delay", "must be above 0");
    if (!a.ok()) refuse(animation.line, a.fault());
    // Running while start equals the length too makes a trailing comma count as an empty name. For
    // "a, b" start goes 0, 2, 5 and gives a and b; for "a," it goes 0, 2, and the second pass
    // finds nothing and refuses.
    for (size_t start = 0; start <= frames.size();) {
        // The last name has no comma after it, so npos is cut down to the end of the text.
        size_t comma = std::min(frames.find(',', start), frames.size());
        std::string frame = frames.substr(start, comma - start);
        // Strips spaces at both ends. For a name of nothing but spaces the search gives npos, so
        // the first erase empties it, and the second starts at npos + 1, which is 0 and valid on
        // an empty string.
        frame.erase(0, frame.find_first_not_of(' '));
        frame.erase(frame.find_last_not_of(' ') + 1);
        if (frame.empty()) refuse(animation.line, "anim: an empty frame name");
        animation.frames.push_back(std::move(frame));
        start = comma + 1;
    }
    return animation;
}

// Parses a <node> and, by recursion, those inside it. The kind comes first, since it decides which
// attributes and child elements are allowed.
Element parseNode(const tinyxml2::XMLElement& xml) {
    Element element;
    element.line = xml.GetLineNum();
    const char* kindName = xml.Attribute("kind");
    // Without a kind attribute the element is a plain node, the first row of the table.
    const KindInfo* kind = &kKinds[0];
    if (kindName) {
        auto found =
            std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindInfo& k) { return k.name == kindName; });
        if (found == std::end(kKinds)) refuse(element.line, fmt::format("unknown kind \"{}\"", kindName));
        kind = &*found;
    }
    element.kind = kind->kind;
    for (const tinyxml2::XMLAttribute* a = xml.FirstAttribute(); a; a = a->Next()) {
        std::string_view name = a->Name();
        // A kind's own rule wins over a common one of the same name. An attribute in neither list
        // refuses the file, so a misspelt name does not pass unnoticed.
        const Rule* rule = findRule(kind->rules, name);
        if (!rule) rule = findRule(kCommonRules, name);
        if (!rule) refuse(element.line, fmt::format("attribute {} means nothing on a {}", name, kind->name));
        if (name == "kind") continue;
        // Kept outside the values: for a node it picks the loader, for an embed it replaces the
        // class of the embedded root.
        if (name == "class") {
            element.className = a->Value();
            continue;
        }
        Value value;
        if (!parseValue(rule->type, a->Value(), value))
            refuse(element.line, fmt::format("{}: \"{}\" is not {}", name, a->Value(), describe(rule->type)));
        // Stores the rule's name, not the XML's. The latter points into the XML document, which is
        // gone once parseDocument returns, while the element lives on in the cache.
        element.values.emplace_back(rule->name, std::move(value));
    }
    // The builder reads a required attribute without testing it, for example a bitmap label's
    // font, and relies on this refusal.
    if (!kind->required.empty() && (!element.get(kind->required) || element.get(kind->required)->text.empty()))
        refuse(element.line, fmt::format("a {} needs {}", kind->name, kind->required));

    for (const tinyxml2::XMLElement* child = xml.FirstChildElement(); child; child = child->NextSiblingElement()) {
        std::string_view name = child->Name();
        // An embed takes its children from its file, so nodes written inside it are refused.
        if (name == "node" && kind->kind != Kind::Embed) {
            element.children.push_back(parseNode(*child));
        } else if (name == "prop") {
            // The arguments may be evaluated in either order, so a missing name becomes "" here
            // rather than a null passed to std::string; parseProperty then refuses it.
            element.properties.emplace_back(child->Attribute("name") ? child->Attribute("name") : "",
                                            parseProperty(*child));
        } else if (name == "anim" && kind->kind == Kind::Sprite) {
            element.animations.push_back(parseAnimation(*child));
        } else {
            refuse(child->GetLineNum(), fmt::format("<{}> cannot stand inside a {}", name, kind->name));
        }
    }
    return element;
}

// Gives null after one warning when the XML is broken or breaks the format. Nothing half parsed
// gets out, since the document under construction is dropped with the exception.
std::shared_ptr<const Document> parseDocument(const std::string& file, std::string_view text) {
    tinyxml2::XMLDocument xml;
    if (xml.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        log::warn("{}:{}: {}", file, xml.ErrorLineNum(), xml::describeError(xml));
        return nullptr;
    }
    try {
        const tinyxml2::XMLElement* scene = xml.RootElement();
        if (!scene || std::string_view(scene->Name()) != "scene")
            refuse(scene ? scene->GetLineNum() : 1, "not a scene file (no <scene>)");
        auto document = std::make_shared<Document>();
        // Names the file in build warnings and lets embed() recognise a file that is already open.
        document->file = file;
        // Needed because document->root exists from the start and cannot tell by itself whether a
        // node was read.
        bool haveRoot = false;
        for (const tinyxml2::XMLElement* e = scene->FirstChildElement(); e; e = e->NextSiblingElement()) {
            std::string_view name = e->Name();
            if (name == "sheet") {
                const char* sheet = e->Attribute("file");
                if (!sheet || !*sheet) refuse(e->GetLineNum(), "a <sheet> needs file");
                // Noted by name here; sheets are loaded by each build, not by parsing.
                document->sheets.emplace_back(sheet);
            } else if (name == "node") {
                if (haveRoot) refuse(e->GetLineNum(), "a scene has one root node");
                document->root = parseNode(*e);
                haveRoot = true;
            } else {
                refuse(e->GetLineNum(), fmt::format("<{}> cannot stand inside a <scene>", name));
            }
        }
        if (!haveRoot) refuse(scene->GetLineNum(), "a scene without a root node");
        return document;
    } catch (const ParseError& error) {
        log::warn("{}:{}: {}", file, error.line, error.reason);
        return nullptr;
    }
}

// Parsed files by package and name. A file that cannot be read is not kept: a resource pack may bring it later.
std::map<std::string, std::shared_ptr<const Document>, std::less<>>& documents() {
    // Made at the first call, so it does not depend on the order in which static objects are set
    // up. The map has no lock, so reading scenes and clearing the cache belong on one thread.
    static std::map<std::string, std::shared_ptr<const Document>, std::less<>> cache;
    return cache;
}

std::shared_ptr<const Document> loadDocument(const std::string& file) {
    // The same file name may mean another file under another package root, so both form the key.
    // The newline keeps them apart: "a" with "bc" and "ab" with "c" would otherwise give one key.
    std::string key = Files::instance().packageRoot() + '\n' + file;
    if (auto found = documents().find(key); found != documents().end()) return found->second;
    auto text = Files::instance().readText(file);
    if (!text) {
        log::warn("{}: no such scene file", file);
        return nullptr;
    }
    auto document = parseDocument(file, *text);
    // A file with a fault is not kept either, so the next read parses it anew and warns again.
    if (document) documents().emplace(std::move(key), document);
    return document;
}

// ---- building

struct Builder {
    // The loaders, sheets and animations belong to the SceneReader; the builder refers to them and
    // must not outlive the read.
    const SceneReader::Loaders& loaders;
    std::vector<std::string>& sheets;
    std::vector<SceneAnimation>& animations;
    // Raw pointers, held up by the shared pointers in read() and embed() for as long as the file
    // is on the stack.
    std::vector<const Document*> files;  // being built, outermost first
    std::vector<Ref<Node>> loaded;       // nodes to tell that the tree exists, inner ones first
    // How far the visible design's top and bottom edges lie from those of the layout, in the space of the layer
    // that holds the read (0 when the design shows the whole layout).
    float topShift = 0, bottomShift = 0;
    // Height of the frame for nodes with no held node above them and no band; keepInRoom also uses
    // it to tell whether the room leaves space for a bar at the top.
    float layoutHeight = 0;
    // What a node with an edge holds its children to: how far the two edges of their frame moved up (the visible
    // design's, a node that gives up height, or both alike for a node moved whole), where the frame's foot lay and
    // how tall it was, in the layer's space, and how far the node's own origin moved.
    struct Frame {
        float bottom = 0, top = 0;
        float foot = 0, height = 0;
        float moved = 0;
    };
    std::unordered_map<const Node*, Frame> frames;
    // The band of the layout (foot, height) between whose edges the root's children keep their shares of the way
    // up; the whole layout unless the root names one.
    float bandFoot = 0, bandHeight = 0;
    Frame frameAbove(const Node& node) const;

    // The innermost file being built, so warnings inside an embedded scene name that scene. Valid
    // only while build() has a file on the stack.
    const std::string& file() const { return files.back()->file; }

    template <class... Args>
    void warn(const Element& element, fmt::format_string<Args...> format, Args&&... args) {
        log::warn("{}:{}: {}", file(), element.line, fmt::format(format, std::forward<Args>(args)...));
    }

    // `rootClass`, when not empty, replaces the class of the document's root.
    Ref<Node> build(const Document& document, Node* parent, Size parentSize, std::string_view rootClass = {});
    Ref<Node> instantiate(const Element& element, Node* parent, Size parentSize, std::string_view className = {});
    Ref<Node> embed(const Element& element, Node* parent, Size parentSize);
    Ref<Node> create(const Element& element, std::string_view className);
    void configureKind(Node& node, const Element& element);
    void configureCommon(Node& node, const Element& element, Size parentSize, bool defaults);
    void holdToEdge(Node& node, const Element& element);
    // Keeps a node between two bars that keep to the visible design's edges, the room between them on the layout
    // being (foot, top): the node (its box on the layout foot and height, its anchor `anchor` above the foot, in
    // the layer's space, moved by `shift`) scales down to the room that is left; returns how far it must move on to
    // stay inside.
    float keepInRoom(Node& node, Vec2 room, float foot, float height, float anchor, float shift);
    void deliverProperties(Node& node, const Element& element);
    void bindSelector(Node& node, const Element& element);
    void startAnimations(Node& node, const Element& element);
    SpriteFrame* frame(const Element& element, const std::string& name);
};

// Used for autoplay and for play() alike. The tag goes on the finished action, after any wrapping
// in a repeat, because that is the one the sprite runs and play() later stops.
ActionRef animationAction(const SceneAnimation& animation) {
    ActionRef action = animate(animation.frames, animation.delay);
    if (animation.loop) action = repeatForever(std::move(action));
    action->setTag(kAnimationActionTag);
    return action;
}

Ref<Node> Builder::build(const Document& document, Node* parent, Size parentSize, std::string_view rootClass) {
    // Sheets come before nodes, which look up their frames by name. A sheet that fails is skipped
    // and the build goes on; frames missing because of it are warned about one by one.
    for (const std::string& sheet : document.sheets) {
        if (!FrameCache::instance().addSheet(sheet)) continue;
        // A sheet named by several files of the same read is listed once.
        if (std::find(sheets.begin(), sheets.end(), sheet) == sheets.end()) sheets.push_back(sheet);
    }
    // Must enclose the instantiation: warnings take their file name from the top of this stack,
    // and embed() searches it for cycles.
    files.push_back(&document);
    Ref<Node> root = instantiate(document.root, parent, parentSize, rootClass);
    files.pop_back();
    return root;
}

// Null comes with a warning. Sprites and nine-slices then keep what they show; menu items and
// buttons are handed the null.
SpriteFrame* Builder::frame(const Element& element, const std::string& name) {
    SpriteFrame* found = FrameCache::instance().get(name);
    if (!found) warn(element, "no sprite frame named {}", name);
    return found;
}

// A class name with a working loader decides what is made, whatever the kind. Otherwise the kind's
// plain class stands in, so the children and the layout below survive a missing loader.
Ref<Node> Builder::create(const Element& element, std::string_view className) {
    if (!className.empty()) {
        auto loader = loaders.find(className);
        if (loader != loaders.end() && loader->second) {
            if (Ref<Node> node = loader->second()) return node;
            warn(element, "the loader of class {} made no node; a plain {} stands in", className,
                 info(element.kind).name);
        } else {
            warn(element, "no loader for class {}; a plain {} stands in", className, info(element.kind).name);
        }
    }
    switch (element.kind) {
        case Kind::Node:
            return Node::create();
        case Kind::Layer:
            return Layer::create();
        case Kind::ColorLayer:
            return ColorLayer::create({kOpaque, kOpaque, kOpaque, kOpaque});
        case Kind::Sprite:
            return Sprite::create();
        case Kind::NineSlice:
            return NineSlice::create();
        case Kind::Label:
            return makeEmptyLabel();
        case Kind::BitmapLabel:
            return make<BitmapLabel>();
        case Kind::Menu:
            return Menu::create();
        case Kind::MenuItem:
            return make<MenuItemImage>();
        case Kind::Button:
            return ControlButton::create();
        case Kind::ScrollView:
            return make<ScrollView>();
        case Kind::Particles:
            return make<ParticleEmitter>();
        // Embeds are turned aside at the start of instantiate(), before a node is made.
        case Kind::Embed:
            break;
    }
    return Node::create();
}

// Casts to the class that a kind needs, or says in one line that the loader's class is not one.
template <class T>
T* as(Builder& builder, Node& node, const Element& element) {
    // A null result makes configureKind skip what belongs to the kind; the common attributes, such
    // as position and size, still apply to the node.
    auto* cast = dynamic_cast<T*>(&node);
    if (!cast) builder.warn(element, "class {} is not a {}", element.className, info(element.kind).name);
    return cast;
}

// Applies the attributes of the element's kind. Outside labels, an attribute missing from the file
// leads to no call, which leaves in place whatever the loader's class set up itself.
void Builder::configureKind(Node& node, const Element& element) {
    auto text = [&](std::string_view name) -> const std::string* {
        const Value* value = element.get(name);
        return value ? &value->text : nullptr;
    };
    auto number = [&](std::string_view name) -> const Value* { return element.get(name); };
    switch (element.kind) {
        case Kind::Sprite:
            if (auto* sprite = as<Sprite>(*this, node, element)) {
                // A frame takes precedence over a file. If the named frame is missing, the file is
                // not tried in its place.
                if (auto* name = text("frame")) {
                    if (SpriteFrame* f = frame(element, *name)) sprite->setFrame(f);
                } else if (auto* file = text("file")) {
                    sprite->initWithFile(*file);
                }
                if (auto* v = number("flipX")) sprite->setFlipX(v->flag);
                if (auto* v = number("flipY")) sprite->setFlipY(v->flag);
            }
            break;
        case Kind::NineSlice:
            if (auto* slice = as<NineSlice>(*this, node, element)) {
                if (auto* name = text("frame")) {
                    if (SpriteFrame* f = frame(element, *name)) slice->setFrame(f);
                } else if (auto* file = text("file")) {
                    slice->setFile(*file);
                }
                if (auto* v = number("insets")) slice->setInsets({v->quad[0], v->quad[1], v->quad[2], v->quad[3]});
                if (auto* v = number("flipY")) slice->setFlipY(v->flag);
            }
            break;
        case Kind::Label: {
            // A label's settings are gathered first and applied in one call; those not in the file
            // keep the defaults of LabelStyle. The colour is taken here, and configureCommon
            // leaves it out for labels.
            LabelStyle style;
            if (auto* s = text("string")) style.text = *s;
            if (auto* v = number("fontSize")) style.fontSize = v->number;
            if (auto* v = number("dimensions")) style.dimensions = {v->pair.x, v->pair.y};
            // The parser let through 0, 1 and 2 only, so the cast needs no check.
            if (auto* v = number("horizontalAlignment")) style.align = TextAlign(v->integer);
            if (auto* v = number("verticalAlignment")) style.verticalAlign = TextVerticalAlign(v->integer);
            if (auto* v = number("color")) style.color = v->rgb;
            if (auto* s = text("font")) style.font = *s;
            applyLabelStyle(node, style);
            break;
        }
        case Kind::BitmapLabel:
            if (auto* label = as<BitmapLabel>(*this, node, element)) {
                label->setFont(*text("font"));
                if (auto* s = text("string")) label->setString(*s);
            }
            break;
        case Kind::Menu:
            if (auto* v = number("touchPriority")) node.setTouchPriority(v->integer);
            break;
        case Kind::MenuItem:
            // A loader's class need only be a MenuItem to be enabled or disabled; the pictures
            // also need it to be a MenuItemImage.
            if (auto* item = as<MenuItem>(*this, node, element)) {
                if (auto* image = dynamic_cast<MenuItemImage*>(item)) {
                    if (auto* name = text("normal")) image->setNormalFrame(frame(element, *name));
                    if (auto* name = text("selected")) image->setSelectedFrame(frame(element, *name));
                    if (auto* name = text("disabled")) image->setDisabledFrame(frame(element, *name));
                }
                if (auto* v = number("enabled")) item->setEnabled(v->flag);
            }
            break;
        case Kind::Button:
            if (auto* button = as<ControlButton>(*this, node, element)) {
                if (auto* s = text("title")) button->setTitle(*s);
                if (auto* v = number("titleSize")) button->setTitleSize(v->number);
                if (auto* v = number("titleColor")) button->setTitleColor(ControlState::Normal, v->rgb);
                const std::pair<std::string_view, ControlState> backgrounds[] = {
                    {"background", ControlState::Normal},
                    {"backgroundHighlighted", ControlState::Highlighted},
                    {"backgroundDisabled", ControlState::Disabled}};
                for (auto [name, state] : backgrounds) {
                    if (auto* f = text(name)) button->setBackgroundFrame(state, frame(element, *f));
                }
                if (auto* v = number("enabled")) button->setEnabled(v->flag);
                if (auto* v = number("touchPriority")) button->setTouchPriority(v->integer);
            }
            break;
        case Kind::ScrollView:
            if (auto* view = as<ScrollView>(*this, node, element)) {
                if (auto* v = number("viewSize")) view->setViewSize({v->pair.x, v->pair.y});
                if (auto* v = number("direction")) view->setDirection(ScrollDirection(v->integer));
                if (auto* v = number("clip")) view->setClipping(v->flag);
                if (auto* v = number("touchPriority")) view->setTouchPriority(v->integer);
            }
            break;
        case Kind::Particles:
            if (auto* emitter = as<ParticleEmitter>(*this, node, element)) emitter->setFile(*text("file"));
            break;
        case Kind::Node:
        case Kind::Layer:
        case Kind::ColorLayer:
        case Kind::Embed:
            break;
    }
}

// Applies what all kinds share. It runs after configureKind, so a size in the file has the last
// word over one set there. For an embedded root it runs twice: first with that root's own element,
// then with the embedding one and defaults false, which keeps the root's anchor unless the embed
// names another.
void Builder::configureCommon(Node& node, const Element& element, Size parentSize, bool defaults) {
    if (const Value* v = element.get("size")) {
        Size size{v->pair.x, v->pair.y};
        if (auto* button = dynamic_cast<ControlButton*>(&node))
            button->setPreferredSize(size);
        else
            node.setContentSize(size);
    }
    if (const Value* v = element.get("anchor"))
        node.setAnchorPoint(v->pair);
    else if (defaults)
        node.setAnchorPoint(info(element.kind).anchor);
    if (const Value* v = element.get("pos")) {
        // The two directions are worked out apart: in a parent 480 wide and 320 high, "50%,20"
        // lands at (240, 20).
        node.setPosition(v->percentX ? v->pair.x * parentSize.width : v->pair.x,
                         v->percentY ? v->pair.y * parentSize.height : v->pair.y);
    }
    if (const Value* v = element.get("scale")) node.setScale(v->pair.x, v->pair.y);
    if (const Value* v = element.get("rotation")) node.setRotation(v->number);
    if (const Value* v = element.get("visible")) node.setVisible(v->flag);
    // A label's colour is its text colour, given with its style.
    if (const Value* v = element.get("color"); v && element.kind != Kind::Label) node.setColor(v->rgb);
    // The parser kept the number within 0 to 255, so the cast loses nothing.
    if (const Value* v = element.get("opacity")) node.setOpacity(uint8_t(v->integer));
    if (const Value* v = element.get("tag")) node.setTag(v->integer);
    // The order is set through the parent, so z has no effect on a root that stands alone.
    if (const Value* v = element.get("z"); v && node.parent()) node.parent()->reorderChild(&node, v->integer);
    // Comes last because it starts from the final size, anchor, position and scale.
    holdToEdge(node, element);
}

// Climbs to the nearest node above that was itself held to an edge, since its children follow its
// shifts and not the screen's. With none, the root's band or else the whole layout is the frame.
Builder::Frame Builder::frameAbove(const Node& node) const {
    for (const Node* up = node.parent(); up; up = up->parent()) {
        if (auto found = frames.find(up); found != frames.end()) return found->second;
    }
    if (bandHeight > 0) return {bottomShift, topShift, bandFoot, bandHeight, 0};
    return {bottomShift, topShift, 0, layoutHeight, 0};  // the visible design over the layout
}

// Moves, stretches or scales a node so that it keeps its place relative to its frame when the
// visible design and the layout differ in height. The sums are done in the layer's space and
// turned back into the parent's at the end. Parents must have been held before their children,
// which instantiate() ensures by setting a node up before going down.
void Builder::holdToEdge(Node& node, const Element& element) {
    const Value* edge = element.get("edge");
    // With no shift the file's placement is already right.
    if (!edge || Edge(edge->integer) == Edge::None || (topShift == 0 && bottomShift == 0)) return;
    // A root that the file does not place stands where its reader puts it.
    if (!node.parent() && !element.get("pos")) return;
    const Frame frame = frameAbove(node);
    // The scale from the parent's space to the layer's, and the node's box in the layer's space as the file has it.
    float scale = 1;
    // Leaves out the node's own scale, which sizes its box but not its position in the parent.
    for (const Node* up = node.parent(); up; up = up->parent()) scale *= up->scaleY();
    const float own = node.scaleY();
    // Both are divided by further down.
    if (scale == 0 || own == 0) return;
    auto* view = dynamic_cast<ScrollView*>(&node);
    // A scroll view is held by its window, not by the content that moves inside it.
    const Size size = view ? view->viewSize() : node.contentSize();
    // The anchor's height on the layout. A held ancestor has already moved and carried this node
    // along, so that movement is taken off again.
    const float at =
        (node.parent() ? node.parent()->convertToWorldSpace(node.position()).y : node.position().y) - frame.moved;
    // An anchor at 100 with a share of 0.5 and a height of 40 puts the foot at 80.
    const float foot = at - node.anchorPoint().y * size.height * own * scale;
    const float height = size.height * own * scale;
    // How far a height of the frame moves when the node keeps its share of the way between the frame's edges.
    const auto between = [&](float y) {
        // With a frame from 0 to 320 whose bottom moves by -20 and top by 20, a height of 80 has
        // the share 0.25 and moves by -10. Heights outside the frame move with its nearer edge,
        // and a frame without height gives the bottom's shift.
        const float share = frame.height > 0 ? std::clamp((y - frame.foot) / frame.height, 0.f, 1.f) : 0;
        return frame.bottom + (frame.top - frame.bottom) * share;
    };
    // Scroll views and nine-slices can change their height without distorting a picture; other
    // nodes do so only when the file asks for both edges. Shrink scales instead.
    const bool sizable = (view || dynamic_cast<NineSlice*>(&node) || Edge(edge->integer) == Edge::Both) &&
                         Edge(edge->integer) != Edge::Shrink;
    float footShift = 0, topShiftOfNode = 0;
    switch (Edge(edge->integer)) {
        case Edge::Top:
            footShift = topShiftOfNode = frame.top;
            break;
        case Edge::Bottom:
            footShift = topShiftOfNode = frame.bottom;
            break;
        case Edge::Both:
            footShift = frame.bottom;
            topShiftOfNode = frame.top;
            break;
        case Edge::Between:
            // A sizable node keeps the share of its foot and of its top apart, so its height
            // follows the frame. Others keep the share of their anchor and move whole.
            footShift = sizable ? between(foot) : between(at);
            topShiftOfNode = sizable ? between(foot + height) : footShift;
            break;
        case Edge::Shrink:
            footShift = topShiftOfNode = between(at);
            if (frame.height > 0) {
                // A frame of 320 whose top comes down by 20 and whose bottom rises by 20 leaves
                // 280, a ratio of 0.875 for both directions. The clamp at 1 means that a taller
                // frame does not enlarge the node.
                const float ratio = std::clamp((frame.height + frame.top - frame.bottom) / frame.height, 0.f, 1.f);
                node.setScale(node.scaleX() * ratio, node.scaleY() * ratio);
            }
            break;
        case Edge::None:
            return;
    }
    if (!sizable) topShiftOfNode = footShift;
    // Room matters to a node that keeps its height, as it could end up over a bar. The extra is
    // added to both shifts, so the node still moves whole.
    if (const Value* room = element.get("room"); room && Edge(edge->integer) == Edge::Between && !sizable) {
        const float extra = keepInRoom(node, room->pair, foot, height, at - foot, footShift);
        footShift += extra;
        topShiftOfNode += extra;
    }
    // What the ancestors have already carried the node is not moved twice. For a shift of 30, 10
    // of it done, under a parent scale of 2, the position changes by 10.
    float move = (footShift - frame.moved) / scale;
    if (topShiftOfNode != footShift) {
        // The difference of the shifts is in the layer's space, so it is divided by both scales:
        // 40 more there is 80 more content height at an own scale of 0.5. It stops at 0 when the
        // frame has closed up.
        const float grown = std::max(0.f, size.height + (topShiftOfNode - footShift) / (scale * own));
        if (view)
            view->setViewSize({size.width, grown});
        else
            node.setContentSize({size.width, grown});
        // Growth spreads about the anchor and would push the foot down by the anchor's share of
        // it, so the node rises by as much. With anchor 0.5, a foot shift of -20 and 40 of growth,
        // the moves cancel and the foot still drops by 20.
        move += node.anchorPoint().y * (grown - size.height) * own;
    }
    node.setPosition(node.position().x, node.position().y + move);
    // Becomes the frame of the nodes below. For a node moved whole both shifts equal its movement,
    // so a child with an edge has nothing left to move; in a stretched one, a child at the top
    // rises by the growth.
    frames[&node] = {footShift, topShiftOfNode, foot, height, footShift};
}

float Builder::keepInRoom(Node& node, Vec2 room, float foot, float height, float anchor, float shift) {
    // A node that covers a bar whole on the layout stays as it is; one that reaches over a bar's inner edge may
    // reach over it as far as it does there, and no further.
    const bool coversBottom = room.x > 0 && foot <= 0,
               coversTop = room.y < layoutHeight && foot + height >= layoutHeight;
    // The height is a divisor below. A bar counts as covered when the room leaves space for one
    // and the node reaches the layout's end there.
    if (height <= 0 || coversBottom || coversTop) return 0;
    // Take a layout of 320, a room of 60 to 260 and a node filling it, with the bottom up by 20
    // and the top down by 20. Low becomes 80 and high 240, so 160 is left for a height of 200 and
    // the ratio is 0.8.
    const float low = std::min(room.x, foot) + bottomShift, high = std::max(room.y, foot + height) + topShift;
    const float ratio = std::clamp((high - low) / height, 0.f, 1.f);
    if (ratio < 1) {
        // Across, the node keeps its centre.
        const float width = node.contentSize().width * node.scaleX();
        node.setScale(node.scaleX() * ratio, node.scaleY() * ratio);
        // Shrinking draws the sides towards the anchor. With anchor 0, width 100 and ratio 0.8 the
        // node moves right by 10, so its centre stays at 50. The width had to be taken before the
        // scale changed.
        node.setPosition(node.position().x - (node.anchorPoint().x - 0.5f) * width * (1 - ratio), node.position().y);
    }
    // The scaled box about the node's anchor, moved back inside the room where it reaches out of it.
    const float below = foot + shift + anchor * (1 - ratio), above = below + height * ratio;
    // Going on from the room above: with the anchor 100 above the foot and no shift, the box runs
    // from 80 to 240 and fits. With a shift of 10 it would run from 90 to 250, and -10 is
    // returned.
    if (below < low) return low - below;
    if (above > high) return high - above;
    return 0;
}

// Hands over the <prop> values in file order, before the children exist; a class that needs its
// children waits for onSceneLoaded. A property that is refused, or a node that takes none, costs a
// warning each.
void Builder::deliverProperties(Node& node, const Element& element) {
    if (element.properties.empty()) return;
    auto* delegate = dynamic_cast<SceneNodeDelegate*>(&node);
    for (const auto& [name, value] : element.properties) {
        if (!delegate || !delegate->onProperty(name, value)) {
            warn(element, "class {} takes no property {}",
                 element.className.empty() ? std::string(info(element.kind).name) : element.className, name);
        }
    }
}

// Searches from the node outwards and takes the first class that knows the selector, so an inner
// class can override an outer one. The climb crosses from an embedded file into the one around it,
// and it needs the node to be attached to its parent already.
void Builder::bindSelector(Node& node, const Element& element) {
    const Value* selector = element.get("selector");
    if (!selector || selector->text.empty()) return;
    for (Node* owner = &node; owner; owner = owner->parent()) {
        auto* resolver = dynamic_cast<SelectorResolver*>(owner);
        if (!resolver) continue;
        auto handler = resolver->resolveSelector(selector->text);
        if (!handler) continue;
        // The handler ends with the node that gave it.
        auto callback = [watch = Watch<Node>(owner), handler = std::move(handler)](Node* sender) {
            if (watch) handler(sender);
        };
        if (auto* item = dynamic_cast<MenuItem*>(&node))
            item->setCallback(std::move(callback));
        else if (auto* button = dynamic_cast<ControlButton*>(&node))
            button->setCallback(std::move(callback));
        return;
    }
    warn(element, "no class here knows the selector {}", selector->text);
}

// Turns the parsed animations into playable ones and lists them for play(). A loader may have made
// something other than a sprite, which gets none.
void Builder::startAnimations(Node& node, const Element& element) {
    auto* sprite = dynamic_cast<Sprite*>(&node);
    if (!sprite) return;
    for (const Animation& a : element.animations) {
        SceneAnimation animation{sprite, a.name, {}, a.delay, a.loop};
        for (const std::string& name : a.frames) {
            SpriteFrame* found = FrameCache::instance().get(name);
            if (found)
                animation.frames.emplace_back(found);
            else
                log::warn("{}:{}: no sprite frame named {}", file(), a.line, name);
        }
        // Missing frames are left out and the others still play; with no frame left there is
        // nothing to start or list.
        if (animation.frames.empty()) continue;
        if (a.autoplay) sprite->runAction(animationAction(animation));
        animations.push_back(std::move(animation));
    }
}

// Builds one element and everything inside it. The order matters: the node joins its parent first,
// then gets its own settings, and its children follow once its size and shifts are known. A
// className that is not empty replaces the element's own.
Ref<Node> Builder::instantiate(const Element& element, Node* parent, Size parentSize, std::string_view className) {
    if (element.kind == Kind::Embed) return embed(element, parent, parentSize);
    // Counts on the outermost root only, as nodes with a parent leave the band alone. It must be
    // set before configureCommon, which may hold the root or its children to an edge.
    if (const Value* band = element.get("band"); band && !parent) {
        bandFoot = band->pair.x;
        bandHeight = band->pair.y;
    }
    Ref<Node> node = create(element, className.empty() ? std::string_view(element.className) : className);
    // The z order, the edge and the search for a selector all go through the parent.
    if (parent) parent->addChild(node);
    configureKind(*node, element);
    configureCommon(*node, element, parentSize, true);
    deliverProperties(*node, element);
    bindSelector(*node, element);
    startAnimations(*node, element);

    // A scroll view's children form its container, placed in the view's space.
    auto* view = dynamic_cast<ScrollView*>(node.get());
    Node* into = view ? view->container() : node.get();
    // Read after the node's settings, because children placed in percent take their share of this
    // size.
    Size space = view ? view->viewSize() : node->contentSize();
    // The results can be dropped: a child is already attached to its parent, and an embed that
    // failed just leaves a gap.
    for (const Element& child : element.children) instantiate(child, into, space);
    if (view && !element.children.empty()) {
        // The container reaches to the furthest right and top edges of its children: boxes ending
        // at (100, 50) and (80, 200) give 100 by 200. Starting from 0, it takes no account of what
        // lies left of or below its origin.
        Size extent;
        for (const auto& child : into->children()) {
            Rect box = child->boundingBox();
            extent = {std::max(extent.width, box.maxX()), std::max(extent.height, box.maxY())};
        }
        into->setContentSize(extent);
    }
    // Added after the children, which puts inner nodes first. The list holds references, so a
    // delegate that removes a node does not destroy one still waiting for its call.
    if (dynamic_cast<SceneNodeDelegate*>(node.get())) loaded.push_back(node);
    return node;
}

// Builds another file's root in place of the element. Null, after a warning, leaves out just this
// branch.
Ref<Node> Builder::embed(const Element& element, Node* parent, Size parentSize) {
    const std::string& file = element.get("file")->text;
    // Looks at the files now open, not at those already finished. So a file may be embedded twice
    // side by side, while a embedding b embedding a stops at the inner a.
    for (const Document* open : files) {
        if (open->file == file) {
            warn(element, "{} embeds itself", file);
            return nullptr;
        }
    }
    // This pointer keeps the document alive during the build even if the cache is cleared
    // meanwhile; the builder's stack holds a raw one.
    auto document = loadDocument(file);
    if (!document) return nullptr;
    Ref<Node> root = build(*document, parent, parentSize, element.className);
    if (!root) return nullptr;
    // The embedding element places the embedded root and may give it a tag, a size and the rest.
    configureCommon(*root, element, parentSize, false);
    return root;
}

// Registers the reader with rich labels during static initialisation, without a call from
// elsewhere. The comma gives the constant a value, since the function returns none.
[[maybe_unused]] const bool kRichTextReadsScenes = (SceneReader::serveRichText(), true);

}  // namespace

// ---- the reader

void SceneReader::addLoader(std::string className, Factory factory) {
    // A second loader for the same class replaces the first. An empty factory counts as no loader
    // when a node is made.
    loaders_[std::move(className)] = std::move(factory);
}

Ref<Node> SceneReader::read(const std::string& file) {
    // The lists describe the latest read, so they are emptied even if this one fails; after that,
    // play() no longer reaches the animations of an earlier scene.
    sheets_.clear();
    animations_.clear();
    auto document = loadDocument(file);
    if (!document) return nullptr;
    const Director& director = Director::instance();
    const float placement = director.layerPlacement();
    // Filled by position, so the values must follow the order of Builder's fields. The shifts are
    // measured from where the layer stands: with a screen offset of 40 and a placement of 20, the
    // top moves by 20 and the bottom by -20.
    Builder builder{loaders_,    sheets_,
                    animations_, {},
                    {},          director.screenOffset().height - placement,
                    -placement,  director.layoutSize().height,
                    {}};
    // The root has no parent yet; its percentages refer to the whole layout.
    Ref<Node> root = builder.build(*document, nullptr, director.layoutSize());
    // Waits until the whole tree stands, so a delegate finds its children and, by the order of the
    // list, has them told before itself.
    for (const Ref<Node>& node : builder.loaded) {
        if (auto* delegate = dynamic_cast<SceneNodeDelegate*>(node.get())) delegate->onSceneLoaded();
    }
    return root;
}

// Starts every animation of that name from the last read, on as many sprites as have one. Sprites
// that are gone are passed over.
void SceneReader::play(std::string_view name) {
    for (const SceneAnimation& animation : animations_) {
        Sprite* sprite = animation.sprite.get();
        if (!sprite || animation.name != name) continue;
        // Ends the one that autoplay or an earlier call started, so that two do not change the
        // sprite's frame at once. Actions with other tags go on.
        sprite->stopActionByTag(kAnimationActionTag);
        sprite->runAction(animationAction(animation));
    }
}

// Makes later reads parse their files again. Trees already built are not touched, as they keep
// nothing of the documents.
void SceneReader::clearCache() { documents().clear(); }

// Lets rich labels show a scene inside their text. Each request gets a reader of its own, without
// loaders, so named classes fall back to the plain ones.
void SceneReader::serveRichText() {
    RichLabel::setSceneFactory([](const std::string& src, const std::string& animation) {
        SceneReader reader;
        Ref<Node> node = reader.read(src);
        // Has to happen here, because the list of animations goes with the reader when this
        // function returns.
        if (node && !animation.empty()) reader.play(animation);
        return node;
    });
}

}  // namespace engine
