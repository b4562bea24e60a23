/*
 * Turns plain text with a colour, opacity, size and alignment into rich-text markup, and builds an
 * editable field on top of that. Setters such as setColor store a value and call rebuild, which
 * writes the markup from the stored state; a new opacity only marks the label, and draw rebuilds
 * it. The field keeps the typed bytes apart from what it shows, which may be stars or the
 * placeholder, and hands the shown text to the label. Edits from the input method go to the
 * delegate first, and an answer of true ends the field's own handling.
 */
#include "ui/HtmlLabel.h"

#include "engine/app/Director.h"
#include "engine/text/Fonts.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

constexpr size_t kFaceScanBytes = 1024;

// A byte from 0x80 to 0xEF among the first 1024 picks the Chinese face.
bool wantsChineseFace(std::string_view text) {
    // The limit bounds the work on long texts: one that turns Chinese only after 1024 Latin bytes
    // keeps the EN face. Accented Latin counts as well, since "é" is the bytes C3 A9 in UTF-8.
    size_t end = std::min(text.size(), kFaceScanBytes);
    for (size_t i = 0; i < end; ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80 && byte <= 0xEF) return true;
    }
    return false;
}

// In UTF-8 these bytes continue a character. Counting the others counts characters, and stepping
// back over these finds where a character starts.
bool isContinuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

}  // namespace

// ---- label

HtmlLabel::HtmlLabel() { setAnchorPoint({0.5f, 0.5f}); }

engine::Ref<HtmlLabel> HtmlLabel::create() {
    auto label = engine::make<HtmlLabel>();
    // No init runs here, so the label has no markup until a setter rebuilds it. It starts
    // left-aligned, while the member's own default is centred.
    label->alignment_ = 0;
    return label;
}

engine::Ref<HtmlLabel> HtmlLabel::create(const std::string& text, const std::string& font, float size) {
    auto label = engine::make<HtmlLabel>();
    label->initWithString(text, font, size, {}, 1);
    return label;
}

engine::Ref<HtmlLabel> HtmlLabel::create(const std::string& text, const std::string& font, float size,
                                         engine::Size dimensions, int alignment) {
    auto label = engine::make<HtmlLabel>();
    label->initWithString(text, font, size, dimensions, alignment);
    return label;
}

engine::Ref<HtmlLabel> HtmlLabel::create(const std::string& text, const std::string& font, float size,
                                         engine::Size dimensions, int alignment, int) {
    return create(text, font, size, dimensions, alignment);
}

// Writes the fields directly and lays out once at the end, where going through the setters could
// lay out several times. Colour and opacity go back to opaque white, so a caller with another
// colour must set it afterwards. The size loses its fraction: 14.9 becomes 14.
bool HtmlLabel::initWithString(const std::string& text, const std::string&, float size, engine::Size dimensions,
                               int alignment) {
    color_ = {255, 255, 255};
    opacity_ = 255;
    alignment_ = alignment;
    fontSize_ = int(size);
    text_ = text;
    setPreferredSize(dimensions);
    setAnchorPoint({0.5f, 0.5f});
    rebuild();
    return true;
}

// Aligns left, unlike the three-argument create, which centres.
bool HtmlLabel::initWithString(const std::string& text, const std::string& font, float size) {
    return initWithString(text, font, size, {}, 0);
}

bool HtmlLabel::initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition) {
    initWithString(text, "", definition.fontSize, definition.dimensions, definition.alignment);
    // Has to follow the init, which resets the colour to white. Any other colour costs a second
    // layout.
    setColor(definition.color);
    return true;
}

engine::Ref<HtmlLabel> HtmlLabel::createWithFontDefinition(const std::string& text, const FontDefinition& definition) {
    auto label = engine::make<HtmlLabel>();
    label->initWithStringAndTextDefinition(text, definition);
    return label;
}

void HtmlLabel::setTextDefinition(const FontDefinition& definition) {
    setPreferredSize(definition.dimensions);
    fontSize_ = int(definition.fontSize);
    alignment_ = definition.alignment;
    color_ = definition.color;
}

// Gives the file of the engine's default font, whichever face the text has picked, or an empty
// string when that font is not registered.
std::string HtmlLabel::getFontName() const {
    const auto& fonts = engine::text::Fonts::instance();
    return fonts.hasFont(engine::text::kDefaultFont) ? fonts.definition(fonts.find(engine::text::kDefaultFont)).file
                                                     : std::string();
}

void HtmlLabel::setString(const std::string& text) {
    // In a text field text_ is the shown text, stars or placeholder included, so this compares
    // what is on screen and not what was typed.
    if (text == text_) return;
    text_ = text;
    rebuild();
}

// Each setter lays the text out again at once, so that the label's size is right as soon as the setter returns.
void HtmlLabel::setColor(engine::Color3 color) {
    if (color == color_) return;
    color_ = color;
    rebuild();
}

// The opacity is written into the markup; the node's own stays full so that it is not applied twice. Only the
// glyphs' colour changes, so the text is laid out again before the next draw rather than at once.
void HtmlLabel::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    dirty_ = true;
}

void HtmlLabel::draw(engine::DrawContext& context, const engine::Transform& toWorld) {
    // However often the opacity changes between two draws, it costs one layout.
    if (dirty_) rebuild();
    RichLabel::draw(context, toWorld);
}

void HtmlLabel::setHorizontalAlignment(int alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    rebuild();
}

void HtmlLabel::setFontSize(float size) {
    if (int(size) == fontSize_) return;
    fontSize_ = int(size);
    rebuild();
}

void HtmlLabel::setDimensions(engine::Size size) {
    engine::Size current = preferredSize();
    // Compared in whole points: going from 100.2 to 100.8 wide changes nothing and keeps the old
    // size.
    if (int(size.width) == int(current.width) && int(size.height) == int(current.height)) return;
    setPreferredSize(size);
    rebuild();
}

std::string HtmlLabel::convertLessSign(std::string_view text) {
    std::string out;
    // Room for a text without replacements. A line feed grows to five bytes and a less-than sign
    // to four, so the string may still have to grow.
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n')
            out += "<br/>";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

std::string HtmlLabel::getHtmlString(std::string_view text, engine::Color3 color, uint8_t opacity, int size,
                                     int alignment) {
    // An empty text gives empty markup, not an empty paragraph that would still have its margin
    // and padding.
    if (text.empty()) return {};
    // Any value other than 0 and 2 centres the text.
    const char* align = alignment == 0 ? "left" : alignment == 2 ? "right" : "center";
    const char* family = wantsChineseFace(text) ? "CN" : "EN";
    // The face name joins family and size, such as fontEN14. The colour is eight hex digits with
    // the opacity last: red at opacity 128 becomes ff000080.
    return fmt::format(
        "<p style=\"text-align:{};margin:3px; padding:3px\">\n<font face=\"font{}{}\" "
        "color=\"#{:02x}{:02x}{:02x}{:02x}\">{}"
        "</font></p>",
        align, family, size, color.r, color.g, color.b, opacity, convertLessSign(text));
}

void HtmlLabel::rebuild() {
    family_ = wantsChineseFace(text_) ? "CN" : "EN";
    setMarkup(getHtmlString(text_, color_, opacity_, fontSize_, alignment_));
    // Cleared on every rebuild, so a setter that lays out at once also settles a waiting opacity
    // change.
    dirty_ = false;
}

// ---- text field

std::string HtmlTextFieldDelegate::typedText(const char* text, int length, bool& enter) {
    std::string kept;
    enter = false;
    // A null text or a length of zero or less gives an empty result with `enter` false. Testing
    // single bytes cannot split a character, as UTF-8 uses no byte below 0x80 inside a longer one.
    // "ab" followed by a line feed gives "ab" and true.
    for (int i = 0; text && i < length; ++i) {
        if (text[i] == '\n') enter = true;
        if (text[i] != '\b' && text[i] != '\n') kept += text[i];
    }
    return kept;
}

// The length is clamped at both ends: a negative one removes nothing, one beyond the text empties
// it, and "hello" with 2 gives "hel". It counts bytes, so the caller must pass the length of whole
// characters, as deleteBackward does.
std::string HtmlTextFieldDelegate::withoutLast(const std::string& text, int length) {
    return text.substr(0, text.size() - std::min(text.size(), static_cast<std::size_t>(std::max(length, 0))));
}

engine::Ref<HtmlTextField> HtmlTextField::textFieldWithPlaceHolder(const std::string& placeholder,
                                                                   const std::string& font, float size) {
    auto field = engine::make<HtmlTextField>();
    // The init comes first because it sets the colour to white; setPlaceHolder then applies the
    // placeholder's colour.
    field->initWithString("", font, size);
    field->setPlaceHolder(placeholder);
    return field;
}

engine::Ref<HtmlTextField> HtmlTextField::textFieldWithPlaceHolder(const std::string& placeholder,
                                                                   engine::Size dimensions, int alignment,
                                                                   const std::string& font, float size) {
    auto field = engine::make<HtmlTextField>();
    field->initWithString("", font, size, dimensions, alignment);
    field->setPlaceHolder(placeholder);
    return field;
}

bool HtmlTextField::initWithPlaceHolder(const std::string& placeholder, engine::Size dimensions, int alignment,
                                        const std::string& font, float size) {
    placeholder_ = placeholder;
    bool done = initWithString(placeholder, font, size, dimensions, alignment);
    // Needed after the init, which has just made the text white.
    showColor();
    return done;
}

// input_ must be stored before showColor, which picks the colour by whether it is empty. The shown
// text goes to HtmlLabel::setString by its full name, as a plain call would come back here.
void HtmlTextField::setString(const std::string& text) {
    input_ = text;
    charCount_ = 0;
    // "aé" takes three bytes but counts as two characters; in secure mode it shows three stars.
    for (unsigned char byte : input_) charCount_ += isContinuation(byte) ? 0 : 1;
    // One star per byte in secure mode, as the input method counts them.
    std::string shown = secure_ ? std::string(input_.size(), '*') : input_;
    showColor();
    HtmlLabel::setString(shown.empty() ? placeholder_ : shown);
}

void HtmlTextField::setColor(engine::Color3 color) {
    textColor_ = color;
    showColor();
}

void HtmlTextField::setColorSpaceHolder(engine::Color3 color) {
    placeholderColor_ = color;
    showColor();
}

// Calls the label's setter by its full name, since the field's own setColor leads back here. Both
// colours are kept, so the field can switch between them as it empties and fills.
void HtmlTextField::showColor() { HtmlLabel::setColor(input_.empty() ? placeholderColor_ : textColor_); }

void HtmlTextField::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    // While there is typed text the new placeholder is only stored; it appears when setString next
    // empties the field.
    if (!input_.empty()) return;
    // A field shows its placeholder in the placeholder's colour from the start, not only after an edit.
    showColor();
    HtmlLabel::setString(placeholder_);
}

void HtmlTextField::setSecureTextEntry(bool secure) {
    if (secure == secure_) return;
    secure_ = secure;
    // Same text, but setString works out anew whether to show it or stars.
    setString(input_);
}

void HtmlTextField::draw(engine::DrawContext& context, const engine::Transform& toWorld) {
    // A delegate that answers true takes over the drawing; a waiting opacity change then stays
    // waiting.
    if (delegate_ && delegate_->onDraw(this)) return;
    HtmlLabel::draw(context, toWorld);
}

bool HtmlTextField::attachWithIME() { return engine::Director::instance().textInput().attach(this); }
bool HtmlTextField::detachWithIME() { return engine::Director::instance().textInput().detach(this); }

// The delegate answers true to refuse, hence the negation. Without a delegate the field may always
// attach and detach.
bool HtmlTextField::canAttachWithIME() { return !delegate_ || !delegate_->onTextFieldAttachWithIME(this); }
bool HtmlTextField::canDetachWithIME() { return !delegate_ || !delegate_->onTextFieldDetachWithIME(this); }

void HtmlTextField::insertText(std::string_view wholeText) { insertText(wholeText.data(), int(wholeText.size())); }

void HtmlTextField::insertText(const char* text, int length) {
    // The input method hands over the whole edited text: it replaces the field's content.
    std::string content = length > 0 && text ? std::string(text, size_t(length)) : std::string();
    // The delegate gets the copy because its text ends in a null byte, which the incoming view
    // does not promise. After true the field keeps its old content unless the delegate sets it.
    if (delegate_ && delegate_->onTextFieldInsertText(this, content.c_str(), length)) return;
    setString(content);
}

void HtmlTextField::deleteBackward() {
    if (input_.empty()) return;
    // Removes a whole character: for "aé" the start steps back from byte 2 to byte 1, the delegate
    // is told of two bytes, and "a" remains.
    size_t start = input_.size() - 1;
    while (start > 0 && isContinuation(static_cast<unsigned char>(input_[start]))) --start;
    std::string deleted = input_.substr(start);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, deleted.c_str(), int(deleted.size()))) return;
    setString(input_.substr(0, start));
}
