#pragma once
// The guild skills (tag 76): the seven skills of the guild, each with the next level to learn for contribution and
// coins, as far as the guild's academy allows. The values, the table and the request are the guild manager's.
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scenefile/SceneReader.h"

#include <string>
#include <vector>

namespace engine {
class ScrollView;
struct Touch;
}  // namespace engine

struct _SkillInfo {
    int id = 0;
    std::string name;
    std::string description;
};

class guildSkillUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void updateSkill();
};

class guildSkillItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<guildSkillItem> create() { return engine::make<guildSkillItem>(); }
    static engine::Ref<guildSkillItem> createUi();
    void onSceneLoaded() override;
    void setData(const _SkillInfo& info);
    int getData() const { return id_; }
    void showBtn(bool shown);
    bool isBtnTouch(const engine::Touch& touch) const;
    void onUpSkill(SpriteButton* button);
    void onUp();

private:
    void setLabel(int tag, const std::string& text);
    int id_ = 0;
    std::string name_;
    std::string description_;
};

class guildSkillUiLayer : public ui::Screen<guildSkillUiLayer> {
public:
    void setSkillArr(const std::vector<_SkillInfo>& entries);
    void updateSkill();
    void onCloseBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    bool touchBegan(engine::Touch& touch);
    engine::ScrollView* scroll_ = nullptr;
    std::vector<bool> offersNext_;
};
