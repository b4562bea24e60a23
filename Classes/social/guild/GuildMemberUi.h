#pragma once
// The members of the player's guild (tag 56): a list of the members with level, name, power, position and when they
// were last seen, the guild's level and member count, and leaving the guild. Its second panel is the management of
// the guild (announcement, join power, flag), which only the leader may change. A tap on a member whom the player's
// position may act on opens the member actions (tag 62): appoint, demote, expel or hand the lead over.
#include "social/guild/GuildRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

namespace engine {
class RichLabel;
class ScrollView;
}  // namespace engine

class guildMemberUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setMembers(const std::vector<_guildMemInfo>& members);
    static void setMembers(int count, int cap);
    static void setLv(int level);
    static void setFlag(const _GuildFlag& flag);
    static void setRequest(int power);
    static void setBulletin(const std::string& text);
};

// One member row, built in code on the row picture.
class guildMerItem : public engine::Sprite {
public:
    static engine::Ref<guildMerItem> create();
    void setData(const _guildMemInfo& member);
    void setlabel(int tag, const std::string& text);
    const _guildMemInfo& member() const { return member_; }

private:
    _guildMemInfo member_;
};

class guildMemberUiLayer : public ui::Screen<guildMemberUiLayer> {
public:
    void setMembers(const std::vector<_guildMemInfo>& members);
    void setMembers(int count, int cap);
    void setLv(int level);
    void setFlag(const _GuildFlag& flag);
    void setRequest(int power);
    void setBulletin(const std::string& text);

    void onCloseBtn();
    void onUnsubscribeBtn();
    void onAbort();
    void onmanagerBtn(SpriteButton* = nullptr);
    void onFanHuiBtn(SpriteButton* = nullptr);
    void onRequestBtn(SpriteButton* = nullptr);
    void onRequest(const std::string& text);
    void onBulletinBtn(SpriteButton* = nullptr);
    void onBulletin(const std::string& text);
    void onSetQiZhiBtn(SpriteButton* = nullptr);

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void refresh();
    void onMyGuildRead();
    void onMembersRead(const std::vector<_guildMemInfo>& members) { setMembers(members); }
    bool touchBegan(engine::Touch& touch);
    void touchEnded(engine::Touch& touch);
    engine::Node* managePanel() const { return manage_; }

    engine::ScrollView* scroll_ = nullptr;
    engine::Node* list_ = nullptr;
    engine::Node* manage_ = nullptr;
    engine::RichLabel* level_ = nullptr;
    engine::RichLabel* count_ = nullptr;
    engine::Vec2 touchStart_;
};

class MemberOperationsUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setData(const _guildMemInfo& member);
};

class MemberOperationsUiLayer : public ui::Screen<MemberOperationsUiLayer> {
public:
    void setData(const _guildMemInfo& member);
    void setLabel(int tag, const std::string& text);
    void setLabel(int tag, int value);

    void onleftBtn();
    void onRightBtn();
    void onTurn();

    void onEnter() override;

protected:
    void onLoaded() override;

private:
    _guildMemInfo member_;
    engine::Vec2 touchStart_;
};

// The standalone management window (tag 58): nothing opens it; it keeps its own label only.
class guildMgerUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setRequest(int power);
    static void setBulletin(const std::string& text);
};

class guildMgerUiLayer : public ui::Screen<guildMgerUiLayer> {
public:
    void setRequest(int power);
    void setBulletin(const std::string& text);
    void onRequestBtn();
    void onRequest(const std::string& text);
    void onBulletinBtn();
    void onBulletin(const std::string&) {}
    void onExitGuildBtn() {}
    void onCloseBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    std::string template_;
};
