/*
 * Runs the automatic battle loop: count down, ask the server for a battle, replay its record step
 * by step, then count down again. The att methods and challengeSports note the next battle in
 * wish_; update moves state_ from search to waiting, where setUPTYPE sends the request and asked_
 * keeps a copy of the wish behind it. The reply handlers read the stream in strict field order
 * into a _BattleData and queue it in records_, which holds at most one. maySend_ and records_
 * together keep a second battle request back until the first has been replayed.
 */
#include "battle/FightingMger.h"

#include "battle/BattleCommands.h"
#include "battle/BattleHooks.h"
#include "battle/BattleTexts.h"
#include "battle/CowBoy.h"
#include "engine/base/Log.h"
#include "foundation/StringMgr.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/RoleMger.h"
#include "mercenaries/CardMgr.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/MainUi.h"
#include "skills/SkillMger.h"
#include "ui/HtmlLabel.h"
#include "ui/TipUi.h"
#include "ui/UiTools.h"

#include <cmath>

using namespace battle_texts;

namespace {

constexpr float kWait = 15;
// Least time between two replayed steps; readSteps also adds it up to estimate how long the replay
// lasts.
constexpr float kStepSeconds = 1.4f;
constexpr float kFirstStepDelay = 2;
constexpr float kSearchPhase = 0.7f;
constexpr float kEnteredSearch = 1;
constexpr float kReplyTimeout = 30;
constexpr float kReplayPhase = 0.5f;
constexpr float kErrorSeconds = 30;
constexpr float kRefusedSeconds = 11;
constexpr float kArenaRefusedSeconds = 3;
constexpr float kArenaPause = 1;
// The wait that stands in when the replay has used up the map's whole search time.
constexpr float kShortestWait = 5;
constexpr int kLogSize = 16;
constexpr int kRecordSearchSeconds = 20;  // arena and dungeon records
constexpr int kBossDaresUsedUp = 3;
constexpr int kLowLevel = 2;  // up to this level every battle refreshes the bag
constexpr int kFirstMercenary = 30001, kLastMercenary = 30004;
constexpr int kFirstHeroId = 20000, kLastHeroId = 29999;
constexpr int kHealSkillA = 1010301, kHealSkillB = 1012501;
constexpr const char* kBlack = "000000";
constexpr const char* kRed = "ff0000";

std::string text(int id) { return StringMgr::getInstance().getString(id); }

std::string blackLine(const std::string& value) { return UiTools::getHLStr(value, kLogSize, kBlack) + "<br/>"; }

}  // namespace

FightingMger* FightingMger::getInstance() {
    static FightingMger manager;
    return &manager;
}

FightingMger::FightingMger() {
    asked_.serial = ~0u;  // nothing asked yet
}

FightingMger::~FightingMger() = default;

// ---- lifecycle

void FightingMger::init() {
    // A second call would register the handlers twice and throw away the current wish.
    if (initialised_) return;
    NetClient* net = NetClient::getInstance();
    net->register_net_cmd(Command::Battle, this, &FightingMger::onBattleData);
    net->register_net_cmd(Command::Arena, this, &FightingMger::onChallengeSports);
    net->register_net_cmd(Command::FastCombat, this, &FightingMger::onFastCombat);
    net->register_net_cmd(Command::MapSweep, this, &FightingMger::onSaodang);
    net->register_net_cmd(Command::MedalList, this, &FightingMger::onXunzhangList);
    net->register_net_cmd(Command::Dungeon, this, &FightingMger::onFuBen);
    resetWish();
    wish_.map = battle::hooks().currentMap();
    setSearchTime(searchCountdown_, false);
    initialised_ = true;
    // -1 marks that no card waits, because 0 is a valid kind in onSDCard.
    sweepCardKind = -1;
    sweepCardValue = -1;
    // Bit 0 is set for every map until the list arrives, matching onXunzhangList, which turns an
    // empty word into 1.
    medals_.fill(1);
    sendXunzhangList();
}

// The manager is a static that outlives a world visit, so the loop's state is put back here by
// hand. With initialised_ false, update returns at once and the next init registers again.
void FightingMger::close() {
    initialised_ = false;
    state_ = kNone;
    records_.clear();
    searchCountdown_ = 1;
    shownSeconds_ = 1;
    resetWish();
    maySend_ = kIdle;
    stepTimer_ = 0.1f;
    phaseTimer_ = kSearchPhase;
    NetClient* net = NetClient::getInstance();
    net->unregister_net_cmd(Command::Battle, this, &FightingMger::onBattleData);
    net->unregister_net_cmd(Command::Arena, this, &FightingMger::onChallengeSports);
    net->unregister_net_cmd(Command::FastCombat, this, &FightingMger::onFastCombat);
    net->unregister_net_cmd(Command::MapSweep, this, &FightingMger::onSaodang);
    net->unregister_net_cmd(Command::MedalList, this, &FightingMger::onXunzhangList);
    net->unregister_net_cmd(Command::Dungeon, this, &FightingMger::onFuBen);
}

void FightingMger::pause() {
    // The paused state falls into update's default branch, so while it lasts no timer runs and no
    // request leaves.
    if (initialised_ && state_ != kPaused) setUPTYPE(kPaused);
}

void FightingMger::resume() {
    if (!initialised_) return;
    setUPTYPE(kSearching);
    // A record cut off by the pause is not replayed further: its prizes are reported at once and
    // it is dropped, so the next search starts empty.
    if (!records_.empty()) battle::hooks().showPrizeItem(records_.front());
    records_.clear();
    logLine(text(kTextResumed));
    upDoc();
    // Comes after setUPTYPE, whose 1 second phase it replaces with its own of 0.7.
    setSearchTime(wish_.mode == kModeArena ? kArenaPause : nextInterval_, true);
    if (clientUpdata::getInstance()->getCurScene() == kSceneWorld) sendOffline();
}

// ---- the wish

void FightingMger::newWish() { ++wish_.serial; }

// Serials keep counting, so that a reply to a request of an earlier world visit never settles a new wish.
void FightingMger::resetWish() {
    const unsigned serial = wish_.serial;
    wish_ = Wish{};
    wish_.serial = serial;
    newWish();
}

// Notes the wish and shows its badge; nothing is sent here. The request leaves when update next
// enters the waiting state, and a further wish made before that replaces this one.
void FightingMger::attBoss(unsigned mapId, int difficulty) {
    wish_.arenaTarget.clear();
    wish_.mode = kModeBoss;
    wish_.difficulty = difficulty;
    wish_.map = static_cast<int>(mapId);
    newWish();
    battle::view().showChallengeType(kModeBoss);
}

void FightingMger::challengeSports(const std::string& userId) {
    wish_.arenaTarget = userId;
    wish_.mode = kModeArena;
    newWish();
    battle::view().showChallengeType(kModeArena);
}

void FightingMger::attBoy(unsigned nodeId) {
    wish_.mode = kModeBull;
    wish_.bullNode = static_cast<int>(nodeId);
    newWish();
    battle::view().showChallengeType(kModeBoss);  // the same boss badge
}

void FightingMger::attFuBen(int stageId, const std::string& user1, const std::string& user2, const std::string& user3) {
    // A dungeon fight needs a stage and three companions; with one missing the earlier wish stays
    // in force.
    if (stageId == -1 || user1.empty() || user2.empty() || user3.empty()) return;
    wish_.mode = kModeDungeon;
    wish_.stage = stageId;
    wish_.companions = {user1, user2, user3};
    newWish();
    battle::view().showChallengeType(kModeDungeon);
}

// The reply to `asked` has been read: the wish goes back to the map's monsters, unless a new one was made
// meanwhile, which then waits for its own request.
void FightingMger::settle(const Wish& asked) {
    // Example: a battle is asked with serial 7 and the player picks a boss while it is out, which
    // makes 8. The reply finds 7 against 8 and leaves the boss wish alone.
    if (wish_.serial != asked.serial) return;
    wish_.mode = kModeMap;
    wish_.difficulty = 0;
    wish_.arenaTarget.clear();
    wish_.stage = -1;
    wish_.map = battle::hooks().currentMap();
    newWish();
}

// ---- requests

void FightingMger::sendBattle(int command) {
    // The map, boss, bull, arena and dungeon requests all pass through here and share this one
    // flag. It is set before sending, so it cannot overwrite what a reply handler stores.
    maySend_ = kOutstanding;
    HttpUrl::getInstance()->sendMesg(command, kWait);
}

void FightingMger::sendBattleData(int type, unsigned map) {
    // Nothing leaves while a reply is outstanding or a record is still held; the call then ends
    // without a word and the wish stays.
    if (maySend_ == kOutstanding || !records_.empty()) return;
    if (type == battle::kPlotMonsters) battle::view().showChallengeType(kModeMap);
    // The copy tells the reply handler what it answers, since wish_ may change before the reply
    // comes.
    asked_ = wish_;
    asked_.mode = type == battle::kPlotBoss ? kModeBoss : kModeMap;
    asked_.map = static_cast<int>(map);
    if (asked_.mode == kModeMap) asked_.difficulty = 0;
    CNetWriter::resetDataNoRefCount();
    // One number carries the map and the type; onXunzhangList divides by the same factor to get
    // the map back.
    CNetWriter::writeInt32("PlotNpcID", static_cast<int>(map) * battle::kPlotPerMap + type);
    if (type == battle::kPlotBoss) CNetWriter::writeInt32("NanDu", wish_.difficulty);
    sendBattle(Command::Battle);
}

void FightingMger::sendBattleBoy() {
    if (maySend_ == kOutstanding || !records_.empty()) return;
    asked_ = wish_;
    asked_.mode = kModeBull;
    asked_.difficulty = 0;
    CNetWriter::resetDataNoRefCount();
    // The bull task uses the same command and field as map battles but sends the node id, so
    // onBattleData tells them apart by asked.mode.
    CNetWriter::writeInt32("PlotNpcID", wish_.bullNode);
    sendBattle(Command::Battle);
}

void FightingMger::sendChallengeSports() {
    if (maySend_ == kOutstanding || !records_.empty()) return;
    asked_ = wish_;
    asked_.mode = kModeArena;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeString("ToUserID", wish_.arenaTarget.c_str());
    sendBattle(Command::Arena);
}

// Guarded like the others: a second 4012 while one is out would bring a record that has nowhere to go.
void FightingMger::sendFuBen() {
    if (maySend_ == kOutstanding || !records_.empty()) return;
    asked_ = wish_;
    asked_.mode = kModeDungeon;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("PlotNpcID", wish_.stage);
    CNetWriter::writeString("User1", wish_.companions[0].c_str());
    CNetWriter::writeString("User2", wish_.companions[1].c_str());
    CNetWriter::writeString("User3", wish_.companions[2].c_str());
    sendBattle(Command::Dungeon);
}

// Leaves maySend_ alone, so a fast combat can be asked for while a battle is running.
void FightingMger::sendFastCombat() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(Command::FastCombat, kWait);
}

void FightingMger::sendSaodang(int plotId) {
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("PlotID", plotId);
    HttpUrl::getInstance()->sendMesg(Command::MapSweep, kWait);
}

void FightingMger::sendXunzhangList() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(Command::MedalList, kWait);
}

void FightingMger::sendOffline() {
    if (initialised_) login::getInstance()->sendOffline();
}

// ---- state entry

void FightingMger::setUPTYPE(UPTYPE state) {
    // Entering the waiting state is what sends a request; the others at most set a timer and, for
    // an error, log a line. setSearchTime bypasses this method and sets the search state itself.
    state_ = state;
    switch (state) {
        case kSearching:
            phaseTimer_ = kEnteredSearch;
            break;
        case kWaiting:
            phaseTimer_ = kReplyTimeout;
            switch (wish_.mode) {
                case kModeBoss:
                    sendBattleData(battle::kPlotBoss, static_cast<unsigned>(wish_.map));
                    break;
                case kModeArena:
                    sendChallengeSports();
                    break;
                case kModeBull:
                    sendBattleBoy();
                    break;
                case kModeDungeon:
                    sendFuBen();
                    break;
                default:
                    wish_.mode = kModeMap;
                    // The current map is read at the moment of sending, so a map changed since the
                    // wish was made counts.
                    sendBattleData(battle::kPlotMonsters, static_cast<unsigned>(battle::hooks().currentMap()));
                    break;
            }
            break;
        case kReplaying:
            phaseTimer_ = kReplayPhase;
            break;
        case kErrorWait:
            phaseTimer_ = kErrorSeconds;
            logLine(FormatStr(text(kTextErrorWait), static_cast<int>(kErrorSeconds)));
            upDoc();
            break;
        default:
            break;
    }
}

// A time of 0 skips the countdown: after the 0.7 second phase, update goes straight on to the
// record or the request.
void FightingMger::setSearchTime(float seconds, bool log) {
    state_ = kSearching;
    searchCountdown_ = seconds;
    shownSeconds_ = static_cast<int>(seconds);
    phaseTimer_ = kSearchPhase;
    if (log) logLine(FormatStr("%s(%d)", text(kTextCountdown), shownSeconds_));
}

// ---- the per-frame cycle

void FightingMger::update(float dt) {
    if (!initialised_) return;
    showoffline();
    battle::BattleView& view = battle::view();
    switch (state_) {
        case kSearching: {
            // This phase runs out before the countdown begins, so a search of 20 seconds takes
            // about 20.7.
            if (phaseTimer_ >= 0) {
                phaseTimer_ -= dt;
                return;
            }
            if (searchCountdown_ > 0) {
                // A countdown that runs out in this frame is acted on in the next.
                searchCountdown_ -= dt;
                if (searchCountdown_ <= 0) return;
                const int seconds = static_cast<int>(searchCountdown_);
                // The screen and the log change with the whole second: 19.98 becomes 19 and is
                // drawn once, and the frames down to 19.0 draw nothing.
                if (seconds != shownSeconds_) {
                    shownSeconds_ = seconds;
                    view.setLoginTime(seconds, true);
                    setLastLine(blackLine(FormatStr("%s(%d)", text(kTextCountdown), seconds)));
                    upDoc();
                }
                return;
            }
            // The search ends here twice per battle: first without a record, which sends the
            // request, then with the record the reply has queued.
            if (records_.empty()) {
                setUPTYPE(kWaiting);
                return;
            }
            const _BattleData& record = records_.front();
            view.showBattleBegins();
            view.setLoginTime(0, false);
            view.showBattle(true);
            view.setData(record.ours, record.enemies, record.type);
            view.showChallengeType(kModeMap);
            setUPTYPE(kReplaying);
            // Added to the replay phase of 0.5, this lets the first step play after about 2.5
            // seconds.
            stepTimer_ = kFirstStepDelay;
            if (record.type == kModeMap) {
                addDoc(getMonstStr());
                upDoc();
            }
            return;
        }
        case kWaiting:
            if (!records_.empty()) {
                // Goes back through the search state with no time left, as the replay is started
                // from there.
                setSearchTime(0, false);
                return;
            }
            phaseTimer_ -= dt;
            // Restarts the 30 seconds and tries to send again; the guards in the send methods hold
            // it back while maySend_ is still outstanding.
            if (phaseTimer_ <= 0) setUPTYPE(kWaiting);
            return;
        case kReplaying: {
            if (phaseTimer_ >= 0) {
                phaseTimer_ -= dt;
                return;
            }
            if (records_.empty()) {
                // Nothing left to replay (the record went meanwhile): the next search starts rather than waiting.
                engine::log::warn("the battle replay has no record; searching again");
                setSearchTime(nextInterval_, true);
                view.showBattle(false);
                return;
            }
            if (maySend_ != kReceived) return;
            stepTimer_ -= dt;
            if (stepTimer_ > 0) return;
            // A nonzero result means a step was played and more may follow; 0 means the prizes
            // have been reported and the battle is over.
            if (UpAnContent() != 0) return;
            if (records_.empty()) {
                engine::log::warn("the battle record went during its prize report; searching again");
                setSearchTime(nextInterval_, true);
                view.showBattle(false);
                return;
            }
            // Taken after UpAnContent and the test for empty, because the prize report may have
            // dropped the record; a reference fetched earlier would dangle.
            const _BattleData& record = records_.front();
            if (record.type != kModeArena) battle::hooks().refreshStatistics();
            // An arena challenge chosen during the replay goes out after a short pause instead of the map's.
            setSearchTime(wish_.mode == kModeArena ? kArenaPause : static_cast<float>(record.nextSearchSeconds), true);
            // Cleared this late because record refers into the list and its wait was needed above.
            records_.clear();
            view.setLoginTime(shownSeconds_, true);
            upDoc();
            view.showBattle(false);
            return;
        }
        case kErrorWait: {
            if (!records_.empty()) {
                setSearchTime(0, true);
                return;
            }
            const int before = static_cast<int>(phaseTimer_);
            phaseTimer_ -= dt;
            if (phaseTimer_ <= 0) {
                // The error wait ends in a fresh request, which can leave because the handler that
                // began the wait set maySend_ to idle.
                setUPTYPE(kWaiting);
                return;
            }
            const int seconds = static_cast<int>(phaseTimer_);
            if (seconds != before) {
                setLastLine(blackLine(FormatStr(text(kTextErrorCountdown), seconds)));
                upDoc();
            }
            return;
        }
        default:
            return;
    }
}

// ---- the log

void FightingMger::addDoc(const std::string& line) {
    // An empty entry would take up one of the kLogLines places and push out an older line.
    if (line.empty()) return;
    log_.push_back(line);
    while (log_.size() > static_cast<std::size_t>(kLogLines)) log_.pop_front();
}

std::string FightingMger::getDoc() const {
    std::string all;
    for (const std::string& line : log_) all += line;
    return all;
}

void FightingMger::upDoc() { battle::view().setDoc(getDoc()); }

void FightingMger::logLine(const std::string& value) { addDoc(blackLine(value)); }

// An empty log stays empty: the countdown then shows only on the screen's timer.
void FightingMger::setLastLine(const std::string& line) {
    if (!log_.empty()) log_.back() = line;
}

// ---- record access

Character* FightingMger::getCharacterData(int side, int position) {
    // Side 0 is ours and 1 the enemies. The fighter is found by its battle position, not its place
    // in the list, and the pointer holds until the record is replaced or dropped.
    if (records_.empty() || (side != 0 && side != 1)) return nullptr;
    std::vector<Character>& fighters = side == 0 ? records_.front().ours : records_.front().enemies;
    for (Character& fighter : fighters) {
        if (fighter.position == position) return &fighter;
    }
    return nullptr;
}

Character* FightingMger::getAttCharacterData(int position) { return getCharacterData(0, position); }
Character* FightingMger::getDefCharacterData(int position) { return getCharacterData(1, position); }

void FightingMger::reInitStat(int) {
    wins_ = 0;
    losses_ = 0;
    battle::hooks().resetStatistics();
}

// ---- medals

int FightingMger::getMedalWord(int mapId) const {
    if (mapId < 1 || mapId > kMapCount) return 0;
    return medals_[static_cast<std::size_t>(mapId - 1)];
}

void FightingMger::setMedalWord(int mapId, int bits) {
    if (mapId < 1 || mapId > kMapCount) return;
    medals_[static_cast<std::size_t>(mapId - 1)] = bits;
}

void FightingMger::getXunzhang(int mapIndex, bool& first, bool& second, bool& third, bool& fourth) const {
    // The index counts from 0 and the medal words from map 1. The second medal is bit value 4 and
    // the third 2: a word of 5 gives the first and second, a word of 3 the first and third.
    const int word = getMedalWord(mapIndex + 1);
    first = (word & 1) != 0;
    second = (word & 4) != 0;
    third = (word & 2) != 0;
    fourth = (word & 8) != 0;
}

void FightingMger::onSDCard() {
    // Kind 3 names the item that the card stands for.
    static constexpr std::array<std::pair<int, int>, 7> kCardOfItem = {{{1100001, 40009},
                                                                        {1100002, 40010},
                                                                        {1100004, 40004},
                                                                        {1100005, 40005},
                                                                        {1100009, 40006},
                                                                        {1100010, 40007},
                                                                        {1100011, 40008}}};
    constexpr std::array<int, 3> kCardOfKind = {40001, 40002, 40003};
    constexpr int kKindItem = 3, kKindCard = 4;
    int card = 0;
    // Kinds 0 to 2 pick by position, so kind 1 gives 40002. Kind 3 looks the item up, so 1100004
    // gives 40004, and an unknown item leaves card at 0. Kind 4 carries the card id itself.
    if (sweepCardKind >= 0 && sweepCardKind < static_cast<int>(kCardOfKind.size())) {
        card = kCardOfKind[static_cast<std::size_t>(sweepCardKind)];
    } else if (sweepCardKind == kKindItem) {
        for (const auto& [item, id] : kCardOfItem)
            if (item == sweepCardValue) card = id;
    } else if (sweepCardKind == kKindCard) {
        card = sweepCardValue;
    }
    // Cleared whatever the outcome, so a second call without a new reward picks nothing.
    sweepCardKind = -1;
    if (card != 0) CardMgr::getInstance()->pickOneCard(card);
}

int FightingMger::onXunzhangList(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (reader->pushNetStreamEx(stream)) {
        if (reader->getResult() != 0) {
            if (!reader->getErrMsg().empty()) TipUi::getInstance()->pushStr(reader->getErrMsg());
        } else {
            const int count = reader->getListCount();
            for (int i = 0; i < count && reader->bytesLeft() > 0; ++i) {
                reader->recordBegin();
                const int plotId = reader->getInt();
                int bits = reader->getInt();
                const int chest = reader->getInt();
                reader->recordEnd();
                // A word of 0 is stored as 1, so a listed map keeps at least one bit.
                if (bits == 0) bits = 1;
                const int mapId = plotId / battle::kPlotPerMap;
                // Even plot ids and unknown maps are skipped after the record has been read to its
                // end, which leaves the reader at the next one.
                if (plotId % 2 == 0 || mapId < 1 || mapId > kMapCount) continue;
                setMedalWord(mapId, bits);
                battle::hooks().setChestState(mapId - 1, chest);
            }
            battle::hooks().refreshMapScreen();
        }
    }
    // Runs after a failed reply too, so the map's name is set in either case.
    battle::view().setMapName(battle::hooks().currentMap());
    return 0;
}

// ---- battle replies

namespace {

// Both sides of all battle replies use this layout, and the reads have to keep its order. No
// maximum is read here, so the starting hp and mp serve as such.
Character readFighter(CNetReader& reader, int side) {
    Character fighter;
    reader.recordBegin();
    fighter.id = reader.getInt();
    fighter.name = reader.getString();
    fighter.position = reader.getSHORT();
    fighter.hp = reader.getInt();
    fighter.mp = reader.getInt();
    fighter.level = reader.getSHORT();
    reader.recordEnd();
    fighter.maxHp = fighter.hp;
    fighter.maxMp = fighter.mp;
    fighter.side = side;
    return fighter;
}

void nameMercenary(Character& fighter) {
    if (fighter.id < kFirstMercenary || fighter.id > kLastMercenary) return;
    // Id 30003 takes the text two after the first; when that text is empty, the name from the
    // reply stays.
    const std::string name = text(kTextMercenaryFirst + fighter.id - kFirstMercenary);
    if (!name.empty()) fighter.name = name;
}

// A fighter's record has no fields for its look, so the player's hero takes them from the role's
// attributes.
void makeOwnHero(Character& fighter) {
    roleMger* role = roleMger::getInstance();
    fighter.kind = kFighterHero;
    fighter.race = role->getAtrr(kAttrProfession);
    fighter.careerType = roleCareer2ToType(role->getAtrr(kAttrClass));
    fighter.stage = role->getAtrr(kAttrSex);
}

// Our side of a 4004 or 5107 reply. A count that the data does not hold ends with the data.
std::vector<Character> readOurs(CNetReader& reader) {
    std::vector<Character> ours;
    const int hero = roleMger::getInstance()->getAtrr(kAttrGeneralId);
    const int count = reader.getListCount();
    for (int i = 0; i < count && reader.bytesLeft() > 0; ++i) {
        Character fighter = readFighter(reader, 0);
        if (fighter.id == hero) {
            makeOwnHero(fighter);
        } else {
            fighter.kind = kFighterOther;
            nameMercenary(fighter);
        }
        ours.push_back(std::move(fighter));
    }
    return ours;
}

std::vector<process::BUFF> readBuffs(CNetReader& reader, bool ofActor) {
    std::vector<process::BUFF> buffs;
    const int count = reader.getListCount();
    // Bounded by the enclosing step or target, since these lists lie inside its record.
    for (int i = 0; i < count && reader.recordBytesLeft() > 0; ++i) {
        process::BUFF buff;
        reader.recordBegin();
        buff.buffType = reader.getSHORT();
        // An actor's buff has this one field more than a target's; a wrong ofActor would shift the
        // reads behind it.
        if (ofActor) buff.amount = reader.getInt();
        buff.value = reader.getInt();
        reader.recordEnd();
        buffs.push_back(buff);
    }
    return buffs;
}

process::Target readTarget(CNetReader& reader) {
    process::Target target;
    reader.recordBegin();
    target.reserved = reader.getInt();
    target.hp = reader.getInt();
    target.mp = reader.getInt();
    target.damage = reader.getInt();
    target.hitFlag = reader.getSHORT() == 1;
    target.missFlag = reader.getSHORT() == 1;
    target.reflected = reader.getInt();
    target.position = reader.getSHORT();
    target.side = reader.getSHORT();
    target.trigger = reader.getInt();
    target.buffs = readBuffs(reader, false);
    target.maxHp = reader.getInt();
    reader.recordEnd();
    return target;
}

// A level gained in a battle changes every member's sheet: the hero and the mercenaries are asked for again.
void askAgainAfterLevelUp(int levelBefore) {
    roleMger* role = roleMger::getInstance();
    if (role->getAtrr(kAttrLevel) == levelBefore) return;
    for (int attr = kAttrMercenary1; attr <= kAttrMercenary4; ++attr)
        role->sendRoleData(role->getAtrr(static_cast<roleArrT>(attr)), "");
    role->sendRoleData(role->getAtrr(kAttrGeneralId), "");
}

}  // namespace

void FightingMger::readSteps(CNetReader& reader, _BattleData& record, int count) {
    // Starts over for each record and grows per step actually read, not per step announced: 10
    // steps give 14 seconds.
    replaySeconds_ = 0;
    for (int i = 0; i < count && reader.bytesLeft() > 0; ++i) {
        process step;
        reader.recordBegin();
        step.turn = reader.getInt();
        step.actorId = reader.getInt();
        step.actorHp = reader.getInt();
        step.actorMp = reader.getInt();
        step.skillId = reader.getInt();
        step.attackKind = reader.getSHORT();
        step.actorPosition = reader.getSHORT();
        step.actorSide = reader.getSHORT();
        step.actorTrigger = reader.getInt();
        step.buffs = readBuffs(reader, true);
        step.targetCount = reader.getInt();
        // A negative count is taken as no targets, while the step keeps the number as it came.
        const int targets = step.targetCount < 0 ? 0 : step.targetCount;
        // A damaged count ends with the step's record.
        for (int t = 0; t < targets && reader.recordBytesLeft() > 0; ++t) step.targets.push_back(readTarget(reader));
        step.actorMaxHp = reader.getInt();
        reader.recordEnd();
        record.steps.push_back(std::move(step));
        replaySeconds_ += kStepSeconds;
    }
}

void FightingMger::queue(_BattleData&& record) {
    records_.clear();  // at most one is ever held
    records_.push_back(std::move(record));
    // Opens the replay; a new request is still held back, now by records_, until the replay clears
    // it.
    maySend_ = kReceived;
}

// Reads the replies to map, boss and bull battles. Each way out takes maySend_ off outstanding, or
// no battle could be asked for again.
int FightingMger::onBattleData(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    const Wish asked = asked_;
    if (!reader.pushNetStreamEx(stream)) {
        maySend_ = kIdle;
        setUPTYPE(kErrorWait);
        return 0;
    }
    if (reader.getResult() != 0) {
        maySend_ = kIdle;
        if (!reader.getErrMsg().empty()) TipUi::getInstance()->pushStr(reader.getErrMsg());
        records_.clear();
        // The wish is kept, so the loop asks again once these 11 seconds are over, except for a
        // boss whose dares are used up.
        setSearchTime(kRefusedSeconds, true);
        if (asked.mode == kModeBoss && CountMgr::getInstance()->getSpeCount(kCountBossDares) == kBossDaresUsedUp) {
            settle(asked);
            battle::view().showChallengeType(kModeMap);
            DisplayTipsUi::getInstance()->pushLine(text(kTextNoBossDares), kLogSize, kRed);
        }
        return 0;
    }
    roleMger* role = roleMger::getInstance();
    // Taken before the new experience is stored, as askAgainAfterLevelUp compares the level with
    // it at the end.
    const int levelBefore = role->getAtrr(kAttrLevel);
    _BattleData record;
    record.won = reader.getSHORT() == 1;
    record.type = asked.mode;
    record.mapId = asked.map;
    record.nanDu = asked.difficulty;
    record.maxMapAtStart = role->getAtrr(kAttrMaxMapIndex);
    // From here on asked describes this battle; wish_ may already stand for the next one.
    settle(asked);
    role->setAtrr(kAttrExp, reader.getInt());
    role->setAtrr(kAttrCoins, reader.getInt());
    record.bagFlag = reader.getInt() == 1;

    const int prizes = reader.getListCount();
    for (int i = 0; i < prizes && reader.bytesLeft() > 0; ++i) {
        prizeItem prize;
        reader.recordBegin();
        prize.name = reader.getString();
        prize.itemId = reader.getInt();
        prize.grade = reader.getSHORT();
        prize.count = reader.getInt();
        prize.score = reader.getInt();
        reader.recordEnd();
        // An id this low marks the reply as damaged. The record is still local, so dropping it
        // leaves nothing to replay, and the error wait asks anew.
        if (prize.itemId < battle::kLowestPrizeId) {
            maySend_ = kIdle;
            setUPTYPE(kErrorWait);
            return 0;
        }
        record.prizes.push_back(std::move(prize));
    }
    record.ours = readOurs(reader);
    const int otherKind = record.type == kModeBoss   ? kFighterBoss
                          : record.type == kModeBull ? kFighterBull
                                                     : kFighterMonster;
    const int enemies = reader.getListCount();
    for (int i = 0; i < enemies && reader.bytesLeft() > 0; ++i) {
        Character fighter = readFighter(reader, 1);
        fighter.kind = otherKind;
        record.enemies.push_back(std::move(fighter));
    }
    record.stepCount = reader.getInt();
    readSteps(reader, record, record.stepCount);
    if (record.won) {
        // A win may have moved the bull task's progress, so it is asked for again, and an open
        // window refreshes through the updated signal.
        if (record.type == kModeBull) CowBoy::getInstance()->sendCowInfo();
        ++wins_;
    } else {
        ++losses_;
    }
    record.rewardKindA = reader.getInt();
    record.rewardKindB = reader.getInt();
    record.rewardValue = reader.getInt();
    record.cardKind = reader.getInt();
    record.cardValue = reader.getInt();
    role->setAtrr(kAttrWinRate, reader.getInt());
    // The rate comes in hundredths: 5350 is passed on as 53.5.
    mainUi::setShengLv(static_cast<float>(role->getAtrr(kAttrWinRate)) / 100.0f);
    const int medals = reader.getInt();
    // 0 stands for no change; storing it would wipe the map's medals.
    if (medals != 0) setMedalWord(record.mapId, medals);
    record.coinGain = reader.getInt();
    record.expGain = reader.getInt();

    // The map's search time includes the replay. With 30 seconds and 10 steps, 30 - 14 leaves 16;
    // with 25 steps, 30 - 35 is negative and the wait becomes 5.
    float wait = battle::hooks().mapInfo(record.mapId).searchSeconds - replaySeconds_;
    if (wait <= 0) wait = kShortestWait;
    nextInterval_ = wait;
    record.nextSearchSeconds = static_cast<int>(wait);
    battle::hooks().setStatistics(replaySeconds_ + wait, wins_, losses_, record.expGain, record.coinGain);

    askAgainAfterLevelUp(levelBefore);
    if (record.type == kModeBoss) CountMgr::getInstance()->sendCountRequest();
    // Moves the record away, so whatever reads it has to stand above this line.
    queue(std::move(record));
    if (role->getAtrr(kAttrLevel) <= kLowLevel) BackpackMager::getInstance()->sendPackEquip(kBagEquip, true);
    return 0;
}

int FightingMger::onChallengeSports(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    const Wish asked = asked_;
    if (!reader.pushNetStreamEx(stream)) {
        maySend_ = kIdle;
        setUPTYPE(kErrorWait);
        return 0;
    }
    if (reader.getResult() != 0) {
        maySend_ = kIdle;
        if (!reader.getErrMsg().empty()) TipUi::getInstance()->pushStr(reader.getErrMsg());
        // The arena wish is not settled on a refusal, so it is tried again after 3 seconds; a
        // state other than waiting is left to run on.
        if (state_ == kWaiting) setSearchTime(kArenaRefusedSeconds, true);
        return 0;
    }
    roleMger* role = roleMger::getInstance();
    const int levelBefore = role->getAtrr(kAttrLevel);
    _BattleData record;
    record.won = reader.getSHORT() == 1;
    // The opponent's look comes once, ahead of the fighters, and is given below to an enemy whose
    // id lies in the hero range.
    const int race = reader.getInt();
    const int careerType = roleCareer2ToType(reader.getInt());
    const int stage = reader.getInt();
    record.type = kModeArena;
    record.mapId = asked.map;
    record.maxMapAtStart = role->getAtrr(kAttrMaxMapIndex);
    settle(asked);
    CountMgr::getInstance()->sendCountRequest();
    record.ours = readOurs(reader);
    const int enemies = reader.getListCount();
    for (int i = 0; i < enemies && reader.bytesLeft() > 0; ++i) {
        Character fighter = readFighter(reader, 1);
        if (fighter.id >= kFirstHeroId && fighter.id <= kLastHeroId) {
            fighter.kind = kFighterHero;
            fighter.race = race;
            fighter.careerType = careerType;
            fighter.stage = stage;
        } else {
            fighter.kind = kFighterOther;
            nameMercenary(fighter);
        }
        record.enemies.push_back(std::move(fighter));
    }
    record.stepCount = reader.getInt();
    readSteps(reader, record, record.stepCount);
    record.nextSearchSeconds = kRecordSearchSeconds;
    askAgainAfterLevelUp(levelBefore);
    record.cardKind = reader.getInt();
    record.cardValue = reader.getInt();
    queue(std::move(record));
    return 0;
}

int FightingMger::onFuBen(CMemoryStream* stream) {
    CNetReader& reader = *CNetReader::getInstance();
    const Wish asked = asked_;
    if (!reader.pushNetStreamEx(stream)) {
        maySend_ = kIdle;
        setUPTYPE(kErrorWait);
        return 0;
    }
    if (reader.getResult() != 0) {
        maySend_ = kIdle;
        if (!reader.getErrMsg().empty()) TipUi::getInstance()->pushStr(reader.getErrMsg());
        records_.clear();
        setSearchTime(kRefusedSeconds, true);
        // Unlike an arena refusal, this gives the dungeon up, and the loop returns to map battles.
        settle(asked);
        battle::view().showChallengeType(kModeMap);
        return 0;
    }
    roleMger* role = roleMger::getInstance();
    _BattleData record;
    record.won = reader.getSHORT() == 1;
    record.type = asked.mode;
    record.mapId = asked.map;
    record.stageId = asked.stage;
    settle(asked);
    role->setAtrr(kAttrExp, reader.getInt());
    role->setAtrr(kAttrCoins, reader.getInt());
    const int prizes = reader.getListCount();
    for (int i = 0; i < prizes && reader.bytesLeft() > 0; ++i) {
        prizeItem prize;
        reader.recordBegin();
        prize.name = reader.getString();
        prize.itemId = reader.getInt();
        prize.count = reader.getInt();
        reader.recordEnd();
        record.prizes.push_back(std::move(prize));
    }
    // Looks come in a list of their own before the fighters and are paired with them by position
    // in the list.
    struct Look {
        int stage, race, careerType;
    };
    std::vector<Look> team;
    const int looks = reader.getListCount();
    for (int i = 0; i < looks && reader.bytesLeft() > 0; ++i) {
        reader.recordBegin();
        Look look{};
        look.stage = reader.getInt();
        look.race = reader.getInt();
        look.careerType = roleCareer2ToType(reader.getInt());
        reader.recordEnd();
        team.push_back(look);
    }
    const int ours = reader.getListCount();
    for (int i = 0; i < ours && reader.bytesLeft() > 0; ++i) {
        Character fighter = readFighter(reader, 0);
        fighter.kind = kFighterHero;
        // A fighter without a team record keeps the default look.
        if (static_cast<std::size_t>(i) < team.size()) {
            fighter.stage = team[static_cast<std::size_t>(i)].stage;
            fighter.race = team[static_cast<std::size_t>(i)].race;
            fighter.careerType = team[static_cast<std::size_t>(i)].careerType;
        }
        record.ours.push_back(std::move(fighter));
    }
    const int enemies = reader.getListCount();
    for (int i = 0; i < enemies && reader.bytesLeft() > 0; ++i) {
        Character fighter = readFighter(reader, 1);
        fighter.kind = kFighterDungeon;
        record.enemies.push_back(std::move(fighter));
    }
    readSteps(reader, record, reader.getInt());
    record.coinGain = reader.getInt();
    record.extraGain = reader.getInt();
    record.expGain = reader.getInt();
    record.nextSearchSeconds = kRecordSearchSeconds;
    queue(std::move(record));
    return 0;
}

// ---- the replay of one step

int FightingMger::UpAnContent() {
    // Set to 0 so that a call below can ask for a longer pause; the end of the method raises
    // whatever is there to at least one step time.
    stepTimer_ = 0;
    if (records_.empty()) return 0;
    _BattleData& record = records_.front();
    // The last step leaves the list empty, so the prizes appear one call later, a step time after
    // it.
    if (record.steps.empty()) {
        stepTimer_ = kStepSeconds;
        battle::hooks().showPrizeItem(record);
        return 0;
    }
    // A reference to the front step, so the erase has to come after its last use.
    const process& step = record.steps.front();
    battle::BattleView& view = battle::view();
    // Null when no fighter stands at that position; then the stored values stay untouched while
    // the screen is still told.
    Character* actor = getCharacterData(step.actorSide, step.actorPosition);
    if (actor) {
        actor->mp = step.actorMp;
        actor->maxHp = step.actorMaxHp;
    }
    if (skillMger::getInstance()->getSkillData(step.skillId).target == 0)
        view.runSkillName(step.actorSide, step.actorPosition, step.skillId);
    if (!step.targets.empty())
        view.addAttrSkill(false, step.actorSide, step.actorPosition, step.skillId, -1, -1, -1, 0, 0);
    // The two healing skills show their effect on the targets, not as a change of the caster's life.
    if (actor && step.skillId != kHealSkillA && step.skillId != kHealSkillB) {
        // Life falling from 100 to 80 gives -20 and goes to AreAttack with 0; rising from 80 to 95
        // gives 15 and goes with 2. No change sets the shown life alone.
        const int change = step.actorHp - actor->hp;
        actor->hp = step.actorHp;
        if (change > 0) {
            view.AreAttack(step.actorSide, step.actorPosition, 2, change, 0);
        } else if (change == 0) {
            view.setHP(step.actorSide, step.actorPosition, step.actorHp);
        } else {
            view.AreAttack(step.actorSide, step.actorPosition, 0, change, 0);
        }
    }
    view.setMP(step.actorSide, step.actorPosition, step.actorMp);
    // The buff text comes first and the attack's text is added to it, so one step makes one log
    // entry.
    std::string entry = RunBUff(step);
    if (step.attackKind >= 1 && step.attackKind <= 3) {
        entry += attEnemy(step);
    } else if (step.attackKind == 4) {
        entry += SpecialSkill(step);
    }
    if (!step.targets.empty()) view.playHitSound(step.actorId);
    addDoc(entry);
    upDoc();
    record.steps.erase(record.steps.begin());
    if (stepTimer_ < kStepSeconds) stepTimer_ = kStepSeconds;
    // Tells update that the battle goes on, even when this was the last step.
    return 1;
}
