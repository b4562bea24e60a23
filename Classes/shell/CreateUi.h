#pragma once
// The role-creation screen (tag 9): the chooser of six heroes, and the panel that shows the chosen hero (picture,
// description, ability stars) with the name field, the random-name button and the create button. The panel waits
// off the screen at x 960 until a hero is chosen; the back button returns to the chooser.
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/text/RichLabel.h"

#include <string>

class CreateUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
};

// The careers and sexes of the six heroes, by hero index 0 to 5.
namespace heroes {
inline constexpr int kCount = 6;
inline constexpr int kNone = -1;
inline constexpr int career(int hero) { return hero / 2 + 1; }  // 1 warrior, 2 mage, 3 ranger
inline constexpr int sex(int hero) { return hero % 2; }
}  // namespace heroes

// The panel: child 2 the hero's picture, 3 the description's place, 4 the stars, 5 and 6 the career pictures.
class CreateNewRole : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<CreateNewRole> create() { return engine::make<CreateNewRole>(); }
    void onSceneLoaded() override;

    void setType(int hero);
    void setDoc(int hero);
    void setHeroSprit(int hero);
    void setHeroZhuan(int hero);
    void setHeroNengLi(int hero);

    engine::RichLabel* description() const { return description_.get(); }

private:
    engine::Ref<engine::RichLabel> description_;
};

class CreateUiLayer : public ui::Screen<CreateUiLayer>, public HtmlTextFieldDelegate {
public:
    static constexpr unsigned kNameWidth = 15;  // display width: two ASCII letters take the room of one other

    void onEnter() override;
    void onExit() override;

    int chosenHero() const { return hero_; }
    const std::string& name() const { return name_; }
    HtmlTextField* nameField() const { return field_.get(); }
    CreateNewRole* panel() const { return panel_; }
    engine::Node* chooser() const;

    // The buttons' handlers.
    void onCreateTypeBtn(engine::Node* sender);
    void onCreateBtn(engine::Node* sender);
    void onRotBtn(engine::Node* sender);
    void onBackBtn(engine::Node* sender);

    // The name field's delegate: the layer edits the text itself; the keyboard may always open and close.
    bool onTextFieldInsertText(HtmlTextField* field, const char* text, int length) override;
    bool onTextFieldDeleteBackward(HtmlTextField* field, const char* deleted, int length) override;

    // The random name for the hero in the device's language.
    static std::string randomName(int hero);

protected:
    void onLoaded() override;

private:
    void setName(const std::string& name);
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);

    engine::Ref<HtmlTextField> field_;
    engine::Vec2 touchStart_;
    int hero_ = heroes::kNone;
    CreateNewRole* panel_ = nullptr;
    std::string name_;
};
