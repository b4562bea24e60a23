/*
 * Runs the page on which one equipment piece is appraised with a stone. The caller opens the page
 * and then hands it an item id; the page draws the piece's properties from the bag manager's
 * records. A tap on the appraise button checks the level and the stones before a request is sent,
 * and the reply writes the new level into the piece and draws the page again. Closing asks the
 * server afresh for whatever holds the piece. The page keeps the id and not a pointer, so the
 * piece is looked up at every step and may be missing.
 */
#include "items/JianDingUi.h"

#include "foundation/CFGReader.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/EquipRules.h"
#include "items/EquipText.h"
#include "items/ItemWire.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetWriter.h"
#include "ui/HtmlLabel.h"
#include "ui/ItemNode.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

#include "engine/scene/Sprite.h"

namespace {

enum Child { kIcon = 0, kPropertyPlace = 1, kNotePlace = 2, kCloseButton = 3, kAppraiseButton = 4 };

constexpr int kCmdAppraise = 1216;
constexpr float kWaitSeconds = 15;
constexpr int kLayerPriority = -2;
constexpr int kChildPriority = -3;
constexpr unsigned kAppraisalStone = 1100020;
constexpr int kArtifactManyKind = 3;
constexpr int kEntryFontSize = 14;
constexpr int kTipFontSize = 16;
constexpr const char* kRed = "ff0000";
constexpr int kTextArtifactLevel = 100442;
constexpr int kTextNote = 100595;
constexpr int kTextFailed = 2026;        // UI text
constexpr int kTextHighestLevel = 2027;  // UI text
constexpr const char* kEffectFolderKey = "SkillEf";
constexpr const char* kEffectSheet = "itemUpEffe";
constexpr const char* kEffectPrefix = "itemUpEffe_";
constexpr int kEffectFirstFrame = 1;
constexpr float kEffectFrameSeconds = 0.1f;
constexpr engine::Vec2 kEffectOffset{2, 2};

JianDingUiLayer* openLayer() { return UiMger::getInstance().getUiNode<JianDingUiLayer>(kTagJianDingUi); }

// Null for an unknown id and also for an article, because the cast accepts equipment only.
equipItem* findPiece(const std::string& id) {
    return dynamic_cast<equipItem*>(BackpackMager::getInstance()->getItem(id, true));
}

void redTip(const std::string& text) { DisplayTipsUi::getInstance()->pushLine(text, kTipFontSize, kRed); }

}  // namespace

engine::Ref<engine::Node> JianDingUi::openUi() {
    return UiMger::getInstance().readUiFromCCBI("JianDingUi",
                                                {{"JianDingUi", zunoLoader<JianDingUiLayer>::loader()},
                                                 {"SpriteButton", SpriteButtonLoader::loader()},
                                                 {"ItemNode", ItemNodeLoader::loader()}},
                                                sheets());
}

void JianDingUi::setData(const std::string& UserItemID) {
    // Does nothing unless the page is open, so openUi has to come first.
    if (JianDingUiLayer* layer = openLayer()) layer->setData(UserItemID);
}

void JianDingUiLayer::onLoaded() {
    onTap(kCloseButton, &JianDingUiLayer::onCloseBtn);
    onTap(kAppraiseButton, &JianDingUiLayer::onJianDingBtn);
    UiTools::setAllChildernPriority<SpriteButton>(this, kChildPriority);
    // The label is kept as a plain pointer while the node tree holds it. If it cannot be created,
    // the pointer is not set here, which is why setData tests it before use.
    if (auto label = UiTools::createHTMLLabel(child(kPropertyPlace))) {
        propLabel_ = label.get();
        frameNode()->addChild(label);
    }
    if (auto label = UiTools::createHTMLLabel(child(kNotePlace))) {
        noteLabel_ = label.get();
        frameNode()->addChild(label);
        noteLabel_->setMarkup(StringMgr::getInstance().getString(kTextNote));
    }
    listen(kCmdAppraise, &JianDingUiLayer::onJDEquip);
    // The stone count must be current before the first try.
    BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
}

void JianDingUiLayer::onEnter() {
    Screen::onEnter();
    setTouchPriority(kLayerPriority);
    // Answering true claims each touch that reaches the layer, even though nothing is done with
    // it.
    setTouchHandler(kLayerPriority, true, {[](engine::Touch&) { return true; }, nullptr, nullptr, nullptr});
}

void JianDingUiLayer::setData(const std::string& UserItemID) {
    itemId_ = UserItemID;
    equipItem* piece = findPiece(UserItemID);
    // If the piece is gone, the id is still taken over but the page keeps showing what it showed
    // before.
    if (!piece) return;
    if (auto* icon = child<ItemNode>(kIcon)) icon->setData(piece);
    const comBuildInfo head = piece->data.info;
    const itemTypeData row = BackpackMager::getInstance()->getItemTypeDate(static_cast<unsigned>(head.itemTypeId));
    std::string artifactName;
    if (piece->isArtifact()) {
        // A single artifact entry gives the name of its own kind; two or more share the name of
        // kind 3.
        const int kind = piece->getGodNum() == 1 ? getGodToType(piece->data.artifacts.front().kind) : kArtifactManyKind;
        std::string first, second;
        getGodItem(row.position, kind, artifactName, first, second, true, 1);
    }
    const std::array<int, 4>& stats = head.extraStats;
    // Two points for each point of the extra stats, so 10, 5, 0 and 3 give 36. The item's own
    // score, which equipScore adds, is not part of this number.
    const int score = 2 * (stats[0] + stats[1] + stats[2] + stats[3]);
    propertyText_ =
        getBasicProperty(head, score, artifactName, roleMger::getInstance()->getAtrr(kAttrProfession), false, kPosNone);
    if (piece->isArtifact()) {
        // The first entry's level stands for the whole piece: it is shown once and also used for
        // the text of each entry below. An artifact has at least one entry, so front() is valid.
        const int level = piece->data.artifacts.front().level;
        propertyText_ += UiTools::getHLStr(FormatStr(StringMgr::getInstance().getString(kTextArtifactLevel), level),
                                           kEntryFontSize, kRed);
        propertyText_ += "<br/>";
        for (const ArtifactInfo& entry : piece->data.artifacts) {
            std::string name, first, second;
            getGodItem(row.position, getGodToType(entry.kind), name, first, second, true, level);
            propertyText_ += UiTools::getHLStr(first, kEntryFontSize, kRed);  // the entries run on, one after another
        }
    }
    if (propLabel_) propLabel_->setMarkup(propertyText_);
}

void JianDingUiLayer::sendJDEquip(const std::string& UserItemID) {
    // A piece at the highest level is turned away before the stones are looked at. One that is not
    // found passes this test, and the server decides.
    if (equipItem* piece = findPiece(UserItemID); piece && piece->getJianDingLv() >= items::kAppraisalLevelMax) {
        redTip(StringMgr::getInstance().getString2(kTextHighestLevel));
        return;
    }
    if (!BackpackMager::getInstance()->isRequire(kBagArticle, kAppraisalStone, 1)) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(items::kFieldUserItemId, UserItemID.c_str());
    HttpUrl::getInstance()->sendMesg(kCmdAppraise, kWaitSeconds);
}

int JianDingUiLayer::onJDEquip(CMemoryStream* stream) {
    // Opened directly so that a refusal can be shown as a red tip with the server's own text.
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return 0;
    if (reply->getResult() != 0) {
        // The server's text is shown as text: it never becomes markup.
        redTip(HtmlLabel::convertLessSign(reply->getErrMsg()));
        return 0;
    }
    const int level = reply->getInt();
    if (equipItem* piece = findPiece(itemId_)) {
        // The level is stored before it is tested, so a failed try, which arrives as 0, also sets
        // the piece to 0 and redraws the page. Only a level other than 0 goes on to the flash.
        piece->setJianDingLv(level);
        setData(itemId_);
    }
    if (level == 0) {
        redTip(StringMgr::getInstance().getString2(kTextFailed));
        return 0;
    }
    engine::Node* icon = child(kIcon);
    if (!icon) return 0;
    const std::string folder = CFGReader::instance().get_profile_string("Art", kEffectFolderKey, "");
    auto flash = engine::Sprite::create();
    flash->setPosition(icon->position() + kEffectOffset);
    // The sprite removes itself after the last frame, so repeated tries do not pile up nodes on
    // the page.
    flash->runAction(
        engine::sequence(UiTools::createAnima(folder + kEffectSheet + ".plist", folder + kEffectSheet + ".png",
                                              kEffectPrefix, kEffectFirstFrame, 0, kEffectFrameSeconds),
                         engine::removeSelf()));
    frameNode()->addChild(flash);
    return 0;
}

void JianDingUiLayer::onJianDingBtn() { sendJDEquip(itemId_); }

// The piece's holder is asked again, so that the page, the bag and the tip show the new level.
void JianDingUiLayer::onCloseBtn() {
    BackpackMager* bag = BackpackMager::getInstance();
    if (equipItem* piece = findPiece(itemId_)) {
        roleMger* role = roleMger::getInstance();
        const BagPosType holder = piece->getbagPosType();
        if (holder == kPosBag) {
            bag->sendPackEquip(kBagEquip, true);
        } else if (holder == kPosHero) {
            role->sendRoleData(role->getAtrr(kAttrGeneralId), "");
        } else if (holder >= kPosMercenary1 && holder <= kPosMercenary4) {
            // The holders and the role's mercenary attributes run in the same order. Holder 5, the
            // third mercenary, is 2 past the first, so the general id is read from kAttrMercenary1
            // + 2.
            const auto slot = static_cast<roleArrT>(kAttrMercenary1 + (holder - kPosMercenary1));
            role->sendRoleData(role->getAtrr(slot), "");
        }
        bag->sendPackEquip(kBagArticle, true);
    }
    // Closing comes last, after the final use of the layer's own itemId_.
    UiMger::getInstance().closeui(kTagJianDingUi);
}
