/*
 * Keeps the player's team standing, sends the team commands and decodes their replies, then pushes
 * the outcome into the battle and member windows. Every reply passes through accept first, and
 * fields must be read in the order the server wrote them. Joining, leaving and kicking don't edit
 * the member list locally: their handlers ask for it again, and onGetMember sets standing, role
 * and kick count from that reply. Apart from this, update derives the phase from the server clock,
 * and that phase decides what is shown and whether members may be requested.
 */
#include "social/team/TeamMgr.h"

#include "foundation/ServerTime.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/RoleMger.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "social/Balances.h"
#include "social/team/TeamBattlesUi.h"
#include "social/team/TeamMemberUi.h"
#include "social/team/TeamRules.h"
#include "ui/MsgBoxUi.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTags.h"
#include "ui/UiTools.h"

namespace {
// Joining and leaving share command 6501 and differ only in the Opt field, so onJoinTeam receives
// the answers to both.
constexpr int kCmdJoin = 6501, kCmdCreate = 6502, kCmdMembers = 6503, kCmdKick = 6504, kCmdResults = 6505;
constexpr float kWaitSeconds = 15;
constexpr const char* kFieldOpt = "Opt";
constexpr const char* kFieldKickId = "KickID";
constexpr int kOptJoin = 0, kOptLeave = 1;
constexpr int kTextNotCaptain = 60057, kTextKickAsk = 60058, kTextKickTitle = 100118;
constexpr unsigned kCurrencyDiamonds = 2;
constexpr const char* kPurchaseCreate = "19";
constexpr int kRoleCaptain = 1, kRoleMember = 2;

void send(int command) { HttpUrl::getInstance()->sendMesg(command, kWaitSeconds); }

// Returns null both when the stream can't be taken in and when the server reports an error; only
// the second shows a message. Otherwise the result is the shared reader, so a handler should take
// out its fields before anything else uses it.
CNetReader* accept(CMemoryStream* stream) {
    CNetReader* reply = CNetReader::getInstance();
    if (!reply->pushNetStreamEx(stream)) return nullptr;
    if (reply->getResult() != 0) {
        TipUi::getInstance()->pushStr(reply->getErrMsg());
        return nullptr;
    }
    return reply;
}

}  // namespace

TeamMgr* TeamMgr::getInstance() {
    static TeamMgr instance;
    return &instance;
}

void TeamMgr::init() {
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(kCmdCreate, this, &TeamMgr::onCreateTeam);
    net->register_net_cmd(kCmdJoin, this, &TeamMgr::onJoinTeam);
    net->register_net_cmd(kCmdMembers, this, &TeamMgr::onGetMember);
    net->register_net_cmd(kCmdKick, this, &TeamMgr::onKickMember);
    net->register_net_cmd(kCmdResults, this, &TeamMgr::onGetResult);
    lastTickSecond_ = 0;
}

// Mirrors init pair by pair; a command added there has to be withdrawn here as well.
void TeamMgr::shutdown() {
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(kCmdCreate, this, &TeamMgr::onCreateTeam);
    net->unregister_net_cmd(kCmdJoin, this, &TeamMgr::onJoinTeam);
    net->unregister_net_cmd(kCmdMembers, this, &TeamMgr::onGetMember);
    net->unregister_net_cmd(kCmdKick, this, &TeamMgr::onKickMember);
    net->unregister_net_cmd(kCmdResults, this, &TeamMgr::onGetResult);
}

void TeamMgr::queryState() {
    const ServerTime& clock = ServerTime::getInstance();
    serverHour_ = clock.hour();
    serverMinute_ = clock.minute();
    serverSecond_ = clock.second();
}

// During a battle and its results the window state is set on every call, and the countdown is
// skipped. In the remaining time only the digits are updated, once per server second.
void TeamMgr::update() {
    queryState();
    phase_ = team_rules::phaseAt(serverHour_, serverMinute_);
    if (phase_ == team_rules::kRunning) {
        TeamBattlesUi::setState(kTeamRunning);
        return;
    }
    if (phase_ == team_rules::kResults) {
        TeamBattlesUi::setState(kTeamResults);
        return;
    }
    // Once a second of the server's clock, which advances with the phone's (and a test's stepped) clock.
    const long long now = (serverHour_ * 60LL + serverMinute_) * 60 + serverSecond_ + 1;
    // At 10:05:09 the value is (10*60+5)*60+9+1 = 36310. The added 1 makes midnight 1, so 0 stays
    // free to mean that nothing has been shown and refreshCountdown can force a redraw.
    if (now == lastTickSecond_) return;
    // The six digits are tens and units of hours, minutes and seconds: 3 h 25 min 7 s is shown as
    // 0, 3, 2, 5, 0, 7.
    const auto d = team_rules::digits(team_rules::secondsLeft(serverHour_, serverMinute_, serverSecond_));
    TeamBattlesUi::setTime(d[0], d[1], d[2], d[3], d[4], d[5]);
    lastTickSecond_ = now;
}

// Being in a team outranks a sign-up, so a leftover signedUp_ has no effect while inTeam_ is set.
teamBattlesState TeamMgr::standingState() const {
    if (!inTeam_) return signedUp_ ? kTeamSignedUp : kTeamFree;
    return teamRole_ == kRoleCaptain ? kTeamCaptain : kTeamMember;
}

void TeamMgr::sendCreateTeam() {
    // Nothing is sent if the price check fails. The balance itself changes only when the reply
    // brings the new one.
    if (!BackpackMager::getInstance()->isRequire(kBagWorn, kCurrencyDiamonds, team_rules::kCreatePrice)) return;
    // The writer is shared by all commands, so each one clears it first, even when it has no
    // fields of its own; otherwise an earlier command's fields could go along.
    CNetWriter::resetDataNoRefCount();
    send(kCmdCreate);
}

void TeamMgr::sendJoinTeam() {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldOpt, kOptJoin);
    send(kCmdJoin);
}

void TeamMgr::sendLeaveTeam() {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32(kFieldOpt, kOptLeave);
    send(kCmdJoin);
}

void TeamMgr::sendGetMember() {
    // Relies on the phase last computed by update. The handlers that ask for a fresh list after a
    // join or kick are held back by this too.
    if (phase_ == team_rules::kRunning || phase_ == team_rules::kResults) return;
    CNetWriter::resetDataNoRefCount();
    send(kCmdMembers);
}

void TeamMgr::sendKickMember(const std::string& userId) {
    // The price follows from the kick count in the last member reply, which is why onKickMember
    // requests the list again.
    const int cost = team_rules::kickPrice(kickCount_);
    if (!BackpackMager::getInstance()->isRequire(kBagEquip, kCurrencyDiamonds, cost)) return;
    StringMgr& texts = StringMgr::getInstance();
    if (teamRole_ != kRoleCaptain) {
        TipUi::getInstance()->pushStr(texts.getString(kTextNotCaptain));
        return;
    }
    // The box's signal carries no argument, so the id waits here until onKick reads it. There is
    // one slot: a newer request replaces the id.
    kickId_ = userId;
    auto box = MsgBoxUi::create(texts.getString(kTextKickTitle),
                                UiTools::replaceStr(texts.getString(kTextKickAsk), "*", std::to_string(cost)), false);
    box->okSignal.connect(this, &TeamMgr::onKick);
    // Without a current scene the box isn't shown, so no kick can be confirmed.
    if (engine::Node* scene = UiMger::getInstance().getCurScene()) scene->addChild(box);
}

void TeamMgr::onKick() {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString(kFieldKickId, kickId_.c_str());
    send(kCmdKick);
}

void TeamMgr::sendGetResult() {
    CNetWriter::resetDataNoRefCount();
    send(kCmdResults);
}

// The reply holds the new diamond balance, not the price. The old balance has to be read before it
// is overwritten, as the amount reported as spent is the difference: 500 before and 300 after
// gives 200.
int TeamMgr::onCreateTeam(CMemoryStream* stream) {
    CNetReader* reply = accept(stream);
    if (!reply) return 0;
    const int diamonds = reply->getInt();
    const int old = roleMger::getInstance()->getAtrr(kAttrDiamonds);
    if (diamonds < old)
        clientUpdata::getInstance()->setPurchase(
            __getPuJosnStr(1, kPurchaseCreate, 1, static_cast<double>(old) - diamonds));
    roleMger::getInstance()->setAtrr(kAttrDiamonds, diamonds);
    social::showBalances();
    // The creator is captain at once, so the standing is set here without waiting for a member
    // list.
    inTeam_ = true;
    teamRole_ = kRoleCaptain;
    TeamBattlesUi::setState(kTeamCaptain);
    return 0;
}

int TeamMgr::onJoinTeam(CMemoryStream* stream) {
    CNetReader* reply = accept(stream);
    if (!reply) {
        // The sign-up button has already shown "signed up"; a refusal or a failed transfer puts the standing back.
        if (phase_ != team_rules::kRunning && phase_ != team_rules::kResults) TeamBattlesUi::setState(standingState());
        return 0;
    }
    // Here 0 means signed up, matching the Opt value for joining, whereas in the member reply a
    // nonzero value does. The list requested next brings the full standing and updates the
    // windows.
    signedUp_ = reply->getInt() == 0;
    sendGetMember();
    return 0;
}

int TeamMgr::onKickMember(CMemoryStream* stream) {
    CNetReader* reply = accept(stream);
    if (!reply) return 0;
    // The reply carries the balance left after the kick, so it replaces the stored value and isn't
    // subtracted from it.
    roleMger::getInstance()->setAtrr(kAttrDiamonds, reply->getInt());
    social::showBalances();
    sendGetMember();
    return 0;
}

// Reads the standing, then one record per member, then refreshes both windows. Calls for a window
// that isn't open are dropped by teamMemberUi, so this is also usable when only the battle window
// needs the standing.
int TeamMgr::onGetMember(CMemoryStream* stream) {
    CNetReader* reply = accept(stream);
    if (!reply) return 0;
    signedUp_ = reply->getInt() != 0;
    // A nonempty string here means the player is in a team, and that cancels the sign-up flag just
    // read.
    if (!reply->getString().empty()) {
        inTeam_ = true;
        signedUp_ = false;
    } else {
        inTeam_ = false;
    }
    const std::string captainId = reply->getString();
    kickCount_ = reply->getInt();
    teamRole_ = captainId == login::getInstance()->info().userId ? kRoleCaptain : kRoleMember;
    const int count = reply->getInt();
    TeamMembers members;
    // The count comes from the server, so the loop also stops when the bytes run out.
    for (int i = 0; i < count && reply->bytesLeft() > 0; ++i) {
        if (reply->recordBegin()) {
            _teamMemberInfo m;
            m.userId = reply->getString();
            m.name = reply->getString();
            m.level = reply->getSHORT();
            m.power = reply->getInt();
            m.roleType = reply->getInt();
            m.career = reply->getInt();
            m.sex = reply->getInt();
            // A damaged skill count ends with the member's record, not in the next member.
            const int skills = reply->getListCount();
            for (int k = 0; k < skills && reply->recordBytesLeft() > 0; ++k) {
                if (reply->recordBegin()) {
                    const int id = reply->getInt();
                    // Skills beyond the fixed slots are read but not stored; unused slots are left
                    // for the window to skip as 0.
                    if (k < static_cast<int>(m.skillIds.size())) m.skillIds[static_cast<size_t>(k)] = id;
                }
                reply->recordEnd();
            }
            // Uses the same 1 and 2 as the role constants; the window tests for 1 to place the
            // captain and disable the kick button.
            m.captainFlag = m.userId == captainId ? 1 : 2;
            members.push_back(std::move(m));
        }
        reply->recordEnd();
    }
    // Power ascends here, so below the captain, whom the window moves to the top, the weakest
    // member comes first.
    members.sort(&TeamMgr::comFunc);  // stable: equal power keeps the reply's order
    unsigned total = 0;
    for (const _teamMemberInfo& m : members) {
        total += static_cast<unsigned>(m.power);
        if (m.userId == captainId) captainName_ = m.name;
    }
    teamMemberUi::setMember(members, teamRole_ == kRoleCaptain);
    TeamBattlesUi::setState(standingState());
    // setMember has already written this line, but from the rows it managed to build; this sum
    // covers every member received.
    teamMemberUi::setZhanLi(total, static_cast<int>(members.size()), team_rules::kTeamCap);
    teamMemberUi::setTitle(captainName_);
    return 0;
}

int TeamMgr::onGetResult(CMemoryStream* stream) {
    CNetReader* reply = accept(stream);
    if (!reply) return 0;
    roleMger::getInstance()->setAtrr(kAttrCoins, reply->getInt());
    const std::string winner = reply->getString();
    const int count = reply->getInt();
    TeamResults list;
    // A row whose flag is 0 waits here so that it can go last: flags 1, 0, 1 give the order first,
    // third, second. Only one is held, the latest.
    _teamResults heldAside;
    bool held = false;
    // A damaged count ends where the records end.
    for (int i = 0; i < count && reply->bytesLeft() > 0; ++i) {
        _teamResults row;
        if (reply->recordBegin()) {
            row.blueName = reply->getString();
            row.redName = reply->getString();
            row.flag = reply->getInt() != 0;
        }
        reply->recordEnd();
        if (row.flag) {
            list.push_back(std::move(row));
        } else {
            heldAside = std::move(row);
            held = true;
        }
    }
    // The held row is added only if it has a blue name; without one it is left out of the results.
    if (held && !heldAside.blueName.empty()) list.push_back(std::move(heldAside));
    TeamBattlesUi::setResults(list);
    TeamBattlesUi::setResultsWinName(winner);
    social::showBalances();
    return 0;
}
