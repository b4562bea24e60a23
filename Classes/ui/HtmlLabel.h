#pragma once
// The game's text label: a plain text with a colour, an opacity, a size and an alignment, drawn as rich-text markup
// whose face (Latin or Chinese) follows from the text itself. Every label of every scene file is one of these.
#include "engine/input/TextInput.h"
#include "engine/text/RichLabel.h"

#include <string>
#include <string_view>

// The look of a text: what the engine's labels take as one definition.
struct FontDefinition {
    float fontSize = 14;
    engine::Size dimensions;
    int alignment = 0;  // 0 left, 1 centre, 2 right
    engine::Color3 color{255, 255, 255};
};

class HtmlLabel : public engine::RichLabel {
public:
    static engine::Ref<HtmlLabel> create();
    static engine::Ref<HtmlLabel> create(const std::string& text, const std::string& font, float size);
    static engine::Ref<HtmlLabel> create(const std::string& text, const std::string& font, float size,
                                         engine::Size dimensions, int alignment);
    // The vertical alignment has no effect, as with setVerticalAlignment.
    static engine::Ref<HtmlLabel> create(const std::string& text, const std::string& font, float size,
                                         engine::Size dimensions, int alignment, int verticalAlignment);
    HtmlLabel();

    bool initWithString(const std::string& text, const std::string& font, float size, engine::Size dimensions,
                        int alignment);
    bool initWithString(const std::string& text, const std::string& font, float size);
    bool initWithStringAndTextDefinition(const std::string& text, const FontDefinition& definition);
    static engine::Ref<HtmlLabel> createWithFontDefinition(const std::string& text, const FontDefinition& definition);
    // Takes size, font size, alignment and colour; the text is laid out again with its next change.
    void setTextDefinition(const FontDefinition& definition);
    const FontDefinition* getTextDefinition() const { return nullptr; }

    // The plain text; markup characters in it are shown as they are.
    virtual void setString(const std::string& text);
    virtual const std::string& getString() const { return text_; }

    void setColor(engine::Color3 color) override;
    engine::Color3 getColor() const { return color_; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const { return opacity_; }
    uint8_t opacity() const override { return opacity_; }
    void setHorizontalAlignment(int alignment);
    int getHorizontalAlignment() const { return alignment_; }
    void setVerticalAlignment(int) {}
    int getVerticalAlignment() const { return 2; }
    void setFontSize(float size);
    int getFontSize() const { return fontSize_; }
    // The points between its lines, for the text shown and every text to come.
    void setDefaultSpacing(short spacing) { setLineSpacing(spacing); }
    void setDimensions(engine::Size size);
    engine::Size getDimensions() const { return preferredSize(); }
    void setFontFamily(std::string family) { family_ = std::move(family); }
    engine::Color3 getDisplayedColor() const { return color_; }
    uint8_t getDisplayedOpacity() const { return opacity_; }
    // The face follows from the text; what a caller names as a font is not used.
    void setFontName(const std::string&) {}
    std::string getFontName() const;
    // Colour and opacity belong to the label alone: none of these change what it shows.
    void setCascadeColorEnabled(bool) {}
    void setCascadeOpacityEnabled(bool) {}
    void setOpacityModifyRGB(bool) {}
    void updateDisplayedColor(engine::Color3) {}
    void updateDisplayedOpacity(uint8_t) {}
    void enableShadow() {}
    void disableShadow() {}
    void enableStroke() {}
    void disableStroke() {}
    void setFontFillColor(engine::Color3) {}
    bool isCascadeColorEnabled() const { return false; }
    bool isCascadeOpacityEnabled() const { return false; }
    bool isOpacityModifyRGB() const { return false; }

    // Line feeds become line breaks and "<" is shown as text: the one way outside text reaches markup.
    static std::string convertLessSign(std::string_view text);
    static std::string getHtmlString(std::string_view text, engine::Color3 color, uint8_t opacity, int size,
                                     int alignment);

    void draw(engine::DrawContext& context, const engine::Transform& toWorld) override;

protected:
    void rebuild();

private:
    std::string text_;
    engine::Color3 color_{255, 255, 255};
    uint8_t opacity_ = 255;
    int alignment_ = 1;
    int fontSize_ = 14;
    std::string family_;
    bool dirty_ = false;  // the markup waits for the next draw
};

class HtmlTextField;

// Screens implement this to veto changes of a text field; every answer is false ("go ahead") by default.
class HtmlTextFieldDelegate {
public:
    virtual ~HtmlTextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(HtmlTextField*) { return false; }
    virtual bool onTextFieldDetachWithIME(HtmlTextField*) { return false; }
    virtual bool onTextFieldInsertText(HtmlTextField*, const char*, int) { return false; }
    virtual bool onTextFieldDeleteBackward(HtmlTextField*, const char*, int) { return false; }
    virtual bool onDraw(HtmlTextField*) { return false; }

    // What a screen makes of the input method's calls. An insert hands over the whole edited text: it is kept
    // without backspaces and line feeds, and `enter` tells whether a line feed (Enter) was in it. A deletion leaves
    // the field's text without its last `length` bytes (empty when it is shorter).
    static std::string typedText(const char* text, int length, bool& enter);
    static std::string withoutLast(const std::string& text, int length);
};

// A one-line text field fed by the input method, with a placeholder and a secure mode.
class HtmlTextField : public HtmlLabel, public engine::TextInputDelegate {
public:
    static engine::Ref<HtmlTextField> textFieldWithPlaceHolder(const std::string& placeholder, const std::string& font,
                                                               float size);
    static engine::Ref<HtmlTextField> textFieldWithPlaceHolder(const std::string& placeholder, engine::Size dimensions,
                                                               int alignment, const std::string& font, float size);

    bool initWithPlaceHolder(const std::string& placeholder, engine::Size dimensions, int alignment,
                             const std::string& font, float size);
    bool attachWithIME();
    bool detachWithIME();
    HtmlTextFieldDelegate* getDelegate() const { return delegate_; }
    void setDelegate(HtmlTextFieldDelegate* delegate) { delegate_ = delegate; }
    int getCharCount() const { return charCount_; }
    engine::Color3 getColorSpaceHolder() const { return placeholderColor_; }
    void setColorSpaceHolder(engine::Color3 color);
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return secure_; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return input_; }
    void setColor(engine::Color3 color) override;
    void draw(engine::DrawContext& context, const engine::Transform& toWorld) override;

    // The input method
    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(std::string_view wholeText) override;
    void insertText(const char* text, int length);
    void deleteBackward() override;
    std::string contentText() const override { return input_; }
    const std::string& getContentText() const { return input_; }

private:
    void showColor();

    HtmlTextFieldDelegate* delegate_ = nullptr;
    int charCount_ = 0;
    std::string input_;
    std::string placeholder_;
    engine::Color3 textColor_{255, 255, 255};
    engine::Color3 placeholderColor_{127, 127, 127};
    bool secure_ = false;
};
