/*
 * Runs the gift pack window and the tutorial steps tied to gift packs. The layer rebuilds its rows
 * from the gift manager's list, stacks them in a scroll view and points the guide at the newbie
 * pack when that can be claimed. Claims go out through the gift manager, while gift codes are
 * typed in the input panel and sent and answered here. A separate static object listens to the
 * manager's signals, so list redraws and guide steps do not depend on the window being open.
 */
#include "shop/gifts/LiBaoUi.h"

#include "foundation/StringMgr.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "shell/MainUi.h"
#include "shell/RoleUi.h"
#include "shell/SeverList.h"
#include "shell/SystemUi.h"
#include "shell/jniManager.h"
#include "shop/events/GiftMgr.h"
#include "ui/InputUi.h"
#include "ui/NewPlayerGuide.h"
#include "ui/Screen.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"
#include "engine/text/RichLabel.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/NineSlice.h"
#include "engine/widgets/ScrollView.h"

#include <algorithm>

namespace {

enum Child { kList = 0, kCaption = 1, kCodeMenu = 2 };
enum CodeMenuItem { kCodeItem = 0 };
enum RowChild { kRowIcon = 0, kRowBack = 1, kRowText = 2, kRowMenu = 3 };
enum RowMenuItem { kClaimButton = 0 };
constexpr int kCmdGiftCode = 1003;
constexpr const char* kFieldCode = "SN";
constexpr float kWaitSeconds = 15;
constexpr int kNewbiePack = 4001;
constexpr int kTextCaption = 1143, kTextClaim = 3422;
constexpr engine::Color3 kClaimColour{58, 42, 16};
constexpr int kTextCodeTitle = 60071, kTextCodePrompt = 60069, kTextCodeFirst = 60114;
constexpr int kPlatformPlain = 1;
constexpr int kLayerPriority = -2, kButtonPriority = -3;
// The icon and the button stand at the row's middle height; the text hangs from just below its top edge.
constexpr float kIconX = 60, kClaimX = 420;
// The left edge is counted back from the middle of the row: a back 500 wide puts the text at 250 -
// 120 = 130.
constexpr float kTextLeft = 120, kTextMargin = 22, kLineSpacing = 4, kTextWidth = 262;
constexpr float kBackInset = 16;
constexpr int kSmall = 14, kLarge = 16;
constexpr int kHubScreen = 1;
constexpr int kLevelPackStep = 36, kGuideLevelPack = 2;
constexpr int kLevelPackStage = 6;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// One pack: its back, icon, title and description, and the claim button, enabled while the pack can be claimed.
class LiBaoItemUI : public engine::Node {
public:
    static engine::Ref<LiBaoItemUI> create() {
        auto row = engine::make<LiBaoItemUI>();
        row->build();
        return row;
    }
    // The text must be set before fitText, which reads the label's new height.
    void setDate(const _GiftNode& gift) {
        gift_ = gift;
        if (label_)
            label_->setMarkup(UiTools::getHLStr(HtmlLabel::convertLessSign(gift.title), kLarge, "ffcc00") + "<br/>" +
                              UiTools::getHLStr(HtmlLabel::convertLessSign(gift.context), kSmall, "00ff00"));
        if (claim_) claim_->setEnabled(gift.claimable);
        fitText();
    }
    float getheight() const { return back_ ? back_->contentSize().height : 0; }
    // The button's rectangle in world coordinates, for the guide to point at; an empty rectangle
    // if the row has no button. It holds only until the list is next laid out or scrolled.
    engine::Rect getBtnRect() const {
        return claim_ ? engine::Rect{claim_->convertToWorldSpace({0, 0}), claim_->contentSize()} : engine::Rect{};
    }
    int giftId() const { return gift_.giftId; }

private:
    // A long description makes the row taller rather than run over its frame; the icon and button stay centred.
    void fitText() {
        if (!back_ || !label_) return;
        // With a frame 100 high, a text of 40 needs 84 and the row stays at 100. A text of 120
        // needs 164, so the lift is 32 and the icon stands at 50 + 32 = 82, the new middle.
        // Measuring from baseHeight_, not the current height, lets a row shrink again when its
        // text gets shorter.
        const float height = std::max(baseHeight_, label_->contentSize().height + 2 * kTextMargin);
        back_->setContentSize({back_->contentSize().width, height});
        setContentSize(back_->contentSize());
        label_->setPosition(label_->position().x, height - kTextMargin);
        const float lift = (height - baseHeight_) / 2;
        if (icon_) icon_->setPosition(kIconX, baseHeight_ / 2 + lift);
        if (claim_) claim_->setPosition(kClaimX, baseHeight_ / 2 + lift);
    }

    // Runs once, from create, before setDate. The members keep plain pointers to children that the
    // row itself holds.
    void build() {
        auto back = engine::NineSlice::createWithFrameName("libaoui_item_back");
        back->setInsets({kBackInset, kBackInset, kBackInset, kBackInset});
        back->setAnchorPoint({0, 0});
        // The height of the untouched frame, read before fitText can stretch it.
        baseHeight_ = back->contentSize().height;
        back_ = back.get();
        addChild(back, 0, kRowBack);
        setContentSize(back->contentSize());
        auto icon = engine::Sprite::createWithFrameName("libaoui_item_icon");
        icon->setPosition(kIconX, baseHeight_ / 2);
        icon_ = icon.get();
        addChild(icon, 0, kRowIcon);
        auto claim = UiTools::createItemImageBtn("libaoui_linqu_btn", "libaoui_linqu_btn", "libaoui_linqu_btn_h", this,
                                                 &LiBaoItemUI::onLingQuBtn);
        auto menu = engine::Menu::create();
        menu->setPosition(0, 0);
        // Set here because the layer's pass over its menus in onLoaded runs before there are any
        // rows, and later rebuilds do not repeat it.
        menu->setTouchPriority(kButtonPriority);
        // Without a button the menu is added empty, and the row still shows its text.
        if (claim) {
            auto caption = HtmlLabel::create(StringMgr::getInstance().getString2(kTextClaim), "", kLarge);
            caption->setColor(kClaimColour);
            caption->setPosition(claim->contentSize().width / 2, claim->contentSize().height / 2);
            claim->addChild(caption);
            claim->setPosition(kClaimX, baseHeight_ / 2);
            claim_ = claim.get();
            menu->addChild(claim, 0, kClaimButton);
        }
        addChild(menu, 0, kRowMenu);
        auto label = engine::RichLabel::create();
        // Anchored at its top left corner, so a longer text grows downwards from the margin.
        label->setAnchorPoint({0, 1});
        label->setPosition(back->contentSize().width * 0.5f - kTextLeft, baseHeight_ - kTextMargin);
        label->setLineSpacing(kLineSpacing);
        label->setPreferredSize({kTextWidth, 0});  // wraps short of the claim button
        label_ = label.get();
        addChild(label, 0, kRowText);
    }
    void onLingQuBtn(engine::Node*) { GiftMgr::getInstance()->sendGetGift(gift_.giftId); }

    _GiftNode gift_;
    engine::NineSlice* back_ = nullptr;
    engine::Sprite* icon_ = nullptr;
    float baseHeight_ = 0;
    engine::MenuItemImage* claim_ = nullptr;
    engine::RichLabel* label_ = nullptr;
};

class LiBaoUiLayer : public ui::Screen<LiBaoUiLayer> {
public:
    using Node::update;
    void update() {
        // The container holds the rows, so removing them may free them; the list of pointers is
        // cleared right after and nothing reads it in between.
        for (LiBaoItemUI* row : rows_) row->removeFromParent(true);
        rows_.clear();
        for (const _GiftNode& gift : GiftMgr::getInstance()->getGiftList()) addItem(gift);
        NewPlayerGuide* guide = NewPlayerGuide::getInstance();
        const int step = guide->getType();
        const _GiftNode* newbie = nullptr;
        for (const _GiftNode& gift : GiftMgr::getInstance()->getGiftList())
            if (gift.giftId == kNewbiePack) {
                newbie = &gift;
                break;
            }
        // Looked up after the rows are laid out, since the guide needs the button's final
        // position. Null if the list has no such pack or the scene has no scroll view.
        LiBaoItemUI* row = getchiae(kNewbiePack);
        // The guide moves on to the row if it was pointing at the gift button or no step is
        // running (-1). If the pack cannot be claimed, a guide still at the gift button is hidden;
        // other steps are left alone.
        if (newbie && newbie->claimable && (step == kGuideGiftBtn || step == -1) && row) {
            guide->show(row->getBtnRect(), kGuideGiftRow);
        } else if (step == kGuideGiftBtn) {
            guide->hide();
        }
    }
    void addItem(const _GiftNode& gift) {
        if (!scroll_) return;
        auto row = LiBaoItemUI::create();
        row->setDate(gift);
        // The container takes hold of the row here; rows_ keeps only a plain pointer.
        scroll_->container()->addChild(row);
        rows_.push_back(row.get());
        updataVeic();
    }
    // Stacks the rows upwards from 0 in list order, so the first gift lies lowest. Heights of 100,
    // 130 and 100 give positions 0, 100 and 230 and a container 330 high. The heights come from
    // fitText, so setDate must have run on each row.
    void updataVeic() {
        if (!scroll_) return;
        float y = 0;
        for (LiBaoItemUI* row : rows_) {
            row->setPosition(row->position().x, y);
            y += row->getheight();
        }
        engine::Node* container = scroll_->container();
        container->setContentSize({container->contentSize().width, y});
        // Set after the container's size, on which the minimum offset depends.
        scroll_->setContentOffset(scroll_->minContainerOffset());
    }
    // Null when no row shows that pack; the first match wins.
    LiBaoItemUI* getchiae(int giftId) const {
        for (LiBaoItemUI* row : rows_)
            if (row->giftId() == giftId) return row;
        return nullptr;
    }

protected:
    void onLoaded() override {
        scroll_ = child<engine::ScrollView>(kList);
        if (scroll_) {
            // The rows need this container, so it is in place before the first update call below.
            auto container = engine::Node::create();
            container->setContentSize(scroll_->viewSize());
            scroll_->setContainer(container);
        }
        // Served before the layer, which swallows every touch: the close button is a control button.
        UiTools::setAllChildernPriority<engine::Menu>(this, kButtonPriority);
        UiTools::setAllChildernPriority<engine::ControlButton>(this, kButtonPriority);
        if (scroll_) scroll_->setTouchPriority(kButtonPriority);
        onSelector("onCDKeyBtn", &LiBaoUiLayer::onCDKeyBtn);
        onSelector("onCloseBtn", &LiBaoUiLayer::onCloseBtn);
        listen(kCmdGiftCode, &LiBaoUiLayer::onSN);
        update();
        UiTools::setLableStr(child(kCaption), StringMgr::getInstance().getString2(kTextCaption));
        // The gift code button goes away only if both conditions hold; otherwise it stays as the
        // scene file has it.
        if (jniManager::getPlatform() == kPlatformPlain && SeverList::getInstance()->mdSwitch() == 0) {
            engine::Node* menu = child(kCodeMenu);
            if (auto* item = menu ? dynamic_cast<engine::MenuItem*>(menu->getChildByTag(kCodeItem)) : nullptr) {
                item->setEnabled(false);
                item->setVisible(false);
            }
        }
    }
    void onEnter() override {
        Screen::onEnter();
        // Returning true claims each touch that the buttons did not take, so it does not reach
        // what lies behind the window. Nothing is done with the later phases of the touch.
        setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
    }

private:
    void onCDKeyBtn(engine::Node*) {
        UiMger& screens = UiMger::getInstance();
        screens.openui(kTagInputUi);
        inputUi::setTitle(text(kTextCodeTitle));
        inputUi::setPlaceHolder(text(kTextCodePrompt));
        inputUi::showQuXiaoBtn();
        // The panel must be open before its layer can be found by tag; the typed code then comes
        // back through the signal to onCDKey.
        if (auto* input = screens.getUiNode<inputUiLayer>(kTagInputUi))
            input->textSignal.connect(this, &LiBaoUiLayer::onCDKey);
    }
    void onCDKey(const std::string& code) {
        if (code.empty()) {
            TipUi::getInstance()->pushStr(text(kTextCodeFirst));
            return;
        }
        // The writer is shared by all requests, so it is reset before the code is written.
        CNetWriter::resetDataNoRefCount();
        CNetWriter::writeString(kFieldCode, code.c_str());
        HttpUrl::getInstance()->sendMesg(kCmdGiftCode, kWaitSeconds);
    }
    int onSN(CMemoryStream* stream) {
        CNetReader* reply = acceptReply(stream);
        if (!reply) return 0;
        // The reply is read in sequence: result, coins, diamonds. Changing the order would mix up
        // the values.
        const int k = reply->getInt();
        const int coins = reply->getInt();
        const int diamonds = reply->getInt();
        roleMger* role = roleMger::getInstance();
        // Both numbers are new balances that replace the old ones, not amounts to add, and they
        // are taken over whatever the result is.
        role->setAtrr(kAttrCoins, coins);
        role->setAtrr(kAttrDiamonds, diamonds);
        if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
        // The result picks the message by offset: 0 gives text 60114, 2 gives 60116. Text 60114
        // also serves as the tip for an empty code.
        DisplayTipsUi::getInstance()->push(UiTools::getHLStr(text(kTextCodeFirst + k), kSmall, "00ff00"));
        return 0;
    }
    void onCloseBtn(engine::Node*) { UiMger::getInstance().closeui(kTagLiBaoUi); }

    // Null if the scene file has no list; addItem and updataVeic then do nothing.
    engine::ScrollView* scroll_ = nullptr;
    std::vector<LiBaoItemUI*> rows_;  // held by the scroll view's container
};

LiBaoUiLayer* shown() { return UiMger::getInstance().getUiNode<LiBaoUiLayer>(kTagLiBaoUi); }

// The tutorial steps that the gift replies start, whichever window is open.
struct GiftGuide : Trackable {
    void connect() {
        GiftNews& news = GiftMgr::getInstance()->news;
        news.listRead.connect(this, &GiftGuide::onList);
        news.levelPackDue.connect(this, &GiftGuide::onLevelPack);
        news.newbiePackClaimed.connect(this, &GiftGuide::onNewbiePack);
    }
    // Redraws the list if the window is open and does nothing otherwise.
    void onList() { LiBaoUi::update(); }
    void onLevelPack() {
        NewPlayerGuide* guide = NewPlayerGuide::getInstance();
        // A running step is not interrupted, and a player who has finished this stage is not led
        // through it again.
        if (guide->getType() != -1 || guide->isFinish(kLevelPackStage)) return;
        if (UiMger::getInstance().isopenui(kHubScreen))
            roleUi::showGuide(kGuideLevelPack);
        else
            NewPlayerGuide::getInstance()->show(systemUi::getRoleBtnWinPos(), kLevelPackStep);
    }
    void onNewbiePack() {
        const int step = NewPlayerGuide::getInstance()->getType();
        // Goes on from the step that pointed at the pack's claim button, or starts afresh when no
        // step is running. With the hub screen open the guide points at a place inside it,
        // otherwise at the button that leads there.
        if (step != kGuideGiftRow && step != -1) return;
        if (UiMger::getInstance().isopenui(kHubScreen))
            NewPlayerGuide::getInstance()->show(roleUi::getlpRolePos(), kGuideHero4);
        else
            NewPlayerGuide::getInstance()->show(systemUi::getRoleBtnWinPos(), kGuideRoleBtn4);
    }
};

}  // namespace

LiBaoUi::LiBaoUi() {
    // Both statics are set up once, however many LiBaoUi objects are made, so each signal is
    // connected a single time. The guide must be declared first, because the second initialiser
    // calls connect on it. It lives until the program ends, well past any one window.
    static GiftGuide guide;
    static const bool connected = (guide.connect(), true);
    (void)connected;
}

engine::Ref<engine::Node> LiBaoUi::openUi() {
    // Only the layer comes from the scene file; the rows are built in code.
    return UiMger::getInstance().readUiFromCCBI("libaoui", {{"LiBaoUiLayer", zunoLoader<LiBaoUiLayer>::loader()}},
                                                sheets());
}

void LiBaoUi::update() {
    if (LiBaoUiLayer* layer = shown()) layer->update();
}
