#pragma once
// The guild list (tag 54), the guild screen of a player without a guild: a page of up to seven guilds to join, the
// next page, a search by name, founding a guild, and the ways to the guild ranking and the world cup. The page, the
// requests and the replies are the guild manager's; the screen shows what the manager announces.
#include "social/guild/GuildRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

class guildui : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setList(const std::vector<_guildInfo>& list);
};

// One guild of the page: level, name, members and the join button.
class guildListItem : public engine::Sprite, public engine::SceneNodeDelegate {
public:
    static engine::Ref<guildListItem> create() { return engine::make<guildListItem>(); }
    void onSceneLoaded() override;
    std::string getGuildId() const { return guildId_; }
    void setGuildId(std::string id) { guildId_ = std::move(id); }
    void setData(const _guildInfo& info);
    void setLevels(int level);
    void setName(const std::string& name);
    void setMembers(int members, int cap);
    void setlabel(int tag, const std::string& text);
    void onJoinGuildBtn(SpriteButton*);

private:
    std::string guildId_;
};

class guilduiLayer : public ui::Screen<guilduiLayer> {
public:
    void setList(const std::vector<_guildInfo>& list);
    void onEnter() override;

    void onRefBtn();
    void onSearchBtn();
    void onCreateBtn();
    void onStarCraftBtn();
    void onRankBtn();
    void onSearch(const std::string& text);
    void onCreate(const std::string& name);

protected:
    void onLoaded() override;
};
