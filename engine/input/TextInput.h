#pragma once
// Text input: one attached field at a time. The input method hands over the WHOLE edited text at each change: the
// host sends the field's current text plus the typed characters, Enter as the current text plus a line feed, and
// Backspace as deleteBackward.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class TextInputDelegate {
public:
    virtual ~TextInputDelegate();  // a field that goes away lets go of the keyboard
    virtual bool canAttachWithIME() { return true; }
    virtual bool canDetachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual void didDetachWithIME() {}
    virtual void insertText(std::string_view wholeText) = 0;
    virtual void deleteBackward() = 0;
    virtual std::string contentText() const = 0;
};

class TextInput {
public:
    TextInput();
    ~TextInput();
    // Attaching opens the keyboard; it fails when the current field refuses to let go or the new one refuses.
    bool attach(TextInputDelegate* field);
    bool detach(TextInputDelegate* field);
    TextInputDelegate* attached() const { return field_; }

    // From the host.
    void typeCharacters(std::string_view utf8);
    void pressEnter();
    void pressBackspace();

    // The host's keyboard.
    void setKeyboardHandler(std::function<void(bool open)> handler) { keyboard_ = std::move(handler); }

    void forget(TextInputDelegate* field);

private:
    TextInputDelegate* field_ = nullptr;
    std::function<void(bool)> keyboard_;
};

}  // namespace engine
