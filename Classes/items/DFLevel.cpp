/*
 * Keeps the hero's peak level and spent points in step with the server. init hooks three reply
 * handlers and the hero-detail signal; each detail that arrives triggers a peak-level query, whose
 * reply replaces the level and all four counts. Adding or resetting points changes the local
 * counts at once, then asks for the hero's detail again, which leads back to that query. The chain
 * ends there, because onDFLevel asks for nothing further.
 */
#include "items/DFLevel.h"

#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/MainUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"

#include <sstream>

namespace {

constexpr float kWaitSeconds = 15;
constexpr unsigned kCostDiamonds = 2;
constexpr int kNoCategory = -1;

void refreshStatusBar() {
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
}

// The hero's detail again: its reply asks for the peak levels, so what is shown is the server's.
void askHeroDetail() {
    roleMger* role = roleMger::getInstance();
    role->sendRoleData(role->getAtrr(kAttrGeneralId), "");
}

// Loads a reply: false when it cannot be read; a refusal shows the server's text and is false too.
bool accepted(CNetReader& reply, CMemoryStream* stream, bool& loaded) {
    loaded = reply.pushNetStreamEx(stream);
    if (!loaded) return false;
    // The result code is looked at only after the stream has loaded; 0 means accepted, and the
    // caller then reads the fields that follow.
    if (reply.getResult() == 0) return true;
    TipUi::getInstance()->pushStr(reply.getErrMsg());
    return false;
}

}  // namespace

DFLevel* DFLevel::getInstance() {
    static DFLevel instance;
    return &instance;
}

void DFLevel::init() {
    // The flag keeps a second init from registering the handlers twice, and lets shutdown remove
    // them only when they are in place.
    if (inited) return;
    inited = true;
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(peak::kCmdPeakLevel, this, &DFLevel::onDFLevel);
    net->register_net_cmd(peak::kCmdAddPoint, this, &DFLevel::onAddPt);
    net->register_net_cmd(peak::kCmdResetPoints, this, &DFLevel::onResetPt);
    roleMger::getInstance()->news.ownDetailRead.connect(this, &DFLevel::onOwnDetail);
}

void DFLevel::shutdown() {
    if (!inited) return;
    inited = false;
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(peak::kCmdPeakLevel, this, &DFLevel::onDFLevel);
    net->unregister_net_cmd(peak::kCmdAddPoint, this, &DFLevel::onAddPt);
    net->unregister_net_cmd(peak::kCmdResetPoints, this, &DFLevel::onResetPt);
    roleMger::getInstance()->news.ownDetailRead.disconnect(this, &DFLevel::onOwnDetail);
}

void DFLevel::onOwnDetail() { sendDFLevel(); }

void DFLevel::sendDFLevel() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(peak::kCmdPeakLevel, kWaitSeconds);
}

void DFLevel::sendAddPt(int category) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(peak::kFieldIndex, category);
    HttpUrl::getInstance()->sendMesg(peak::kCmdAddPoint, kWaitSeconds);
    // onAddPt reads no category from its reply, so the one asked for is remembered here, one
    // request at a time.
    pendingCategory = category;
}

void DFLevel::resetPt() {
    // The price follows from the points now spent: with 7 spent at 50 diamonds each, the hero
    // needs 350. When isRequire answers false, nothing is sent.
    if (!BackpackMager::getInstance()->isRequire(kBagWorn, kCostDiamonds, peak::resetCost(points))) return;
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(peak::kCmdResetPoints, kWaitSeconds);
}

int DFLevel::getPoints(int category) const {
    return peak::isCategory(category) ? points[static_cast<std::size_t>(category)] : 0;
}

int DFLevel::getFreePoints() const {
    int spent = 0;
    for (int p : points) spent += p;
    // Free points are derived, not stored: level 12 with 3, 2, 0 and 1 spent leaves 6.
    return level - spent;
}

std::string DFLevel::bonusText(int category) const {
    std::ostringstream out;
    // The percentage table is indexed without a range check, unlike getPoints, so callers must
    // pass 0-3. At 1.5 percent a point, 3 points would give "+4.5%".
    out << '+' << getPoints(category) * peak::kBonusPercentPerPoint[static_cast<std::size_t>(category)] << '%';
    return out.str();
}

std::string DFLevel::getPt1Str() const { return bonusText(0); }
std::string DFLevel::getPt2Str() const { return bonusText(1); }
std::string DFLevel::getPt3Str() const { return bonusText(2); }
std::string DFLevel::getPt4Str() const { return bonusText(3); }

int DFLevel::onDFLevel(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    bool loaded = false;
    if (accepted(*reply, stream, loaded)) {
        level = reply->getInt();
        for (int& p : points) p = reply->getInt();
        // The role's copy of the level is written before the signal, so a listener sees the same
        // level in both places.
        roleMger::getInstance()->setAtrr(kAttrPeakLevel, level);
    }
    // Emitted after a refused or unreadable reply too; the old level and counts then still stand.
    changed.emit();
    refreshStatusBar();
    return 0;
}

int DFLevel::onAddPt(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    bool loaded = false;
    // Counted locally so that the screen shows the point at once; the next peak-level reply
    // overwrites the count with the server's.
    if (accepted(*reply, stream, loaded) && peak::isCategory(pendingCategory))
        ++points[static_cast<std::size_t>(pendingCategory)];
    // Cleared after a refusal as well, so that a further reply without a new request adds no
    // point.
    pendingCategory = kNoCategory;
    changed.emit();
    askHeroDetail();
    return 0;
}

int DFLevel::onResetPt(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    bool loaded = false;
    // A failed reset leaves diamonds and points as they were, and no listener is told.
    if (!accepted(*reply, stream, loaded)) return 0;
    roleMger::getInstance()->setAtrr(kAttrDiamonds, reply->getInt());
    // Only the spent counts go to zero; the level stays, so getFreePoints now returns the whole
    // level.
    points.fill(0);
    refreshStatusBar();
    changed.emit();
    askHeroDetail();
    return 0;
}
