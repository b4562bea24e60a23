#pragma once
// The guild war (tag 79): its rules, the guild's flag, the guild's two cheer values and the cheer that buys more for
// diamonds; and the world cup (tag 82), the bracket of sixteen guilds with their flags, the stage of the tournament
// and its champion. The cheer and the bracket are the guild manager's requests.
#include "social/guild/GuildRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scenefile/SceneReader.h"

#include <string>
#include <vector>

class GuildStarCraftUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setGuWu(int first, int second);
};

class GuildStarCraftUiLayer : public ui::Screen<GuildStarCraftUiLayer> {
public:
    void setGuWu(const std::string& text);
    void setStarState(bool running);
    void onGuWuBtn();
    void onGUWU();
    void onCloseBtn();
    void onWorldCupBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onCheered(int first, int second);
};

// One slot of the bracket: a guild's flag, or the empty-slot picture.
class WorldCupItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<WorldCupItem> create() { return engine::make<WorldCupItem>(); }
    void onSceneLoaded() override {}
    void setData(const _WorldCupR& record);
    void hide();
    const _WorldCupR& getData() const { return record_; }

private:
    _WorldCupR record_;
};

class WorldCupUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setArr(const std::vector<_WorldCupR>& records);
    static void setState(int stage);
    static void setRole(int roleType, int career, int sex, const std::string& name);
};

class WorldCupUiLayer : public ui::Screen<WorldCupUiLayer> {
public:
    void setArr(const std::vector<_WorldCupR>& records);
    void setState(int stage);
    void setRole(int roleType, int career, int sex, const std::string& name);
    void setData(int tag, const _WorldCupR& record);
    void setSpriteFrame(int tag, const std::string& frame);
    void onCloseBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onWorldCup(const _WorldCupData& cup);
    void touchEnded(engine::Touch& touch);
    engine::Vec2 touchStart_;
};
