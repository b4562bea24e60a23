/*
 * Routes typed text to at most one attached field per input and tells the keyboard handler when to
 * open or close. A list of all inputs lets the destructor of a field clear it wherever it is
 * attached.
 */
#include "engine/input/TextInput.h"

#include <vector>

namespace engine {
namespace {
// Every text input there is, so that a field that goes away lets go of whichever holds it.
std::vector<TextInput*>& inputs() {
    static std::vector<TextInput*> all;
    return all;
}
}  // namespace

TextInputDelegate::~TextInputDelegate() {
    for (TextInput* input : inputs()) input->forget(this);
}

TextInput::TextInput() { inputs().push_back(this); }

TextInput::~TextInput() { std::erase(inputs(), this); }

// Runs from the field's base destructor, when its derived part is already gone, so it calls no
// method of the field.
void TextInput::forget(TextInputDelegate* field) {
    if (field_ != field) return;
    field_ = nullptr;
    if (keyboard_) keyboard_(false);
}

bool TextInput::attach(TextInputDelegate* field) {
    if (!field || field == field_) return field != nullptr;
    // Both fields are asked before anything changes, so a refusal leaves the current one attached.
    if (field_ && !field_->canDetachWithIME()) return false;
    if (!field->canAttachWithIME()) return false;
    if (field_) {
        TextInputDelegate* previous = field_;
        // Cleared first, so that the callback already sees nothing attached.
        field_ = nullptr;
        previous->didDetachWithIME();
    }
    field_ = field;
    field->didAttachWithIME();
    if (keyboard_) keyboard_(true);
    return true;
}

bool TextInput::detach(TextInputDelegate* field) {
    if (!field || field != field_ || !field->canDetachWithIME()) return false;
    field_ = nullptr;
    field->didDetachWithIME();
    if (keyboard_) keyboard_(false);
    return true;
}

void TextInput::typeCharacters(std::string_view utf8) {
    // With "ab" in the field, typing "c" hands over "abc".
    if (field_ && !utf8.empty()) field_->insertText(field_->contentText() + std::string(utf8));
}

void TextInput::pressEnter() {
    if (field_) field_->insertText(field_->contentText() + "\n");
}

void TextInput::pressBackspace() {
    if (field_) field_->deleteBackward();
}

}  // namespace engine
