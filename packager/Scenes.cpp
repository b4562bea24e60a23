/*
 * Compiles XML scene descriptions into flat .ccbi files. planScenes first reads the library of
 * templates and styles and registers the output path of each scene, so that scenes can embed one
 * another in any order. Then, for each scene, Expander turns the elements into a tree of Nodes
 * with templates, slots and parameters resolved, and Checker validates that tree, fills in
 * defaults and texts and gathers the sheets it needs. Last, writeNode prints the tree. A scene
 * that fails to expand or check is reported and skipped while the others go on.
 */
#include "Scenes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace pack {

namespace {

using tinyxml2::XMLElement;

// Compared with SourceFile::rel in planScenes, which takes this file out of the list so that it is
// not compiled as a scene.
constexpr std::string_view kTemplatesFile = "scenes/templates.xml";
constexpr std::string_view kSceneFolder = "Art/UI/";
// The scene itself is depth 0 and Expander::use refuses at depth 16, so uses nest at most 16 deep.
// readLibrary bounds chains of styles with the same constant.
constexpr int kMaxDepth = 16;  // templates using templates; deeper is a loop

// ---- the attributes each kind may carry ----

enum class Value {
    // Checker::value holds the rule for each entry. One added here without a case there falls
    // through to "is not a valid value".
    Int,
    Number,
    Pair,
    // Like Pair, but either part may end in a percent sign: "50%,20".
    Pos,
    // One number or two: "0.5" or "1,-1".
    Scale,
    Insets,
    // Exactly six hex digits; there is no form with alpha here.
    Colour,
    Byte,
    Bool,
    Align,
    Frame,
    Picture,
    Particle,
    FontFile,
    Scene,
    Selector,
    Direction,
    Edge,
    Text,
    // A reference into the text tables. Checker::value lets it pass and Checker::node replaces it
    // by the text.
    Caption
};

// Looked up before the kind's own table, so a name listed in both takes its type from here.
const std::map<std::string, Value, std::less<>> kCommon = {
    {"kind", Value::Text},    {"class", Value::Text},   {"tag", Value::Int},      {"pos", Value::Pos},
    {"anchor", Value::Pair},  {"size", Value::Pair},    {"scale", Value::Scale},  {"rotation", Value::Number},
    {"visible", Value::Bool}, {"color", Value::Colour}, {"opacity", Value::Byte}, {"z", Value::Int},
    {"edge", Value::Edge},    {"band", Value::Pair},    {"room", Value::Pair},
};

// The keys are the full set of kinds that nodes and style defaults may name. An empty entry means
// that the kind takes the common attributes only; a kind without an entry is an error.
const std::map<std::string, std::map<std::string, Value, std::less<>>, std::less<>> kKinds = {
    {"node", {}},
    {"layer", {}},
    {"colorlayer", {}},
    {"sprite", {{"frame", Value::Frame}, {"file", Value::Picture}, {"flipX", Value::Bool}, {"flipY", Value::Bool}}},
    {"nineslice", {{"frame", Value::Frame}, {"file", Value::Picture}, {"insets", Value::Insets}}},
    {"label",
     {{"string", Value::Text},
      {"text", Value::Caption},
      {"fontSize", Value::Number},
      {"dimensions", Value::Pair},
      {"horizontalAlignment", Value::Align},
      {"verticalAlignment", Value::Align},
      {"font", Value::Text}}},
    {"bmlabel", {{"font", Value::FontFile}, {"string", Value::Text}}},
    {"menu", {{"touchPriority", Value::Int}}},
    {"menuitem",
     {{"normal", Value::Frame},
      {"selected", Value::Frame},
      {"disabled", Value::Frame},
      {"selector", Value::Selector},
      {"enabled", Value::Bool}}},
    {"button",
     {{"title", Value::Text},
      {"text", Value::Caption},
      {"titleSize", Value::Number},
      {"titleColor", Value::Colour},
      {"background", Value::Frame},
      {"backgroundHighlighted", Value::Frame},
      {"backgroundDisabled", Value::Frame},
      {"selector", Value::Selector},
      {"enabled", Value::Bool},
      {"touchPriority", Value::Int}}},
    {"scrollview",
     {{"viewSize", Value::Pair},
      {"direction", Value::Direction},
      {"clip", Value::Bool},
      {"touchPriority", Value::Int}}},
    {"particles", {{"file", Value::Particle}}},
    {"embed", {{"file", Value::Scene}}},
};

// ---- the expanded tree ----

struct Attributes {
    // A list and not a map, because writeNode prints attributes in the order in which they were
    // first set.
    std::vector<std::pair<std::string, std::string>> list;

    // Replaces a value in place, so an overridden attribute keeps its position. Precedence
    // throughout the expansion rests on this: whoever calls set last wins.
    void set(const std::string& key, const std::string& value) {
        for (auto& [k, v] : list)
            if (k == key) {
                v = value;
                return;
            }
        list.emplace_back(key, value);
    }
    // The pointer leads into `list`, so it must not be used after an erase or after a set that
    // adds a key.
    const std::string* find(std::string_view key) const {
        for (const auto& [k, v] : list)
            if (k == key) return &v;
        return nullptr;
    }
    void erase(std::string_view key) {
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& kv) { return kv.first == key; }),
                   list.end());
    }
};

// An element after expansion. Only these three element names reach this tree; use and slot
// elements are dissolved on the way.
struct Node {
    std::string element;  // node, prop or anim
    Attributes attributes;
    std::vector<Node> children;
    Place place;      // where a diagnostic about it is shown: a line of the scene file
    std::string via;  // the templates it came through, for the diagnostic
};

// Each attribute of a template element other than its name is a parameter with a default, so a use
// may leave out any of them.
struct Template {
    // Points into the parsed document, which must outlive the library; planScenes keeps both as
    // locals.
    const XMLElement* body = nullptr;
    std::map<std::string, std::string> params;  // name -> default
    Place place;
};

struct Library {
    std::string file;
    std::map<std::string, Template, std::less<>> templates;
    // These values are merged as they stand, without a pass through Expander::substitute, so
    // parameters and arithmetic have no effect in a style.
    std::map<std::string, Attributes, std::less<>> styles;        // by name, already including their bases
    std::map<std::string, Attributes, std::less<>> kindDefaults;  // by kind
};

// ---- arithmetic in values: "{$width / 2 - 8}" ----

class Expression {
public:
    // Keeps a view of the text, which must stay alive and unchanged until evaluate returns.
    explicit Expression(std::string_view text) : text_(text) {}

    // Sum calls product and product calls factor, which makes * and / bind tighter: "2 + 3 * 4" is
    // 14. The whole text has to be used up, so "2 3" fails with at_ left on the 3. `out` is
    // meaningful only when the result is true.
    bool evaluate(double& out) {
        out = sum();
        skipBlanks();
        return ok_ && at_ == text_.size();
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }
    // Works from left to right, so "10 - 4 - 3" is 3 and not 9.
    double sum() {
        double value = product();
        while (true) {
            skipBlanks();
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
                const char op = text_[at_++];
                const double rhs = product();
                value = op == '+' ? value + rhs : value - rhs;
            } else {
                return value;
            }
        }
    }
    double product() {
        double value = factor();
        while (true) {
            skipBlanks();
            if (at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '/')) {
                const char op = text_[at_++];
                const double rhs = factor();
                // Division by zero fails the whole expression through ok_. The 0 taken on the next
                // line only lets the parse run on to its end.
                if (op == '/' && rhs == 0) ok_ = false;
                value = op == '*' ? value * rhs : rhs != 0 ? value / rhs : 0;
            } else {
                return value;
            }
        }
    }
    double factor() {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == '-') {
            ++at_;
            // The sign belongs to a single factor, so "3 - -2" is 5 and "-2 * 3" is -6.
            return -factor();
        }
        if (at_ < text_.size() && text_[at_] == '(') {
            ++at_;
            const double value = sum();
            skipBlanks();
            if (at_ < text_.size() && text_[at_] == ')')
                ++at_;
            else
                ok_ = false;
            // Returned even when the bracket was not closed; ok_ carries the failure, so the
            // callers up the chain need no test of their own.
            return value;
        }
        // Gathers digits and dots without judging them; parseNumber decides whether the run is a
        // number. Parameter names never get this far, as substitute has already put in their
        // values.
        const std::size_t start = at_;
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) ++at_;
        double value = 0;
        if (!parseNumber(text_.substr(start, at_ - start), value)) ok_ = false;
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    // Goes from true to false and never back, so one Expression serves one evaluation.
    bool ok_ = true;
};

// Whole results are printed without a decimal point or exponent, so that they pass as integers
// too: 100 / 2 gives "50", and 1000000 does not become "1e+06". Others keep six significant
// digits: 7 / 2 gives "3.5".
std::string formatNumber(double value) {
    if (std::fabs(value - std::round(value)) < 1e-9)
        return fmt::format("{}", static_cast<long long>(std::round(value)));
    return fmt::format("{:g}", value);
}

// ---- expansion ----

class Expander {
public:
    Expander(const Library& library, Diagnostics& diag) : library_(library), diag_(diag) {}

    // Says how an element is to be read: at scene level params and slot are null and origin is
    // empty, while inside a template use() fills them all in.
    struct Context {
        // Null at scene level, where any $name is therefore an error.
        const std::map<std::string, std::string>* params = nullptr;
        std::string file;  // the file whose elements are being read
        Place origin;      // where in the scene file the current template was used; empty at scene level
        std::string via;
        int depth = 0;
        std::vector<Node>* slot = nullptr;  // the use's children, for a <slot/> in the template
    };

    // Success means that exactly one node was appended to `out`; use() relies on this when it
    // takes the front of its expansion.
    bool element(const XMLElement* element, const Context& context, std::vector<Node>& out);

private:
    // Inside a template, errors are placed at the line of the scene that used it; the position
    // within the template goes into viaOf instead.
    Place placeOf(const XMLElement* element, const Context& context) const {
        return context.origin.file.empty() ? Place{context.file, element->GetLineNum()} : context.origin;
    }
    // Empty at scene level, where the place already says everything. Otherwise it extends the
    // trail by file and line, as in: in template "card" (file:12).
    std::string viaOf(const XMLElement* element, const Context& context) const {
        return context.origin.file.empty() ? std::string()
                                           : context.via + fmt::format(" ({}:{})", context.file, element->GetLineNum());
    }
    bool substitute(const std::string& value, const Context& context, const Place& place, std::string& out);
    bool attributesOf(const XMLElement* element, const Context& context, const Place& place, Attributes& out,
                      std::string* styles);
    bool applyStyles(const std::string& names, const Place& place, Attributes& into);
    bool use(const XMLElement* element, const Context& context, std::vector<Node>& out);
    bool children(const XMLElement* element, const Context& context, Node& node);

    const Library& library_;
    Diagnostics& diag_;
};

// Works in two passes, parameters first and arithmetic second: with width = 100, "{$width / 2 -
// 8}" becomes "{100 / 2 - 8}" and then "42". Parameters go in as plain text without brackets, so
// width = "10 + 2" makes "{$width * 2}" 14. Inserted text is not searched for further $ names, but
// braces in it are evaluated.
bool Expander::substitute(const std::string& value, const Context& context, const Place& place, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < value.size();) {
        if (value[i] != '$') {
            out += value[i++];
            continue;
        }
        // "$name", or "${name}" where letters follow: "ui_btn_${look}_down".
        const bool braced = i + 1 < value.size() && value[i + 1] == '{';
        // Takes the longest run of letters, digits and underscores. "$look_down" thus asks for a
        // parameter look_down, which is why the braced form exists.
        std::size_t end = i + (braced ? 2 : 1);
        while (end < value.size() && (std::isalnum(static_cast<unsigned char>(value[end])) || value[end] == '_')) ++end;
        const std::string name = value.substr(i + (braced ? 2 : 1), end - i - (braced ? 2 : 1));
        if (braced) {
            if (end >= value.size() || value[end] != '}') {
                diag_.error(place, "\"${{\" is closed by \"}}\"{}", context.via);
                return false;
            }
            ++end;
        }
        const std::string* param = nullptr;
        if (context.params)
            if (auto found = context.params->find(name); found != context.params->end()) param = &found->second;
        // There is no escape for a literal dollar sign: one without a known parameter after it
        // ends here.
        if (!param) {
            diag_.error(place, "${} is no parameter here{}", name, context.via);
            return false;
        }
        out += *param;
        i = end;
    }
    // Arithmetic between braces, evaluated once the parameters are in.
    std::string evaluated;
    for (std::size_t i = 0; i < out.size();) {
        if (out[i] != '{') {
            evaluated += out[i++];
            continue;
        }
        // The first closing brace ends the expression, so braces do not nest; grouping inside is
        // done with round brackets.
        const auto close = out.find('}', i);
        double number = 0;
        if (close == std::string::npos ||
            !Expression(std::string_view(out).substr(i + 1, close - i - 1)).evaluate(number)) {
            diag_.error(place, "\"{}\" is not arithmetic of numbers, + - * / and brackets{}", out.substr(i),
                        context.via);
            return false;
        }
        evaluated += formatNumber(number);
        i = close + 1;
    }
    out = std::move(evaluated);
    return true;
}

// Styles apply in the order named, a later one overriding an earlier one and anything already in
// `into`. Callers that want their own attributes to win must set them afterwards. Doubled blanks
// yield empty names, which are skipped.
bool Expander::applyStyles(const std::string& names, const Place& place, Attributes& into) {
    for (const std::string& name : splitList(names, ' ')) {
        if (name.empty()) continue;
        auto style = library_.styles.find(name);
        if (style == library_.styles.end()) {
            diag_.error(place, "no style \"{}\" in {}", name, library_.file);
            return false;
        }
        for (const auto& [key, value] : style->second.list) into.set(key, value);
    }
    return true;
}

// The element's attributes with parameters substituted; "style" is applied first, the others override it.
bool Expander::attributesOf(const XMLElement* element, const Context& context, const Place& place, Attributes& out,
                            std::string* styles) {
    bool ok = true;
    std::string styleNames;
    // Held apart until the loop ends, because "style" may stand anywhere among the attributes and
    // yet has to be applied before them.
    Attributes own;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        std::string value;
        if (!substitute(a->Value(), context, place, value)) {
            ok = false;
            // Carries on after a failure, so that one run reports each bad attribute of the
            // element.
            continue;
        }
        if (std::string_view(a->Name()) == "style")
            styleNames = value;
        else
            own.set(a->Name(), value);
    }
    if (styles)
        *styles = styleNames;
    else if (!applyStyles(styleNames, place, out))
        ok = false;
    for (const auto& [key, value] : own.list) out.set(key, value);
    return ok;
}

// Adds the children in document order, which is also their order in the output. A slot is replaced
// by the nodes of the use, prop and anim become leaves whose own child elements are not read, and
// the rest goes through element().
bool Expander::children(const XMLElement* element, const Context& context, Node& node) {
    bool ok = true;
    for (const XMLElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Name();
        if (name == "slot") {
            if (!context.slot) {
                diag_.error(placeOf(child, context), "<slot/> belongs in a template");
                ok = false;
                continue;
            }
            for (Node& moved : *context.slot) node.children.push_back(std::move(moved));
            // Emptied so that a second slot in the same template adds nothing and use() finds no
            // leftovers to append.
            context.slot->clear();
            continue;
        }
        if (name == "prop" || name == "anim") {
            Node leaf{std::string(name), {}, {}, placeOf(child, context), viaOf(child, context)};
            // The call stands to the left of && so that it still runs, and reports its errors,
            // after an earlier failure.
            ok = attributesOf(child, context, leaf.place, leaf.attributes, nullptr) && ok;
            node.children.push_back(std::move(leaf));
            continue;
        }
        ok = this->element(child, context, node.children) && ok;
    }
    return ok;
}

bool Expander::element(const XMLElement* element, const Context& context, std::vector<Node>& out) {
    const std::string_view name = element->Name();
    const Place place = placeOf(element, context);
    if (name == "use") return use(element, context, out);
    if (name != "node") {
        diag_.error(place, "unknown element <{}> (node, use, prop, anim{})", name, context.slot ? ", slot" : "");
        return false;
    }
    Node node{"node", {}, {}, place, viaOf(element, context)};
    bool ok = attributesOf(element, context, place, node.attributes, nullptr);
    ok = children(element, context, node) && ok;
    // Appended even when something inside failed; the result tells the caller not to use the tree.
    out.push_back(std::move(node));
    return ok;
}

// Expands one use of a template: collects parameters and overrides, reads the use's children,
// expands the template's body in a context of its own and then lays the use's style and overrides
// over the resulting root. Nothing is appended to `out` unless all of this succeeds.
bool Expander::use(const XMLElement* element, const Context& context, std::vector<Node>& out) {
    const Place place = placeOf(element, context);
    const char* templateName = element->Attribute("template");
    auto found = templateName ? library_.templates.find(templateName) : library_.templates.end();
    if (found == library_.templates.end()) {
        diag_.error(place, "no template \"{}\" in {}{}", templateName ? templateName : "", library_.file, context.via);
        return false;
    }
    // A template that uses itself, directly or through others, would recurse without end; the
    // depth grows by one with each use and stops it here.
    if (context.depth >= kMaxDepth) {
        diag_.error(place, "templates use each other in a loop{}", context.via);
        return false;
    }
    const Template& used = found->second;

    // The use's attributes: parameters of the template, or overrides of its root node.
    std::map<std::string, std::string> params = used.params;
    // Attributes that are no parameter of the template. A use with pos="10,20" moves the root node
    // unless the template declares a parameter pos.
    Attributes overrides;
    std::string styles;
    bool ok = true;
    for (const tinyxml2::XMLAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
        const std::string key = a->Name();
        if (key == "template") continue;
        std::string value;
        if (!substitute(a->Value(), context, place, value)) {
            ok = false;
            continue;
        }
        // Tested before the parameters, so on a use "style" means style names even where a
        // template has a parameter called style.
        if (key == "style")
            styles = value;
        else if (params.count(key))
            params[key] = value;
        else
            overrides.set(key, value);
    }
    // The use's own children are read here, in the use's context, and placed at the template's slot.
    Node holder;
    // Read with the outer context, so $names in these children are those of the surrounding
    // template, and a slot among them is filled from the surrounding use. That is how one template
    // passes its content on to another.
    ok = children(element, context, holder) && ok;
    if (!ok) return false;

    Context inner;
    // This and the slot below point at locals of this call, which outlive the expansion of the
    // body.
    inner.params = &params;
    inner.file = library_.file;
    // For a use inside a template `place` is already the origin, so however deep the nesting,
    // errors keep pointing at the line in the scene.
    inner.origin = place;
    inner.via = context.via + fmt::format(" in template \"{}\"", found->first);
    inner.depth = context.depth + 1;
    inner.slot = &holder.children;
    std::vector<Node> expanded;
    if (!this->element(used.body, inner, expanded)) return false;
    // A successful element() has appended exactly one node, so there is a front to take.
    Node& root = expanded.front();
    Attributes restyled;
    if (!applyStyles(styles, place, restyled)) return false;
    // Lowest to highest, the root's attributes come from the template's own node, the style of the
    // use, and the overrides of the use.
    for (const auto& [key, value] : restyled.list) root.attributes.set(key, value);
    for (const auto& [key, value] : overrides.list) root.attributes.set(key, value);
    for (Node& rest : holder.children) root.children.push_back(std::move(rest));  // no slot: append
    out.push_back(std::move(root));
    return true;
}

// ---- checking the expanded tree ----

class Checker {
public:
    // Made anew for each scene, because `sheets` gathers over the whole tree.
    Checker(const Library& library, const Catalogue& catalogue, const std::set<std::string>& scenes, Diagnostics& diag)
        : library_(library), catalogue_(catalogue), scenes_(scenes), diag_(diag) {}

    // Alters the tree as well as checking it: adds the defaults of the kind and replaces text
    // references. It has to run before writeNode.
    bool node(Node& node, const std::string& parentKind);
    std::vector<std::string> sheets;  // of the frames used, in the order of first use

private:
    bool value(const Node& node, const std::string& key, Value type, std::string& value);
    bool frame(const Node& node, const std::string& name);
    template <class... Args>
    void fail(const Node& node, fmt::format_string<Args...> format, Args&&... args) {
        // The message is formatted first and passed on as an argument, so braces in a name or
        // value are not taken for placeholders.
        diag_.error(node.place, "{}{}", fmt::format(format, std::forward<Args>(args)...), node.via);
    }

    const Library& library_;
    const Catalogue& catalogue_;
    const std::set<std::string>& scenes_;
    Diagnostics& diag_;
};

// Needs exactly `count` parts, each a number. With `percent`, one trailing sign per part is
// dropped before parsing, so "50%,20" passes as two numbers.
bool numbers(std::string_view text, std::size_t count, bool percent = false) {
    const std::vector<std::string> parts = splitList(text, ',');
    if (parts.size() != count) return false;
    for (std::string part : parts) {
        if (percent && part.ends_with('%')) part.pop_back();
        double value = 0;
        if (!parseNumber(part, value)) return false;
    }
    return true;
}

// Besides checking the name, notes the sheet that holds the frame, which is how a scene comes to
// list the sheets it needs.
bool Checker::frame(const Node& node, const std::string& name) {
    auto found = catalogue_.frames.find(name);
    if (found == catalogue_.frames.end()) {
        fail(node, "no frame \"{}\" in any sheet", name);
        return false;
    }
    // A linear search in a vector keeps the order of first use, which a set would lose.
    if (std::find(sheets.begin(), sheets.end(), found->second.sheet) == sheets.end())
        sheets.push_back(found->second.sheet);
    return true;
}

// Reports its own failures. Cases that break share the message at the end, while those that look
// something up in the package return with a message of their own.
bool Checker::value(const Node& node, const std::string& key, Value type, std::string& text) {
    long long integer = 0;
    double number = 0;
    switch (type) {
        case Value::Int:
            // Parsed as 64 bits and then held to 32, so 2147483647 passes and 2147483648 is
            // refused.
            if (parseInteger(text, integer) && integer >= INT32_MIN && integer <= INT32_MAX) return true;
            break;
        case Value::Number:
            if (parseNumber(text, number)) return true;
            break;
        case Value::Pair:
            if (numbers(text, 2)) return true;
            break;
        case Value::Pos:
            if (numbers(text, 2, true)) return true;
            break;
        case Value::Scale:
            if (numbers(text, 1) || numbers(text, 2)) return true;
            break;
        case Value::Insets:
            if (numbers(text, 4)) return true;
            break;
        case Value::Colour:
            if (text.size() == 6 && std::all_of(text.begin(), text.end(),
                                                [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
                return true;
            break;
        case Value::Byte:
            if (parseInteger(text, integer) && integer >= 0 && integer <= 255) return true;
            break;
        case Value::Bool:
            if (text == "0" || text == "1") return true;
            break;
        case Value::Align:
            if (text == "0" || text == "1" || text == "2") return true;
            break;
        case Value::Direction:
            if (text == "horizontal" || text == "vertical" || text == "both") return true;
            break;
        case Value::Edge:
            if (text == "none" || text == "top" || text == "bottom" || text == "both" || text == "between" ||
                text == "shrink")
                return true;
            break;
        case Value::Selector:
            if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                }))
                return true;
            break;
        case Value::Frame:
            return frame(node, text);
        case Value::Picture:
            // Files are looked up in the catalogue, so the package's pictures have to be
            // registered before scenes are planned; the same goes for the emitters and fonts
            // below.
            if (catalogue_.files.count(text) && (text.ends_with(".png") || text.ends_with(".jpg"))) return true;
            fail(node, "{}=\"{}\" names no picture of the package", key, text);
            return false;
        case Value::Particle:
            if (catalogue_.files.count(text) && text.ends_with(".particle")) return true;
            fail(node, "{}=\"{}\" names no particle emitter of the package", key, text);
            return false;
        case Value::FontFile:
            if (catalogue_.files.count(text) && text.ends_with(".fnt")) return true;
            fail(node, "{}=\"{}\" names no bitmap font of the package", key, text);
            return false;
        case Value::Scene:
            // The set was filled from all scene files before the first was checked, so the
            // embedded scene may come later in the list.
            if (scenes_.count(text)) return true;
            fail(node, "{}=\"{}\" names no scene of the package", key, text);
            return false;
        case Value::Text:
            return true;
        case Value::Caption:
            return true;  // resolved by the caller
    }
    fail(node, "{}=\"{}\" is not a valid value", key, text);
    return false;
}

// "100402" is text 100402 of the table "string"; "uitext:1183" is one of "uitext".
const std::string* caption(const Catalogue& catalogue, const std::string& reference) {
    std::string table = "string";
    std::string id = reference;
    // Only the first colon separates; whatever follows it must parse as an integer or the result
    // is null, which node() reports as a missing text.
    if (const auto colon = reference.find(':'); colon != std::string::npos) {
        table = reference.substr(0, colon);
        id = reference.substr(colon + 1);
    }
    long long number = 0;
    return parseInteger(id, number) ? catalogue.text(table, number) : nullptr;
}

// Checks one element and everything below it, and continues past most errors so that a run shows
// as many as it can. `parentKind` matters only to anim, which is allowed in a sprite alone; the
// root is given an empty one.
bool Checker::node(Node& node, const std::string& parentKind) {
    bool ok = true;
    if (node.element == "prop") {
        const std::string* name = node.attributes.find("name");
        const std::string* type = node.attributes.find("type");
        const std::string* text = node.attributes.find("value");
        // Keys are unique in the list, so all three present and a size of three rule out any
        // further attribute.
        if (!name || !type || !text || node.attributes.list.size() != 3) {
            fail(node, "<prop> has exactly name=, type= and value=");
            return false;
        }
        long long integer = 0;
        double number = 0;
        if ((*type == "int" && !parseInteger(*text, integer)) || (*type == "float" && !parseNumber(*text, number)) ||
            (*type == "check" && *text != "0" && *text != "1") ||
            (*type != "int" && *type != "float" && *type != "check" && *type != "string")) {
            fail(node, "<prop> {}: type is int, float, string or check, with a value of that type", *name);
            return false;
        }
        return true;
    }
    if (node.element == "anim") {
        if (parentKind != "sprite") {
            fail(node, "<anim> belongs inside a sprite");
            ok = false;
        }
        for (const auto& [key, text] : node.attributes.list) {
            if (key == "frames") {
                // Goes through frame(), so the sheets of animation frames are listed with the
                // scene as well.
                for (const std::string& name : splitList(text, ',')) ok = frame(node, name) && ok;
            } else if (key == "autoplay" || key == "loop") {
                if (text != "0" && text != "1") fail(node, "{} is 0 or 1", key), ok = false;
            } else if (key == "delay") {
                double number = 0;
                if (!parseNumber(text, number)) fail(node, "delay is a number of seconds"), ok = false;
            } else if (key != "name") {
                fail(node, "<anim> takes no attribute {}", key);
                ok = false;
            }
        }
        return ok;
    }

    // A node without kind= is a plain "node".
    const std::string kind = node.attributes.find("kind") ? *node.attributes.find("kind") : "node";
    const auto own = kKinds.find(kind);
    if (own == kKinds.end()) {
        fail(node, "unknown kind \"{}\"", kind);
        return false;
    }
    // Only fills what is still absent, so a default of the kind is weaker than a style, a template
    // or the element itself. It runs before the loop below so that the defaults are checked too.
    if (auto defaults = library_.kindDefaults.find(kind); defaults != library_.kindDefaults.end())
        for (const auto& [key, text] : defaults->second.list)
            if (!node.attributes.find(key)) node.attributes.set(key, text);
    for (auto& [key, text] : node.attributes.list) {
        Value type;
        if (auto common = kCommon.find(key); common != kCommon.end())
            type = common->second;
        else if (auto specific = own->second.find(key); specific != own->second.end())
            type = specific->second;
        else {
            fail(node, "a {} takes no attribute {}", kind, key);
            ok = false;
            continue;
        }
        ok = value(node, key, type, text) && ok;
    }
    // Swaps the reference for the text it stands for: a button gets a title, a label a string, and
    // "text" itself is not written. Where both are given, the referenced text replaces the literal
    // one.
    if (const std::string* reference = node.attributes.find("text")) {
        const std::string target = kind == "button" ? "title" : "string";
        // An empty reference is no error and leaves any literal title or string in place, so a
        // template can pass on an empty parameter.
        if (reference->empty()) {
            node.attributes.erase("text");
        } else if (const std::string* text = caption(catalogue_, *reference)) {
            const std::string resolved = *text;
            // `reference` points into this list and must not be read after the erase.
            node.attributes.erase("text");
            node.attributes.set(target, resolved);
        } else {
            fail(node, "no text {} (write an id of the table string, or uitext:<id>)", *reference);
            ok = false;
        }
    }
    // Children follow their parent, so the sheets are noted in the order in which the nodes will
    // be written.
    for (Node& child : node.children) ok = this->node(child, kind) && ok;
    return ok;
}

// ---- reading ----

bool loadDocument(const std::string& text, const std::string& file, tinyxml2::XMLDocument& document,
                  Diagnostics& diag) {
    if (document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS) return true;
    diag.error({file, document.ErrorLineNum()}, "{}", document.ErrorStr());
    return false;
}

// Fills the library in two passes, styles and then templates. Faulty entries are reported and left
// out or kept in part while reading goes on, so the scenes can still be checked against the rest.
void readLibrary(const std::string& file, const XMLElement* root, Library& library, Diagnostics& diag) {
    library.file = file;
    // Styles first, bases before the styles that name them.
    std::map<std::string, const XMLElement*> named;
    for (const XMLElement* e = root->FirstChildElement("style"); e; e = e->NextSiblingElement("style")) {
        const char* name = e->Attribute("name");
        const char* kind = e->Attribute("kind");
        const Place place{file, e->GetLineNum()};
        // True when both are given or neither is; exactly one is wanted.
        if ((name != nullptr) == (kind != nullptr)) {
            diag.error(place, "a style has name= (a class to use) or kind= (the default of a kind), not both");
            continue;
        }
        if (kind) {
            if (!kKinds.count(kind)) diag.error(place, "unknown kind \"{}\"", kind);
            // Several style elements for one kind merge into a single set of defaults, the later
            // ones winning.
            Attributes& defaults = library.kindDefaults[kind];
            for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                if (std::string_view(a->Name()) != "kind") defaults.set(a->Name(), a->Value());
            continue;
        }
        // The map keeps the first style of a name; a duplicate is reported and ignored.
        if (!named.emplace(name, e).second) diag.error(place, "duplicate style name \"{}\"", name);
    }
    // Flattens a style depth first: its bases are resolved and merged in the order named, then its
    // own attributes go on top. Finished styles are returned at once from the library, and the
    // depth limit breaks a loop such as "a" building on "b" and "b" on "a".
    std::function<bool(const std::string&, int)> resolve = [&](const std::string& name, int depth) -> bool {
        if (library.styles.count(name)) return true;
        auto found = named.find(name);
        if (found == named.end() || depth > kMaxDepth) return false;
        Attributes attributes;
        if (const char* base = found->second->Attribute("style")) {
            for (const std::string& part : splitList(base, ' ')) {
                if (part.empty()) continue;
                if (!resolve(part, depth + 1)) {
                    diag.error({file, found->second->GetLineNum()}, "the style \"{}\" builds on no style \"{}\"", name,
                               part);
                    return false;
                }
                for (const auto& [key, value] : library.styles[part].list) attributes.set(key, value);
            }
        }
        for (const tinyxml2::XMLAttribute* a = found->second->FirstAttribute(); a; a = a->Next()) {
            const std::string_view key = a->Name();
            if (key != "name" && key != "style") attributes.set(a->Name(), a->Value());
        }
        // Stored only when complete, so a style whose base fails is absent and later uses of it
        // are reported as well.
        library.styles[name] = std::move(attributes);
        return true;
    };
    for (const auto& [name, element] : named) resolve(name, 0);

    for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        const std::string_view kind = e->Name();
        const Place place{file, e->GetLineNum()};
        if (kind == "style") continue;
        if (kind != "template") {
            diag.error(place, "unknown element <{}> (style, template)", kind);
            continue;
        }
        const char* name = e->Attribute("name");
        const XMLElement* body = e->FirstChildElement();
        // One root is required because a use stands for exactly one node, to which its overrides
        // are applied.
        if (!name || !body || body->NextSiblingElement()) {
            diag.error(place, "a template has a name= and exactly one node or use inside");
            continue;
        }
        // The body is only remembered here. Its elements are read when a scene uses the template,
        // so a mistake inside shows up only then.
        Template made{body, {}, place};
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
            if (std::string_view(a->Name()) != "name") made.params[a->Name()] = a->Value();
        if (!library.templates.emplace(name, std::move(made)).second)
            diag.error(place, "duplicate template name \"{}\"", name);
    }
}

// Attributes have to come before the children, as the printer accepts them only while the start
// tag is still open.
void writeNode(tinyxml2::XMLPrinter& printer, const Node& node) {
    printer.OpenElement(node.element.c_str());
    // kind, class and tag lead, so that a reader sees first what a node is.
    for (const char* lead : {"kind", "class", "tag"})
        if (const std::string* text = node.attributes.find(lead)) printer.PushAttribute(lead, text->c_str());
    for (const auto& [key, text] : node.attributes.list)
        if (key != "kind" && key != "class" && key != "tag") printer.PushAttribute(key.c_str(), text.c_str());
    for (const Node& child : node.children) writeNode(printer, child);
    printer.CloseElement();
}

}  // namespace

// Art/UI/<Name>.ccbi, or <folder>/<Name>.ccbi for a scene whose root says folder="Art/<folder>" (the emoticons live
// in the face folder, where the chat looks for them).
static std::string scenePath(const SourceFile& file, Diagnostics& diag) {
    // Stays in force when the document does not parse or the folder is refused. A parse error
    // passes silently here because planScenes parses the text again and reports it.
    std::string folder(kSceneFolder);
    tinyxml2::XMLDocument document;
    if (document.Parse(file.text.data(), file.text.size()) == tinyxml2::XML_SUCCESS && document.RootElement()) {
        if (const char* named = document.RootElement()->Attribute("folder")) {
            const std::string_view value(named);
            // "Art/face" is accepted and gets its slash added below; "Art/", "UI/face" and
            // anything with ".." are refused.
            if (!value.starts_with("Art/") || value.find("..") != std::string_view::npos || value.ends_with("/"))
                diag.error({file.display, document.RootElement()->GetLineNum()}, "folder=\"{}\" is not Art/<folder>",
                           value);
            else
                folder = std::string(value) + "/";
        }
    }
    // Only the file's stem counts: scenes/shop/Buy.xml becomes Art/UI/Buy.ccbi, so sources of the
    // same name in different subfolders lead to the same path.
    return folder + fs::path(file.rel).stem().string() + ".ccbi";
}

// Needs a catalogue that already holds the files, frames and texts that scenes refer to. The
// scenes are compiled to bytes right here; the package receives closures that merely hand them
// over.
void planScenes(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag) {
    std::vector<SourceFile> files = readSources(assets, "scenes", ".xml", diag);
    Library library;
    // Lives as long as the library, whose templates point into it.
    tinyxml2::XMLDocument templates;
    const auto isLibrary = [](const SourceFile& file) { return file.rel == kTemplatesFile; };
    if (auto found = std::find_if(files.begin(), files.end(), isLibrary); found != files.end()) {
        // If this fails, the library stays empty and the scenes are still read, with each use
        // reported as naming no template.
        if (loadDocument(found->text, found->display, templates, diag))
            readLibrary(found->display, templates.RootElement(), library, diag);
        files.erase(found);
    }

    // Names first: a scene may embed another.
    std::set<std::string> scenes;
    std::map<std::string, std::string> paths;  // by source
    for (const SourceFile& file : files) {
        const std::string path = scenePath(file, diag);
        paths[file.display] = path;
        if (catalogue.addFile(path, {file.display, 0}, diag)) scenes.insert(path);
    }

    for (const SourceFile& file : files) {
        tinyxml2::XMLDocument document;
        if (!loadDocument(file.text, file.display, document, diag)) continue;
        const XMLElement* root = document.RootElement();
        if (!root || std::string_view(root->Name()) != "scene") {
            diag.error({file.display, root ? root->GetLineNum() : 1}, "a scene file holds one <scene>");
            continue;
        }
        Expander expander(library, diag);
        // Left at its defaults apart from the file, which marks scene level: no parameters, no
        // slot and no origin.
        Expander::Context context;
        context.file = file.display;
        std::vector<std::string> explicitSheets;
        std::vector<Node> nodes;
        bool ok = true;
        for (const XMLElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
            // Sheets named by hand are for frames that no attribute in the scene mentions; those
            // that are mentioned get added by Checker.
            if (std::string_view(e->Name()) == "sheet") {
                const char* sheet = e->Attribute("file");
                if (!sheet || !catalogue.files.count(sheet) || !std::string_view(sheet).ends_with(".plist")) {
                    diag.error({file.display, e->GetLineNum()}, "file=\"{}\" names no sheet of the package",
                               sheet ? sheet : "");
                    ok = false;
                } else {
                    explicitSheets.emplace_back(sheet);
                }
                continue;
            }
            ok = expander.element(e, context, nodes) && ok;
        }
        // Counted only when the expansion succeeded, since a failed one may have appended too few
        // nodes and would be reported twice.
        if (ok && nodes.size() != 1) {
            diag.error({file.display, root->GetLineNum()}, "a scene has exactly one root node");
            ok = false;
        }
        if (!ok) continue;
        Checker checker(library, catalogue, scenes, diag);
        if (!checker.node(nodes.front(), "")) continue;

        tinyxml2::XMLPrinter printer;
        printer.OpenElement("scene");
        // Sheets named by hand come first, followed by those found by Checker that are not yet in
        // the list.
        std::vector<std::string> sheets = explicitSheets;
        for (const std::string& sheet : checker.sheets)
            if (std::find(sheets.begin(), sheets.end(), sheet) == sheets.end()) sheets.push_back(sheet);
        for (const std::string& sheet : sheets) {
            printer.OpenElement("sheet");
            printer.PushAttribute("file", sheet.c_str());
            printer.CloseElement();
        }
        writeNode(printer, nodes.front());
        printer.CloseElement();
        // Templates, styles and texts are already merged in, so a change to any of them that
        // touches this scene also changes the hash taken below.
        std::string bytes = printer.CStr();
        const std::string path = paths[file.display];
        package.add({"scenes", {file.display, 0}, {path}, Hasher().add(bytes).value(), [path, bytes](Diagnostics&) {
                         return std::vector<Output>{{path, bytes}};
                     }});
    }
}

}  // namespace pack
