/*
 * Draws the lottery window and sells its ticket. The facade listens for the activity manager's
 * lottery signal and passes the manager's record to the layer if the window is open. The layer
 * picks its panels from that record alone, so a confirmed purchase just sends a request and
 * changes nothing on screen until the record is read again. On opening, the layer paints the
 * record already held and then asks for a fresh one.
 */
#include "shop/events/caipUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "shop/events/HuoDongMgr.h"
#include "shop/events/SpecialEventRules.h"
#include "ui/HtmlLabel.h"
#include "ui/MsgBoxUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/widgets/BitmapLabel.h"

namespace {

// These values are the child tags looked up in the loaded scene, so they must match it. Most
// lookups skip a child that is absent or of another type; the two number labels are made in code
// instead.
enum Child { kBanner = 0, kPoolPanel = 1, kBuyButton = 2, kTicketPanel = 3, kResultPanel = 4 };
enum PoolChild { kPoolDigits = 0, kPoolNeighbour = 1 };
enum TicketChild { kTicketNumber = 0 };
enum ResultChild { kWinnerHead = 0, kWinnerName = 1, kPrize = 2, kNumberPlace = 3, kWinNumber = 4 };

constexpr int kButtonPriority = -3;
constexpr float kNeighbourGap = 5;
constexpr int kDigitCell = 48;  // pixels of the digit picture
constexpr int kHeadKind = 1;
constexpr int kBoxSize = 14;
constexpr const char* kBoxColour = "ffffff";
constexpr const char* kDigitsPicture = "font/caipNumer.png";

constexpr int kTextTitle = 100461, kTextBuyTicket = 100528, kTextPrize = 100529;

std::string text(int id) { return StringMgr::getInstance().getString(id); }

// May be null, so callers test the result.
caipUiLayer* layer() { return UiMger::getInstance().getUiNode<caipUiLayer>(kTagCaipUi); }

// The number drawn in the lottery's digits, made when the panel has none yet.
engine::CharMapLabel* numberLabel(engine::Node* panel, int tag, int number) {
    // The number is set again with each reading, so a label already under the tag is reused;
    // adding a new one each time would stack labels in the panel.
    if (auto* label = dynamic_cast<engine::CharMapLabel*>(panel->getChildByTag(tag))) {
        label->setString(FormatStr("%d", number));
        return label;
    }
    const std::string file = CFGReader::instance().get_profile_string("Art", "UI", "") + kDigitsPicture;
    // The picture's cells are counted from the digit 0, so 305 draws cells 3, 0 and 5.
    engine::Ref<engine::CharMapLabel> made =
        engine::CharMapLabel::create(FormatStr("%d", number), file, kDigitCell, kDigitCell, U'0');
    made->setAnchorPoint({0.5f, 0.5f});
    engine::CharMapLabel* label = made.get();
    panel->addChild(made, 1, tag);
    return label;
}

}  // namespace

// ---- facade

caipUi::caipUi() { HuoDongMgr::getInstance()->news.lotteryRead.connect(this, &caipUi::onRead); }

engine::Ref<engine::Node> caipUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI(
        "caipUi", {{"caipUi", zunoLoader<caipUiLayer>::loader()}, {"SpriteButton", SpriteButtonLoader::loader()}},
        sheets());
}

void caipUi::onRead() { setData(*HuoDongMgr::getInstance()->getCAIPNode()); }

void caipUi::setData(_caipNode& record) {
    // With no window open the reading is not lost: the manager holds the record and onLoaded
    // paints from it.
    if (caipUiLayer* l = layer()) l->setData(record);
}

// ---- layer

void caipUiLayer::onLoaded() {
    if (auto* banner = child<engine::Sprite>(kBanner)) {
        banner->initWithFile(CFGReader::instance().get_profile_string("Art", "HuoDong", "") +
                             "HuoDong_caip.png");  // the scene file anchors it
    } else {
        engine::log::error("the lottery lacks its banner");
    }
    if (auto* buy = childAs<SpriteButton>(kBuyButton)) buy->clicked.connect(this, &caipUiLayer::onContrlBtn);
    // Painting before the request puts the panels into one definite state while the reply is
    // awaited.
    setData(*HuoDongMgr::getInstance()->getCAIPNode());
    HuoDongMgr::sendCAIPNode();
    UiTools::setAllChildernPriority<SpriteButton>(this, kButtonPriority);
}

void caipUiLayer::onExit() {
    // A box left open would buy for a window that is gone.
    if (MsgBoxUi* box = box_.get()) box->removeFromParent();
    ui::Screen<caipUiLayer>::onExit();
}

// The tests run in order of precedence: a winner's name beats a ticket, and a ticket other than 0
// beats the offer to buy. A record with ticket 57 and a winner therefore shows the result. Each
// branch sets all four nodes, because the window may come from either of the other states.
void caipUiLayer::setData(_caipNode& record) {
    const auto show = [this](int tag, bool shown) {
        if (engine::Node* node = getChildByTag(tag)) node->setVisible(shown);
    };
    if (!record.winner.empty()) {
        show(kPoolPanel, false);
        show(kBuyButton, false);
        show(kTicketPanel, false);
        show(kResultPanel, true);
        setRoleIcon(record.winnerSex, record.winnerRoleType, record.winnerCareer);
        setRoleName(record.winner);
        setRoleJiang(record.pool);
        setRoleHao(record.winNumber);
    } else if (record.ticket != 0) {
        show(kPoolPanel, true);
        show(kTicketPanel, true);
        show(kBuyButton, false);
        show(kResultPanel, false);
        setCaiPiao(record.ticket);
        setJiangChi(record.pool);
    } else {
        show(kPoolPanel, true);
        show(kBuyButton, true);
        show(kTicketPanel, false);
        show(kResultPanel, false);
        setJiangChi(record.pool);
    }
}

void caipUiLayer::setJiangChi(int pool) {
    engine::Node* panel = getChildByTag(kPoolPanel);
    auto* digits = panel ? dynamic_cast<engine::BitmapLabel*>(panel->getChildByTag(kPoolDigits)) : nullptr;
    if (!digits) return;
    // The text must be set before the width is read below, as the neighbour follows the end of the
    // new number. Digits at x 100, 80 wide and scaled by 0.5, put it at 100 + 40 + 5 = 145.
    digits->setString(FormatStr("%d", pool));
    if (engine::Node* neighbour = panel->getChildByTag(kPoolNeighbour))
        neighbour->setPosition(digits->position().x + digits->contentSize().width * digits->scaleX() + kNeighbourGap,
                               neighbour->position().y);
}

void caipUiLayer::setCaiPiao(int ticket) {
    if (engine::Node* panel = getChildByTag(kTicketPanel)) numberLabel(panel, kTicketNumber, ticket);
}

void caipUiLayer::setRoleHao(int number) {
    engine::Node* panel = getChildByTag(kResultPanel);
    if (!panel) return;
    // This has to be asked before numberLabel runs, since afterwards a label is there in either
    // case. Only a new label takes the placeholder's position.
    const bool made = !dynamic_cast<engine::CharMapLabel*>(panel->getChildByTag(kWinNumber));
    engine::CharMapLabel* label = numberLabel(panel, kWinNumber, number);
    if (engine::Node* place = panel->getChildByTag(kNumberPlace); made && place) label->setPosition(place->position());
}

void caipUiLayer::setRoleIcon(int sex, int roleType, int career) {
    engine::Node* panel = getChildByTag(kResultPanel);
    auto* head = panel ? dynamic_cast<engine::Sprite*>(panel->getChildByTag(kWinnerHead)) : nullptr;
    if (!head) return;
    // Without a frame for this role the head keeps the picture it had.
    if (engine::SpriteFrame* frame = getRoleIcon(roleType, sex, roleCareer2ToType(career), kHeadKind))
        head->setFrame(frame);
}

void caipUiLayer::setRoleName(const std::string& name) {
    engine::Node* panel = getChildByTag(kResultPanel);
    if (auto* label = panel ? dynamic_cast<HtmlLabel*>(panel->getChildByTag(kWinnerName)) : nullptr)
        label->setString(name);
}

void caipUiLayer::setRoleJiang(int pool) {
    engine::Node* panel = getChildByTag(kResultPanel);
    // The star in the text marks where the pool goes; the whole pool is shown as the prize.
    if (auto* label = panel ? dynamic_cast<HtmlLabel*>(panel->getChildByTag(kPrize)) : nullptr)
        label->setString(UiTools::replaceStr(text(kTextPrize), "*", FormatStr("%d", pool)));
}

void caipUiLayer::onContrlBtn(SpriteButton*) {
    engine::Ref<MsgBoxUi> box = MsgBoxUi::create(text(kTextTitle), "", false);
    engine::Node* scene = UiMger::getInstance().getCurScene();
    // The old box is removed further down, so a failure here leaves it open and working.
    if (!box || !scene) return;
    box->setMsg(UiTools::getHLStr(UiTools::replaceStr(text(kTextBuyTicket), "*", events::kLotteryTicketDiamonds),
                                  kBoxSize, kBoxColour));
    box->okSignal.connect(this, &caipUiLayer::onPay);
    if (MsgBoxUi* open = box_.get()) open->removeFromParent();
    // The box hangs on the scene and not on this layer, so it would outlive the window. The watch
    // lets onExit and the next press find it, and gives null once the box is gone.
    box_ = engine::Watch<MsgBoxUi>(box.get());
    scene->addChild(box, box->zOrder());
}

void caipUiLayer::onPay() { HuoDongMgr::sendCAIP(); }
