/*
 * Splits the window into a static front, a layer and its rows: callers use only teamMemberUi,
 * which forwards to the open teamMemberUiLayer, and the layer fills itself with teamMemberItem
 * nodes. Label and view pointers are plain ones into the node tree, which owns what they point to.
 */
#pragma once
// The member list of the player's team (tag 63): head, level, name, power and skills of each member, the team's
// summed power, the captain's name as title, and the captain's kick buttons.
#include "social/team/TeamRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Node.h"
#include "engine/scenefile/SceneReader.h"

#include <string>

class HtmlLabel;
namespace engine {
class RichLabel;
class ScrollView;
struct Touch;
}  // namespace engine

class teamMemberItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    // Makes a bare node without children; a usable row comes from createUi, which may return null.
    static engine::Ref<teamMemberItem> create() { return engine::make<teamMemberItem>(); }
    static engine::Ref<teamMemberItem> createUi();

    void onSceneLoaded() override;
    void setData(const _teamMemberInfo& member);
    void setLabel(int tag, const std::string& text);
    void setLabel(int tag, int value);
    static std::string getSkillIcon(int skillId);
    void hideKickedOutBtn();
    // Lets the layer's touch handler find out whether a touch belongs to this row's kick button.
    bool isBtnTouch(const engine::Touch& touch) const;
    const _teamMemberInfo& member() const { return member_; }

private:
    void onKickedOutBtn(SpriteButton*);
    engine::RichLabel* skillLabel_ = nullptr;
    // A copy, kept so that the kick button can name its member.
    _teamMemberInfo member_;
};

class teamMemberUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    // The flag tells whether the local player is captain, not whether a member is.
    static void setMember(const TeamMembers& members, bool isCaptain);
    static void setZhanLi(unsigned total, int count, int max);
    static void setTitle(const std::string& name);
    static void hideRefBtn();
};

class teamMemberUiLayer : public ui::Screen<teamMemberUiLayer> {
public:
    void setMember(const TeamMembers& members, bool isCaptain);
    void setZhanLi(unsigned total, int count, int max);
    void setTitle(const std::string& name);
    void hideRefBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onRefBtn();
    // Stays null if the layout lacks the view; setMember then does nothing.
    engine::ScrollView* memberView_ = nullptr;
    engine::RichLabel* infoLabel_ = nullptr;
};
