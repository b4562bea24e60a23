#pragma once
// The find-friend panel: the player's own user id, a field for another player's id and the request to become
// friends (9103). It lives as the friend screen's third view, and stands alone as tag 15; tag 16 shows one player
// row in its search-result form.
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include <string>
#include <string_view>

namespace find_friend {
inline constexpr unsigned kIdWidth = 12;  // display width of the id field: 24 digits or 12 wide characters
// What an insert leaves in the field: backspaces and line feeds dropped, clipped to the field's width. `closes` is
// set when the text held a line feed (the keyboard goes).
std::string filterInsert(std::string_view inserted, bool& closes);
// Only the digits 0 to 9, at least one.
bool isUserId(std::string_view text);
}  // namespace find_friend

class FindFriendInputUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class FindFriendInputUiLyaer : public ui::Screen<FindFriendInputUiLyaer>, public HtmlTextFieldDelegate {
public:
    void onFindIdBtn(engine::Node*);
    HtmlTextField* field() const { return field_; }

    void onEnter() override;
    void onExit() override;

    bool onTextFieldInsertText(HtmlTextField* field, const char* text, int length) override;
    bool onTextFieldDeleteBackward(HtmlTextField* field, const char* text, int length) override;

protected:
    void onLoaded() override;

private:
    void onCloseBtn(engine::Node*);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    HtmlTextField* field_ = nullptr;
    engine::Vec2 touchStart_;
};

class FindFriendEndUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

class FindFriendEndUiLayer : public ui::Screen<FindFriendEndUiLayer> {
protected:
    void onLoaded() override;
    void onEnter() override;

private:
    void onCloseBtn(engine::Node*);
};
