#pragma once
// The helpers that every screen shares: rich-text font runs, formatting, the game's vocabulary, frames and
// animations, labels and text fields in the place of a scene file's placeholders, touch tests, button set-up and
// the equipment scores.
//
//   label->setMarkup(UiTools::getHLStr(HtmlLabel::convertLessSign(playerName), 16, "e8c170") + "<br/>");
//   std::string line = FormatStr(StringMgr::getInstance().getString(kTextLevel), level, name);
#include "ui/HtmlLabel.h"
#include "ui/UiMger.h"

#include "engine/action/Action.h"
#include "engine/scene/Sprite.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct comBuildInfo;

namespace engine {
class BarTimer;
class ControlButton;
class MenuItemImage;
class RichLabel;
}  // namespace engine

// ---- formatting

namespace format_detail {
// One argument of FormatStr, as its own type.
struct Arg {
    enum class Kind : uint8_t { Signed, Unsigned, Real, Text, Pointer };
    Kind kind = Kind::Signed;
    uint8_t bytes = 8;  // of an integer: "%u" and "%x" of a negative one wrap at its own width
    long long integer = 0;
    unsigned long long natural = 0;
    double real = 0;
    std::string_view text;
    const void* pointer = nullptr;
};

template <class>
inline constexpr bool kUnsupported = false;

template <class T>
Arg makeArg(const T& value) {
    using D = std::decay_t<T>;
    Arg arg;
    if constexpr (std::is_enum_v<D>) {
        return makeArg(static_cast<std::underlying_type_t<D>>(value));
    } else if constexpr (std::is_same_v<D, bool>) {
        arg.integer = value ? 1 : 0;
    } else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) {
        arg.integer = value;  // NOLINT(bugprone-signed-char-misuse): a signed char argument is a number
        arg.bytes = sizeof(D);
    } else if constexpr (std::is_integral_v<D>) {
        arg.kind = Arg::Kind::Unsigned;
        arg.natural = value;
        arg.bytes = sizeof(D);
    } else if constexpr (std::is_floating_point_v<D>) {
        arg.kind = Arg::Kind::Real;
        arg.real = static_cast<double>(value);
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        arg.kind = Arg::Kind::Text;
        const char* text = value;
        if (text) arg.text = text;  // a null text writes nothing
    } else if constexpr (std::is_convertible_v<const D&, std::string_view>) {
        arg.kind = Arg::Kind::Text;
        arg.text = value;
    } else if constexpr (std::is_pointer_v<D>) {
        arg.kind = Arg::Kind::Pointer;
        arg.pointer = value;
    } else {
        static_assert(kUnsupported<D>, "FormatStr takes numbers, texts and pointers");
    }
    return arg;
}

std::string format(std::string_view format, const Arg* args, std::size_t count);
}  // namespace format_detail

// The longest result of FormatStr, in bytes.
inline constexpr std::size_t kFormatLimit = 102399;

// printf-style formatting of a text that may come from the database or the resource pack. Each conversion takes the
// next argument as the type it really is ("%d" of a text writes the text, "%s" of a number its digits), "%n" writes
// nothing, and a conversion left without an argument is written as it stands. At most kFormatLimit bytes.
template <class... Args>
std::string FormatStr(std::string_view format, const Args&... args) {
    const format_detail::Arg list[] = {format_detail::makeArg(args)..., format_detail::Arg{}};
    return format_detail::format(format, list, sizeof...(Args));
}
template <class... Args>
std::string FormatStr(const char* format, const Args&... args) {
    return format ? FormatStr(std::string_view(format), args...) : std::string();
}
template <class... Args>
std::string FormatStr(const std::string& format, const Args&... args) {
    return FormatStr(std::string_view(format), args...);
}

// ---- rich text and texts

namespace UiTools {

namespace detail {
std::string toText(std::string_view text);
inline std::string toText(const std::string& text) { return text; }
inline std::string toText(const char* text) { return text ? text : ""; }
std::string toText(char c);
std::string toText(bool value);
std::string toText(long long value);
std::string toText(unsigned long long value);
std::string toText(double value);  // as a stream writes it: six significant digits, no trailing zeros
template <class T>
std::string toText(const T& value) {
    if constexpr (std::is_enum_v<T>) {
        return toText(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        return toText(static_cast<long long>(value));
    } else if constexpr (std::is_integral_v<T>) {
        return toText(static_cast<unsigned long long>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        return toText(static_cast<double>(value));
    } else {
        return toText(std::string_view(value));
    }
}

std::string fontRun(std::string_view text, int size, std::string_view colour);
}  // namespace detail

// One font element of the markup around the value: the CN face of that size when one of the first 1024 bytes of its
// text lies in 0x80..0xEF, else the EN face; the colour is six hex digits. The value is taken as markup: a text that
// players or the server wrote goes through HtmlLabel::convertLessSign first.
template <class T>
std::string getHLStr(const T& value, int size, const std::string& colour) {
    return detail::fontRun(detail::toText(value), size, colour);
}

// The first occurrence of the marker replaced by the value; "" for an empty source, the source itself when the
// marker is absent. An empty marker puts the value in front.
template <class T>
std::string replaceStr(const std::string& source, const std::string& marker, const T& value) {
    if (source.empty()) return {};
    std::size_t at = source.find(marker);
    if (at == std::string::npos) return source;
    std::string result = source;
    result.replace(at, marker.size(), detail::toText(value));
    return result;
}

}  // namespace UiTools

// The colour of an item quality (2 green, 3 blue, 4 purple, 5 orange, any other white): six hex digits for markup,
// or three bytes.
std::string QUALITY_COLOR(int quality);
engine::Color3 QUALITY_COLOR_C(int quality);

// The start of a UTF-8 text that fits a display width, two ASCII characters taking the room of one other; the
// character that reaches the width belongs to it. At most 512 UTF-16 units are read.
std::string __getStrLen(std::string_view text, unsigned width);
// The same into a buffer, always terminated, at most outSize - 1 bytes; returns the bytes written.
int __getStrLen(const char* text, char* out, unsigned outSize, unsigned width);

// "key":value for the platform's JSON reports; texts are escaped as JSON requires.
std::string __getJsonStr(const std::string& key, const std::string& value);
std::string __getJsonStr(const std::string& key, int value);
std::string __getJsonStr(const std::string& key, double value);
// The purchase report: {"Type":1,"item":"abc","itemNumber":1,"priceInVirtualCurrency":50}.
std::string __getPuJosnStr(int type, const std::string& item, int number, double price);

// The pieces between the separators, in order; empty pieces only when keepEmpty is set.
std::vector<std::string> splitStr(const std::string& text, char separator, bool keepEmpty);

// ---- the game's vocabulary (texts of the table "string")

// A profession (1 warrior, 2 mage, 3 ranger), a sex (0 or 1) and an artifact's kind, as the role records and item
// records hold them: plain numbers, since every reply carries them as such.
using RoleType = int;
using SEX = int;
using EnGodType = int;

std::string getEquipPos(int equipPosition);  // the slot name of positions 1 to 10, else ""
std::string gettext(int roleAttribute);      // the name of a stat attribute, else ""
std::string getRoleProStr(int career, int kind);
int roleCareer2ToType(int career);
int getGodToType(EnGodType godType);

// ---- frames and art

namespace UiTools {

// The cached frame of that name, else the picture name + ".png" from the folder of section "Art" under the key,
// cached whole under the name; null for an empty name or a picture that cannot be read.
engine::SpriteFrame* GetFrameByName(const std::string& name, const std::string& folderKey);
// An item icon from the folder "ICON"; clearIconFrames() drops every icon handed out so far.
engine::SpriteFrame* getIconFrameByName(const std::string& name);

// The frames prefix01, prefix02, ... from `first` on, until one is missing, `delay` seconds each; the sheet is
// loaded when the first frame is not cached. Nothing shows, and nothing repeats, when even the first is missing.
engine::ActionRef createAnima(const std::string& plist, const std::string& png, const std::string& prefix, int first,
                              int unused, float delay);
engine::ActionRef createAnimaEx(const std::string& base, const std::string& prefix, int first, bool loop, float delay);

}  // namespace UiTools

void clearIconFrames();
// The head of a role: "F/rs" (or "Y/rs" for kind 2) + role + career type + (sex + 1) from the folder "Head", or the
// head "F/rs101" when that one is missing. clearRoleIcon() drops every head handed out so far.
engine::SpriteFrame* getRoleIcon(RoleType role, SEX sex, int careerType, int kind);
void clearRoleIcon();
// The names that clearIconFrames() and clearRoleIcon() would drop now: each once, however often it was asked for.
std::size_t rememberedIconFrames();
std::size_t rememberedHeadFrames();

// ---- nodes, buttons and touches

namespace UiTools {

// A rich-text label (markup allowed) in the place of a placeholder node: its size as the preferred size, its anchor
// and position. Not added to a parent; null for a null node.
engine::Ref<engine::RichLabel> createHTMLLabel(engine::Node* node);
// A text field in the place of a placeholder node, white, left-aligned. Not added to a parent; null for a null node.
engine::Ref<HtmlTextField> createInputWithContent(engine::Node* node, int fontSize, bool useNodeSize,
                                                  const std::string& placeholder);
// Sets the text of a label of the game; nothing for another node.
void setLableStr(engine::Node* node, const std::string& text);
void setLableStr(engine::Node* node, int value);

// Whether the touch lies on the node's content rectangle, edges included; relative to the anchor point when asked.
bool isTouchOnNodeContent(const engine::Node* node, const engine::Touch* touch, bool anchorRelative);
inline bool isTouchOnNodeContent(const engine::Node* node, const engine::Touch& touch, bool anchorRelative) {
    return isTouchOnNodeContent(node, &touch, anchorRelative);
}

// A horizontal bar over the sprite's picture, at its position and anchor, running backwards when not forward, at
// 50 %. Not added to a parent; null for a null sprite.
engine::Ref<engine::BarTimer> initHProgressBarWithSprite(engine::Sprite* sprite, bool forward);

// One title and title size for every state of the button; nothing for a null button.
void setBtnLable(engine::ControlButton* button, const std::string& title, int fontSize);
// Sets the frames of each state that the frame cache holds; the others stay as they are.
void setItemImage(engine::MenuItemImage* item, const std::string& normal, const std::string& selected,
                  const std::string& disabled);
void setContBtnSprit(engine::ControlButton* button, const std::string& normal, const std::string& highlighted,
                     const std::string& disabled);

// A menu image item; its frames come from the frame cache, normal and selected only when both exist.
engine::Ref<engine::MenuItemImage> createItemImageBtn(const std::string& normal, const std::string& selected,
                                                      const std::string& disabled,
                                                      std::function<void(engine::Node*)> callback);
template <class T>
engine::Ref<engine::MenuItemImage> createItemImageBtn(const std::string& normal, const std::string& selected,
                                                      const std::string& disabled, T* target,
                                                      void (T::*selector)(engine::Node*)) {
    std::function<void(engine::Node*)> callback;
    if (target && selector) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            callback = [watch = engine::Watch<T>(target), selector](engine::Node* sender) {
                if (T* t = watch.get()) (t->*selector)(sender);
            };
        } else {
            callback = [target, selector](engine::Node* sender) { (target->*selector)(sender); };
        }
    }
    return createItemImageBtn(normal, selected, disabled, std::move(callback));
}

// Gives every descendant of class T (a menu, control button, scroll view or one of the kit's buttons) the touch
// priority, a child's own descendants before the child; the node itself is left as it is.
template <class T>
void setAllChildernPriority(engine::Node* node, int priority) {
    if (!node) return;
    // A copy: setting a priority never changes the tree, but the walk must not depend on that.
    std::vector<engine::Ref<engine::Node>> children = node->children();
    for (const auto& child : children) {
        setAllChildernPriority<T>(child.get(), priority);
        if (auto* typed = dynamic_cast<T*>(child.get())) typed->setTouchPriority(priority);
    }
}

}  // namespace UiTools

namespace ui {
// Makes a shown layer claim touches at the priority, and its menus, control buttons, sprite buttons and scroll views
// take them one step before it.
void setLayerTouchPriority(engine::Node& layer, int priority, bool swallow);
}  // namespace ui

// Gives the shown layer of the tag a new touch priority (see ui::setLayerTouchPriority); nothing when the tag is not
// shown or its layer is of another class.
template <class Layer>
void setUITouchPriority(int tag, int priority, bool swallow) {
    if (auto* layer = dynamic_cast<Layer*>(UiMger::getInstance().getUInode(tag)))
        ui::setLayerTouchPriority(*layer, priority, swallow);
}

// ---- scores of equipment

// The catalogue's base value of an item type ("desc1"), weighted by its slot; 0 for an unknown item type.
int getItemScore(unsigned itemTypeId);
// Twice the sum of the four extra stats of a piece, plus the score of its item type.
int getEquipScore(unsigned itemTypeId, const std::array<int, 4>& extraStats);
int getEquipScore(const comBuildInfo& piece);

// ---- a sprite with an id, for icons in scene files

class SpritEx : public engine::Sprite, public engine::SceneNodeDelegate {
public:
    static engine::Ref<SpritEx> create() { return engine::make<SpritEx>(); }
    virtual int get_id() const { return id_; }
    virtual void set_id(int id) { id_ = id; }

    bool onProperty(const std::string& name, const engine::SceneProperty& value) override;

private:
    int id_ = 0;
};

struct SpritExLoader {
    static engine::SceneReader::Factory loader() {
        return [] { return engine::Ref<engine::Node>(SpritEx::create()); };
    }
};
