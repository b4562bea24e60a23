/*
 * Shows three cumulative-recharge stages and lets the player claim them. The layer picks three
 * stage ids from the gift manager's record and hands each row a gift; the row works out its button
 * and hint from the payment total, then fills title, icon and amounts from the cgift table. A tap
 * goes out through the gift manager and changes nothing in the row itself. The window is redrawn
 * when the manager's stageRead signal fires or updateData is called from outside.
 */
#include "shop/gifts/LeiJiChongZhiUi.h"

#include "foundation/CFGReader.h"
#include "foundation/Database.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "shop/ShopRules.h"
#include "shop/events/GiftMgr.h"
#include "ui/HtmlLabel.h"
#include "ui/Screen.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/Menu.h"

#include <optional>

namespace {

// Tags of the layer's children in the scene file. The rows carry 1, 2 and 3; kRows is their count,
// not a tag of its own.
enum Child { kBanner = 0, kFirstRow = 1, kRows = 3 };
enum RowChild { kTitle = 0, kHint = 1, kIcon = 2, kIconFrame = 3, kCount = 4, kCoins = 5, kMenu = 6 };
enum MenuItem { kClaimButton = 0 };
constexpr int kStageLow = 5000, kStageHigh = 5999;
constexpr int kLastRowsFrom = 5025;  // from here on the last three stages stay in view
constexpr int kDiamondsItem = 1;
constexpr int kTextEarlierFirst = 100583, kTextShortfall = 100584;
constexpr int kButtonPriority = -3;
constexpr const char* kBannerPicture = "HuoDong_Leiji.png";
constexpr const char* kDiamondFrame = "zhanKuangUi_s_zuan";

// Gives 0 for a record whose id lies outside 5000 to 5999; both ends count as stages.
int stageOf(const _GiftNode& record) {
    return record.giftId >= kStageLow && record.giftId <= kStageHigh ? record.giftId : 0;
}

class LeiJiChongZhiUiItem : public engine::Node, public engine::SceneNodeDelegate {
public:
    static engine::Ref<LeiJiChongZhiUiItem> create() { return engine::make<LeiJiChongZhiUiItem>(); }
    void onSceneLoaded() override {
        if (engine::Node* menu = getChildByTag(kMenu))
            claim_ = dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kClaimButton));
        if (claim_) {
            // The callback is held by a button inside this row, so it keeps a watch instead of a
            // plain pointer and does nothing once the row is gone.
            engine::Watch<LeiJiChongZhiUiItem> watch(this);
            claim_->setCallback([watch](engine::Node*) {
                if (LeiJiChongZhiUiItem* row = watch.get()) row->onLingQuBtn();
            });
        }
    }
    void setData(const _GiftNode& gift) {
        gift_ = gift;
        const int shownStage = gift.giftId;
        const int reached = GiftMgr::getInstance()->getLeiJi().giftId;
        setClaimable(gift.claimable);
        // With no record (0), or one already past this stage, the flag passed in alone decides the
        // button. Otherwise the payment total can enable it too: for a threshold of 500, 320 paid
        // gives a hint with 180 in place of the "*", while 500 paid enables the button even if the
        // flag came in false.
        if (reached == 0 || reached > shownStage) {
            setLabel(kHint, "");
        } else {
            const int needed = shop::stageThreshold(shownStage);
            const int sum = roleMger::getInstance()->getCumulativePay();
            if (sum >= needed) {
                setClaimable(true);
                setLabel(kHint, "");
            } else {
                setLabel(kHint,
                         UiTools::replaceStr(StringMgr::getInstance().getString(kTextShortfall), "*", needed - sum));
            }
        }
        // The row is read whole before the catalogue is asked: the database runs one query at a time.
        struct Reward {
            std::string title;
            int itemId = 0, num = 0, gold = 0;
        };
        // Empty means that no catalogue row matched, which a reward full of zeros could not tell
        // apart.
        std::optional<Reward> reward;
        c_db_manager& db = c_db_manager::getSingleton();
        c_sql_command* command = db.begin_operation("SELECT * FROM cgift WHERE giftid = ?1");
        // Button and hint are set by now, so without a query the row only keeps its previous
        // title, icon and amounts.
        if (!command) return;
        command->set_integer32(1, shownStage);
        if (c_sql_table* table = db.create_table()) {
            const int title = table->get_index("title"), item = table->get_index("id"), num = table->get_index("num"),
                      gold = table->get_index("gold");
            while (table->retrieve_row())  // the last row wins
                reward = Reward{table->get_text(title), table->get_integer32(item), table->get_integer32(num),
                                table->get_integer32(gold)};
            db.destroy_table(table);
        }
        db.end_operation(command);
        if (!reward) return;  // the scene file's labels and icons stay
        setLabel(kTitle, reward->title);
        // Diamonds have a frame of their own and skip the item table; other ids take the icon name
        // from there.
        engine::SpriteFrame* icon =
            reward->itemId == kDiamondsItem
                ? engine::FrameCache::instance().get(kDiamondFrame)
                : UiTools::getIconFrameByName(
                      BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(reward->itemId)).icon);
        setLabel(kCount, FormatStr("x%d", reward->num));
        setSprite(kIcon, icon);
        setSprite(kIconFrame, UiTools::getIconFrameByName("1"));
        setLabel(kCoins, FormatStr("%d", reward->gold));
    }

private:
    // Keeps the stored flag and the button in step, because onLingQuBtn tests the flag and not the
    // button.
    void setClaimable(bool on) {
        gift_.claimable = on;
        if (claim_) claim_->setEnabled(on);
    }
    void setLabel(int tag, const std::string& text) {
        if (auto* label = dynamic_cast<HtmlLabel*>(getChildByTag(tag))) label->setString(text);
    }
    // A null frame leaves the current picture in place.
    void setSprite(int tag, engine::SpriteFrame* frame) {
        if (auto* sprite = dynamic_cast<engine::Sprite*>(getChildByTag(tag)); sprite && frame) sprite->setFrame(frame);
    }
    // The payment total can enable a row while an earlier stage is still open. With the record at
    // 5010, a tap on row 5010 sends the request, but a tap on row 5011 only floats the tip text.
    void onLingQuBtn() {
        if (!gift_.claimable) return;
        if (GiftMgr::getInstance()->getLeiJi().giftId >= gift_.giftId) {
            GiftMgr::getInstance()->sendGetGift(gift_.giftId);
        } else {
            DisplayTipsUi::getInstance()->push(
                UiTools::getHLStr(StringMgr::getInstance().getString(kTextEarlierFirst), 16, "ff0000"));
        }
    }

    _GiftNode gift_;
    // Belongs to the row's menu; stays null if the scene file has no such item.
    engine::MenuItem* claim_ = nullptr;
};

class LeiJiChongZhiUiLayer : public ui::Screen<LeiJiChongZhiUiLayer> {
public:
    void updateData() {
        const _GiftNode& record = GiftMgr::getInstance()->getLeiJi();
        const int reached = stageOf(record);
        for (int i = 0; i < kRows; ++i) {
            auto* row = dynamic_cast<LeiJiChongZhiUiItem*>(ui::findByTag(this, kFirstRow + i));
            if (!row) continue;
            // Three ids in a row from the current stage: 5010 gives 5010, 5011 and 5012. From 5025
            // on, and for 0, the window shows 5025 to 5027, so at 5026 the current stage is the
            // middle row.
            int stage = kLastRowsFrom + i;
            if (reached != 0 && reached < kLastRowsFrom) stage = reached + i;
            _GiftNode shown{stage, "", "", false};
            // The record's flag belongs to its own stage only; the other rows start as not
            // claimable, and setData may still enable them.
            if (stage == reached) shown.claimable = record.claimable;
            row->setData(shown);
        }
    }

protected:
    void onLoaded() override {
        auto* banner = dynamic_cast<engine::Sprite*>(ui::findByTag(this, kBanner));
        VODRA_ASSERT(banner != nullptr, "the cumulative-recharge window has no banner");
        if (banner) {
            const std::string folder = CFGReader::instance().get_profile_string("Art", "HuoDong", "");
            if (engine::Texture* texture = engine::TextureCache::instance().get(folder + kBannerPicture))
                banner->setTexture(texture);
        }
        GiftMgr::getInstance()->news.stageRead.connect(this, &LeiJiChongZhiUiLayer::updateData);
        // The first draw uses the record already held; later ones come through the signal
        // connected above.
        updateData();
        UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
    }
};

LeiJiChongZhiUiLayer* shown() { return UiMger::getInstance().getUiNode<LeiJiChongZhiUiLayer>(kTagLeiJiChongZhiUi); }

}  // namespace

engine::Ref<engine::Node> LeiJiChongZhiUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("LeiJiChongZhiUi",
                                                {{"LeiJiChongZhiUi", zunoLoader<LeiJiChongZhiUiLayer>::loader()},
                                                 {"LeiJiChongZhiUiItem", zunoLoader<LeiJiChongZhiUiItem>::loader()}},
                                                sheets());
}

void LeiJiChongZhiUi::updateData() {
    if (LeiJiChongZhiUiLayer* layer = shown()) layer->updateData();
}
