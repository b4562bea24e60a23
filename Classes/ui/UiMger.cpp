/*
 * Keeps one facade per tag in a registry and turns it into a layer of the current scene and back.
 * init fills the registry; openui then looks the facade up, has it build its root node, counts the
 * sprite sheets which that build loaded and places the layer, while closeui either destroys the
 * layer or parks it. The facade's open flag and the set of open tags change together, and the
 * layer itself is not stored but looked up in the scene by its tag. A facade has to be registered
 * before its tag can open, and the screen offset has to be set before openui, which reads it at
 * that moment.
 */
#include "ui/UiMger.h"

#include "battle/ChestMsgBoxUi.h"
#include "battle/CombatSetUi.h"
#include "battle/CowBoyUi.h"
#include "battle/FightingUi.h"
#include "battle/FuBenFriendUi.h"
#include "battle/FuBenUi.h"
#include "battle/MapUi.h"
#include "battle/StatisticsUi.h"
#include "foundation/CFGReader.h"
#include "foundation/ServerTime.h"
#include "items/Backpackui.h"
#include "items/EquipSelectionUi.h"
#include "items/EquipTipUi.h"
#include "items/JianDingUi.h"
#include "items/RoleEquipUi.h"
#include "items/SuccinctUi.h"
#include "items/bag/BackpackFilterUi.h"
#include "items/bag/BulkSaleUi.h"
#include "items/build/CommonBuildUi.h"
#include "items/build/SpecialBuildUi.h"
#include "items/dianfengUi.h"
#include "items/forge/MeltingSelectionUi.h"
#include "items/forge/MeltingUi.h"
#include "items/forge/RuneInheritUi.h"
#include "items/forge/RuneSwallowUi.h"
#include "items/gems/GemFilterUi.h"
#include "items/gems/GemUpUi.h"
#include "items/gems/PreciousStonesUi.h"
#include "items/roleLookUi.h"
#include "mercenaries/MercenaryTrainingUi.h"
#include "mercenaries/MercenaryUi.h"
#include "mercenaries/MorePropertiesUi.h"
#include "mercenaries/cards/CardUi.h"
#include "mercenaries/cards/SmokeCardUi.h"
#include "mercenaries/cards/card10Ui.h"
#include "mercenaries/cards/cardGuide.h"
#include "shell/AccountUi.h"
#include "shell/ClientUpdata.h"
#include "shell/CreateUi.h"
#include "shell/Login.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shell/ServerListScreen.h"
#include "shell/SystemUi.h"
#include "shop/events/CangBaoGeUi.h"
#include "shop/events/GIRLActiviteUi.h"
#include "shop/events/HuoDongUi.h"
#include "shop/events/MeiRiHuoDong.h"
#include "shop/events/RewardDaysUi.h"
#include "shop/events/caipUi.h"
#include "shop/games/FishingUi.h"
#include "shop/games/fireStoneUi.h"
#include "shop/games/fuwenChatchUi.h"
#include "shop/games/luopanUi.h"
#include "shop/gifts/LeiJiChongZhiUi.h"
#include "shop/gifts/LiBaoUi.h"
#include "shop/gifts/firstPayUi.h"
#include "shop/mall/ExchangeUi.h"
#include "shop/mall/MallUi.h"
#include "shop/pay/BuyGoldUi.h"
#include "shop/pay/RechargeUi.h"
#include "shop/pay/VipUi.h"
#include "skills/ShenJiUi.h"
#include "skills/SkillSetUi.h"
#include "skills/SkillUi.h"
#include "social/arena/ArenaUi.h"
#include "social/chat/ChatUi.h"
#include "social/friends/FindFriendUi.h"
#include "social/friends/FriendUi.h"
#include "social/guild/FlagSetUi.h"
#include "social/guild/GongHuiJianSheUi.h"
#include "social/guild/GuildExchangeUi.h"
#include "social/guild/GuildListUi.h"
#include "social/guild/GuildMemberUi.h"
#include "social/guild/GuildRankUi.h"
#include "social/guild/GuildSkillUi.h"
#include "social/guild/GuildWarUi.h"
#include "social/guild/MyGuildUi.h"
#include "social/honour/HonorStoresUi.h"
#include "social/mail/MailUi.h"
#include "social/ranks/RankLookUi.h"
#include "social/ranks/RankUi.h"
#include "social/team/TeamBattlesUi.h"
#include "social/team/TeamMemberUi.h"
#include "ui/HelpUi.h"
#include "ui/InputUi.h"
#include "ui/ItemTipUi.h"
#include "ui/MsgBoxEx.h"
#include "ui/MsgBoxUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/RefreshUi.h"
#include "ui/UiResourceMgr.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

// Two design widths to the right: a layer whose left edge stands here begins a whole screen beyond
// the visible one.
constexpr float kParkedX = 960;  // off the right edge of the 480-point design width
constexpr float kBandY = -80;    // where frames of ratio 1.45 to 1.5 stand a positioned screen
// Frame height divided by width, both ends included: 960 by 640 gives 1.5 and is in the band, 1136
// by 640 gives 1.775 and is not.
constexpr float kBandFrom = 1.45f, kBandTo = 1.5f;
constexpr int kTypeKeptForTutorial = 1;  // a screen's type that a tutorial step leaves open

}  // namespace

// A function-local static, built at the first call and shared from then on.
UiMger& UiMger::getInstance() {
    static UiMger manager;
    return manager;
}

// Creates the facades up front but asks none of them for a layer, so a scene file is read when
// openui first needs it. A new screen needs a line here with a tag of its own: addUi keeps the
// first facade under a tag and drops a later one.
void UiMger::init() {
    addUi(kTagMainUi, std::make_unique<mainUi>());
    addUi(kTagRoleUi, std::make_unique<roleUi>());
    addUi(kTagItemTipUi, std::make_unique<ItemTipUi>());
    addUi(kTagSystemUi, std::make_unique<systemUi>());
    addUi(kTagServerListUi, std::make_unique<ServerListScreen>());
    addUi(kTagLoginUi, std::make_unique<loginUi>());
    addUi(kTagCreateUi, std::make_unique<CreateUi>());
    ServerTime::getInstance().setDisplay(&roleUi::setserverTime);  // the hub shows the clock each second
    addUi(kTagInputUi, std::make_unique<inputUi>());
    addUi(kTagHelpUi, std::make_unique<helpUi>());
    addUi(kTagMsgBoxEx, std::make_unique<MsgBoxEx>());
    addUi(kTagAccountUi, std::make_unique<AccountUi>());
    addUi(kTagSuccinctUi, std::make_unique<SuccinctUi>());
    addUi(kTagStrengthenUi, std::make_unique<StrengthenUi>());
    addUi(kTagDianfengUi, std::make_unique<dianfengUi>());
    addUi(kTagRoleLookUi, std::make_unique<roleLookUi>());
    addUi(kTagFightingUi, std::make_unique<FightingUi>());
    addUi(kTagMapUi, std::make_unique<MapUi>());
    addUi(kTagChestMsgBoxUi, std::make_unique<ChestMsgBoxUi>());
    addUi(kTagStatisticsUi, std::make_unique<StatisticsUi>());
    addUi(kTagFightingMsgBoxUi, std::make_unique<FightingMsgBoxUi>());
    addUi(kTagCombatSetUi, std::make_unique<CombatSetUi>());
    addUi(kTagCowBoyUi, std::make_unique<cowBoyUi>());
    addUi(kTagFuBenUi, std::make_unique<FuBenUi>());
    addUi(kTagFuBenFriendUi, std::make_unique<FuBenFriendUi>());
    addUi(kTagSkillUi, std::make_unique<skillui>());
    addUi(kTagSkillSetUi, std::make_unique<skillSetUi>());
    addUi(kTagShenJiUi, std::make_unique<ShenJiUi>());
    addUi(kTagBackpackUi, std::make_unique<Backpackui>());
    addUi(kTagEquipSelectionUi, std::make_unique<EquipSelectionUi>());
    addUi(kTagRoleEquipUi, std::make_unique<RoleEquipUi>());
    addUi(kTagEquipTipUi, std::make_unique<EquipTipUi>());
    addUi(kTagJianDingUi, std::make_unique<JianDingUi>());
    addUi(kTagChatUi, std::make_unique<ChatUi>());
    addUi(kTagFriendUi, std::make_unique<FriendUi>());
    addUi(kTagFindFriendInputUi, std::make_unique<FindFriendInputUi>());
    addUi(kTagFindFriendEndUi, std::make_unique<FindFriendEndUi>());
    addUi(kTagMailUi, std::make_unique<MailUi>());
    addUi(kTagRaplyUi, std::make_unique<RaplyUi>());
    addUi(kTagBackpackFilterUi, std::make_unique<BackpackFilterUi>());
    addUi(kTagBulkSaleUi, std::make_unique<BulkSaleUi>());
    addUi(kTagPreciousStonesUi, std::make_unique<PreciousStonesUi>());
    addUi(kTagGemFilterUi, std::make_unique<GemFilterUi>());
    addUi(kTagGemUpUi, std::make_unique<GemUpUi>());
    addUi(kTagCommonBuildUi, std::make_unique<CommonBuildUi>());
    addUi(kTagSpecialBuildUi, std::make_unique<SpecialBuildUi>());
    addUi(kTagMeltingUi, std::make_unique<MeltingUi>());
    addUi(kTagMeltingSelectionUi, std::make_unique<MeltingSelectionUi>());
    addUi(kTagRuneSwallowUi, std::make_unique<RuneSwallowUi>());
    addUi(kTagRuneInheritUi, std::make_unique<RuneInheritUi>());
    addUi(kTagCardUi, std::make_unique<CardUi>());
    addUi(kTagCard10Ui, std::make_unique<card10Ui>());
    addUi(kTagSmokeCardUi, std::make_unique<SmokeCardUi>());
    addUi(kTagCardGuide, std::make_unique<cardGuide>());
    addUi(kTagMorePropertiesUi, std::make_unique<MorePropertiesUi>());
    addUi(kTagMercenaryUi, std::make_unique<MercenaryUi>());
    addUi(kTagMercenaryTrainingUi, std::make_unique<MercenaryTrainingUi>());
    addUi(kTagGuildUi, std::make_unique<guildui>());
    addUi(kTagMyGuildUi, std::make_unique<myGuildUi>());
    addUi(kTagGuildMemberUi, std::make_unique<guildMemberUi>());
    addUi(kTagMemberOperationsUi, std::make_unique<MemberOperationsUi>());
    addUi(kTagGuildMgerUi, std::make_unique<guildMgerUi>());
    addUi(kTagFlagSetUi, std::make_unique<FlagSetUi>());
    addUi(kTagGongHuiJianSheUi, std::make_unique<GongHuiJianSheUi>());
    addUi(kTagDonationUi, std::make_unique<DonationUi>());
    addUi(kTagContributionRankUi, std::make_unique<ContributionRankUi>());
    addUi(kTagGuildRankUi, std::make_unique<guildRankUi>());
    addUi(kTagDonationRankUi, std::make_unique<DonationRankUi>());
    addUi(kTagGuildExchangeUi, std::make_unique<guildExchangeUi>());
    addUi(kTagGuildSkillUi, std::make_unique<guildSkillUi>());
    addUi(kTagGuildStarCraftUi, std::make_unique<GuildStarCraftUi>());
    addUi(kTagWorldCupUi, std::make_unique<WorldCupUi>());
    addUi(kTagHuoDongUi, std::make_unique<HuoDongUi>());
    addUi(kTagMeiRiHuoDong, std::make_unique<MeiRiHuoDong>());
    addUi(kTagGirlActiviteUi, std::make_unique<GIRLActiviteUi>());
    addUi(kTagCangBaoGeUi, std::make_unique<CangBaoGeUi>());
    addUi(kTagCaipUi, std::make_unique<caipUi>());
    addUi(kTagContinuePayUi, std::make_unique<continuePayUi>());
    addUi(kTagFirstThreeDaysUi, std::make_unique<firstthreeDaysUi>());
    addUi(kTagFishingUi, std::make_unique<FishingUi>());
    addUi(kTagLuopanUi, std::make_unique<luopanUi>());
    addUi(kTagFishingActivityUi, std::make_unique<fishingActivityUi>());
    addUi(kTagFireStoneUi, std::make_unique<fireStoneUi>());
    addUi(kTagFuwenChatchUi, std::make_unique<fuwenChatchUi>());
    addUi(kTagOnlineActivity, std::make_unique<onlineActivity>());
    addUi(kTagRankUi, std::make_unique<RankUi>());
    addUi(kTagArenaUi, std::make_unique<ArenaUi>());
    addUi(kTagRankLookUi, std::make_unique<RankLookUi>());
    addUi(kTagHonorStoresUi, std::make_unique<HonorStoresUi>());
    addUi(kTagTeamBattlesUi, std::make_unique<TeamBattlesUi>());
    addUi(kTagTeamMemberUi, std::make_unique<teamMemberUi>());
    addUi(kTagMallUi, std::make_unique<MallUi>());
    addUi(kTagBuyGoldUi, std::make_unique<BuyGoldUi>());
    addUi(kTagVipUi, std::make_unique<VipUi>());
    addUi(kTagRechargeUi, std::make_unique<RechargeUi>());
    addUi(kTagLiBaoUi, std::make_unique<LiBaoUi>());
    addUi(kTagExchangeUi, std::make_unique<ExchangeUi>());
    addUi(kTagFirstPayUi, std::make_unique<firstPayUi>());
    addUi(kTagDays7Ui, std::make_unique<Days7Ui>());
    addUi(kTagLeiJiChongZhiUi, std::make_unique<LeiJiChongZhiUi>());
    RefreshUi::install();
}

// Takes ownership. A null facade is ignored. For a tag already present the new facade is destroyed
// on return and the registered one stays, so pointers handed out by getUI survive a second init.
void UiMger::addUi(int tag, std::unique_ptr<UiInterface> ui) {
    if (ui && !registry_.count(tag)) registry_.emplace(tag, std::move(ui));
}

// The tags come out in ascending order, whatever order they were added in, because the registry is
// an ordered map.
std::vector<int> UiMger::registeredTags() const {
    std::vector<int> tags;
    for (const auto& [tag, ui] : registry_) tags.push_back(tag);
    return tags;
}

// The pointer is borrowed: the registry owns the facade until destroy. An unregistered tag gives
// null, which openui and closeui rely on to ignore it.
UiInterface* UiMger::getUI(int tag) const {
    auto found = registry_.find(tag);
    return found == registry_.end() ? nullptr : found->second.get();
}

// False for an unregistered tag as well as for a closed screen. A parked screen counts as closed
// although its layer is still in the scene, so this and getUInode can give different answers.
bool UiMger::isopenui(int tag) const {
    UiInterface* ui = getUI(tag);
    return ui && ui->open_;
}

// An unset source and a source that returns null both lead to the running scene. The result can
// still be null, so openui and getUInode test it.
engine::Node* UiMger::getCurScene() const {
    if (sceneSource_) {
        if (engine::Node* scene = sceneSource_()) return scene;
    }
    return engine::Director::instance().runningScene();
}

// Asks the scene at each call instead of keeping a pointer, so a change of scene or a destroyed
// layer leaves nothing stale here. It finds parked layers too.
engine::Node* UiMger::getUInode(int tag) const {
    engine::Node* scene = getCurScene();
    return scene ? scene->getChildByTag(tag) : nullptr;
}

engine::Size UiMger::getFrameSize() const { return engine::Director::instance().frameSize(); }

// The offset is held twice, here for placing layers and in the director for the scene reader.
// Changing it through this method keeps the two equal.
void UiMger::setScreenOffset(engine::Size offset) {
    offset_ = offset;
    engine::Director::instance().setScreenOffset(offset);
}

// A frame width of 0 gives ratio 0, which lies below the band, so the division is skipped and the
// screen gets its normal place.
bool UiMger::lowered(int tag) const {
    const engine::Size frame = getFrameSize();
    const float ratio = frame.width > 0 ? frame.height / frame.width : 0;
    return ratio >= kBandFrom && ratio <= kBandTo && tag != kTagCreateUi && tag != kTagServerListUi;
}

// An offset of 0 by -50 gives (0, -25), or (0, -80) inside the band: the -80 replaces half the
// offset and is not added to it. The result has to match the positions that openui sets, because
// the scene file is read with this y before the layer exists.
engine::Vec2 UiMger::placementOf(int tag) const {
    return {offset_.width * 0.5f, lowered(tag) ? kBandY : offset_.height * 0.5f};
}

// Opens a closed screen; a call for one that is already open does nothing. If the scene has no
// layer under the tag the facade builds one, otherwise the parked layer returns with the content
// it had. The unnamed second parameter has no effect.
void UiMger::openui(int tag, bool) {
    engine::Node* scene = getCurScene();
    UiInterface* ui = getUI(tag);
    if (!scene || !ui || ui->open_) return;
    engine::Node* layer = scene->getChildByTag(tag);
    if (!layer) {
        // The reader holds the file's edge-anchored nodes to the visible design from where the layer will stand; a
        // screen that places itself stands at the origin.
        struct Placement {
            // The placement holds for the build alone. The destructor clears it on both ways out
            // of the block, the early return after a failed build included, so a later read does
            // not inherit this screen's y.
            explicit Placement(float y) { engine::Director::instance().setLayerPlacement(y); }
            ~Placement() { engine::Director::instance().setLayerPlacement(std::nullopt); }
        } const placement(ui->isSetPos() ? placementOf(tag).y : 0);
        // The build also fills the facade's set of sheets, so the sheets can be counted only after
        // it.
        engine::Ref<engine::Node> built = ui->openUi();
        if (tag == kTagRoleUi) login::getInstance()->refreshMoney();  // each new hub asks for the balance
        if (!built) {
            // A screen whose file cannot be read stays closed, so that it can be tried again.
            engine::log::warn("screen {} could not be built", tag);
            return;
        }
        // The build has succeeded from here on. Flag, sheet counts and scene node are set
        // together, and closeui takes back all three for a screen that it destroys.
        ui->open_ = true;
        // Counted per build, not per opening: a parked screen keeps its count, and the branch
        // below that brings it back adds none.
        UiResourceMgr::getInstance().retainPlistFile(ui->sheets_);
        // The tag given here is the one getUInode looks for. The scene holds the layer from now
        // on, as the local reference ends with this block.
        layer = scene->addChild(built, ui->getZOrder(), tag);
        if (ui->isSetPos()) {
            // With the anchor at (0, 0) the position below is that of the layer's lower left
            // corner, so half the offset shifts the screen as a whole.
            layer->setAnchorPoint({0, 0});
            layer->setPosition(offset_.width * 0.5f, offset_.height * 0.5f);
        }
    } else {
        ui->open_ = true;
        // Brings a parked layer back from x 960. Its y is set again too, so an offset changed in
        // the meantime takes effect.
        if (!ui->canClose() && ui->isSetPos()) layer->setPosition(offset_.width * 0.5f, offset_.height * 0.5f);
    }
    // Both branches have set the flag; the tag joins the set that closeArrUi and closeTGuideUi
    // walk.
    open_.insert(tag);
    // Frames of ratio 1.45 to 1.5 stand the screen lower down.
    if (ui->isSetPos() && lowered(tag)) layer->setPosition(offset_.width * 0.5f, kBandY);
}

// An unregistered or closed screen is left alone. Flag and set are cleared before the layer is
// touched, so a nested call for the same tag during the teardown returns at once.
void UiMger::closeui(int tag) {
    UiInterface* ui = getUI(tag);
    if (!ui || !ui->open_) return;
    open_.erase(tag);
    ui->open_ = false;
    engine::Node* layer = getUInode(tag);
    // Destroying gives back the sheets and the node, and the next openui builds afresh. Parking
    // keeps both and just moves the layer, which makes reopening cheap but holds the memory.
    if (ui->canClose()) {
        UiResourceMgr::getInstance().releasePlistFile(ui->sheets_);
        if (layer) {
            // The layer lives to the end of the frame without its children: nothing that comes meanwhile (news of
            // a manager, a deferred call) may reach it.
            layer->endBindings();
            layer->removeAllChildren(true);
            layer->removeFromParent(true);
        }
        // These names have been given back; the next build fills the set again.
        ui->sheets_.clear();
        // Has to follow the removal of the children, since sprites still in the layer keep their
        // textures in use. The purge inside releasePlistFile ran before that, and only if a sheet
        // was unloaded.
        engine::TextureCache::instance().purgeUnused();
    } else if (layer) {
        // Changes x and keeps y; the node, its children and its sheet counts stay as they are for
        // the next openui.
        layer->setPosition(kParkedX, layer->position().y);
    }
    if (tag == kTagFightingUi) {
        // Leaving the battle tab: the chat strip belongs to it, and the steps that point at its map button end.
        if (isopenui(kTagChatUi)) FightingUi::showChatUi(false);
        // A guide step of another type stays up when the battle screen closes.
        NewPlayerGuide* guide = NewPlayerGuide::getInstance();
        if (guide->getType() == kGuideMapBtn || guide->getType() == kGuideMapBtn2) guide->hide();
    }
}

// Takes down the open screens from the highest tag to the lowest, without asking canClose: a
// screen that closeui would park loses its layer here too, and is built anew next time. The set is
// cleared after the walk and not during it, which keeps the iterator valid. A layer parked earlier
// is not in the set and is not touched.
void UiMger::closeArrUi() {
    for (auto tag = open_.rbegin(); tag != open_.rend(); ++tag) {
        if (engine::Node* layer = getUInode(*tag)) {
            layer->endBindings();
            layer->removeFromParent(true);
        }
        if (UiInterface* ui = getUI(*tag)) {
            UiResourceMgr::getInstance().releasePlistFile(ui->sheets_);
            ui->open_ = false;
        }
    }
    open_.clear();
}

// Clears the open screens out of the way of a tutorial step, apart from those of type 1. It goes
// through closeui and not closeArrUi, so a screen that parks keeps its layer.
void UiMger::closeTGuideUi() {
    // Tutorial steps happen in the world only; login and role creation keep their screens.
    if (clientUpdata::getInstance()->getCurScene() != kSceneWorld) return;
    // Walks a copy: closing a screen changes the open set.
    std::set<int> tags = open_;
    for (auto tag = tags.rbegin(); tag != tags.rend(); ++tag) {
        UiInterface* ui = getUI(*tag);
        if (ui && ui->getType() != kTypeKeptForTutorial) {
            // The chat goes the way the battle screen hides it, so that its strip gives the buttons back.
            if (*tag == kTagChatUi) {
                FightingUi::showChatUi(false);
            } else {
                // Does nothing for a screen that went down together with an earlier one: it is
                // still in the copy, but closeui finds it closed and returns.
                closeui(*tag);
            }
        }
        MsgBoxUiMger::getInstance()->closeArrUi();
    }
}

// The bottom menu makes the screen the current one of the main area; before the world builds it the screen simply
// opens.
void UiMger::OpenUiToMianUi(int tag) {
    // Looks for the menu's layer in the scene, not for its open flag.
    if (getUInode(kTagSystemUi)) {
        // The tag is handed on by number, so it has to be a value of eworldChildTag as well.
        systemUi::child_openUi(static_cast<eworldChildTag>(tag));
    } else {
        openui(tag);
    }
}

// Reads one scene file into a node tree on behalf of a facade's openUi. The loaders map the class
// names in the file to factories such as zunoLoader gives. The result is null when the file cannot
// be read, and openui then leaves the screen closed.
engine::Ref<engine::Node> UiMger::readUiFromCCBI(const std::string& name, engine::SceneReader::Loaders loaders,
                                                 std::set<std::string>& sheets) {
    engine::SceneReader reader(std::move(loaders));
    // Folder, name and extension are joined with no separator, so the configured folder has to end
    // in its own: "ui/" and "Main" give "ui/Main.ccbi".
    std::string path = CFGReader::instance().get_profile_string("Art", "UI", "") + name + ".ccbi";
    engine::Ref<engine::Node> root = reader.read(path);
    // Assigned whether or not the read succeeded, so names from an earlier build do not linger.
    sheets = std::set<std::string>(reader.sheets().begin(), reader.sheets().end());
    return root;
}

// Deletes the facades, so pointers got from getUI are dead afterwards. Layers and sheet counts are
// not given back here; closeArrUi does that and needs the facades' sheet sets, so it has to run
// first where they matter.
void UiMger::destroy() {
    registry_.clear();
    open_.clear();
}
