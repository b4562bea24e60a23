#pragma once
// The guild's lists without actions: the boss damage ranking (tag 64), the guild ranking (tag 60) and the donation
// ranking (tag 81); the last two share one scene file. Each asks for its rows when it opens and shows what the guild
// manager hands it.
#include "social/guild/GuildRecords.h"
#include "ui/Screen.h"
#include "ui/UiInterface.h"

#include "engine/scene/Sprite.h"

#include <string>
#include <vector>

class HtmlLabel;
namespace engine {
class ScrollView;
}

// A list row on the row picture, its labels built in code at fixed places and colours.
class GuildLabelRow : public engine::Sprite {
public:
    struct Label {
        float x;
        engine::Color3 colour;
    };
    void addLabels(std::initializer_list<Label> labels, float y);
    // The label with that tag, made at x (and half the row's height) in that colour when the row has none.
    HtmlLabel* getLabel(int tag, float x, engine::Color3 colour);
    void setLabel(int tag, const std::string& text);
    void setLabel(int tag, int value);  // unsigned, as the server's figures are shown
};

class ContributionRankItem : public GuildLabelRow {
public:
    static engine::Ref<ContributionRankItem> create();
    void setData(const _ContributionRankInfo& row);
};

class guildRankItem : public GuildLabelRow {
public:
    static engine::Ref<guildRankItem> create();
    void setData(const _guildRankInfo& row);
    std::string get_id() const { return id_; }
    void set_id(std::string id) { id_ = std::move(id); }

private:
    std::string id_;
};

class DonRankItem : public GuildLabelRow {
public:
    static engine::Ref<DonRankItem> create();
    void setData(const _guildMemInfo& member);
    void setlabel(int tag, const std::string& text) { setLabel(tag, text); }
    const _guildMemInfo& getData() const { return member_; }

private:
    _guildMemInfo member_;
};

class ContributionRankUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setMyRank(unsigned rank);
    static void setMyInjury(unsigned damage);
    static void setData(const std::vector<_ContributionRankInfo>& rows);
};

class ContributionRankUiLayer : public ui::Screen<ContributionRankUiLayer> {
public:
    void setMyRank(unsigned rank);
    void setMyInjury(unsigned damage);
    void setData(const std::vector<_ContributionRankInfo>& rows);
    void setTitleLabel(int i, const std::string& text);
    void onCloseBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    void onRanking(const std::vector<_ContributionRankInfo>& rows, int damage, int rank);
    engine::ScrollView* scroll_ = nullptr;
};

class guildRankUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setData(const std::vector<_guildRankInfo>& rows);
};

class DonationRankUi : public UiInterface {
public:
    engine::Ref<engine::Node> openUi() override;
    static void setData(const std::vector<_guildMemInfo>& rows);
};

class guildRankUiLayer : public ui::Screen<guildRankUiLayer> {
public:
    void setData(const std::vector<_guildRankInfo>& rows);
    void onCloseBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    engine::ScrollView* scroll_ = nullptr;
};

class DonationRankUiLayer : public ui::Screen<DonationRankUiLayer> {
public:
    void setData(const std::vector<_guildMemInfo>& rows);
    void onCloseBtn();
    void onEnter() override;

protected:
    void onLoaded() override;

private:
    engine::ScrollView* scroll_ = nullptr;
};
