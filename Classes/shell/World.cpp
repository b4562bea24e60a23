/*
 * Sets up and takes down everything that runs while a player is in the game, and handles the
 * replies that belong to no single screen. open() builds the scene, then the screens, then starts
 * the managers, registers five net commands and sends the first requests; close() undoes this and
 * may be called twice. In between, update() drives three timers: the chat poll, the mall refresh
 * and the announcement. Chat lines are kept by channel; a line sent by the player is appended to
 * them, while a polled list with a new stamp replaces them all.
 */
#include "shell/World.h"

#include "battle/CowBoy.h"
#include "battle/FightingMger.h"
#include "battle/MapMger.h"
#include "foundation/CFGReader.h"
#include "items/BackpackMager.h"
#include "items/CountMgr.h"
#include "items/DFLevel.h"
#include "items/RoleMger.h"
#include "mercenaries/CardMgr.h"
#include "mercenaries/MQueue.h"
#include "mercenaries/cards/CardMger2.h"
#include "net/HttpUrl.h"
#include "net/NetClient.h"
#include "net/NetReader.h"
#include "net/NetWriter.h"
#include "shell/ClientUpdata.h"
#include "shell/Login.h"
#include "shell/MailStore.h"
#include "shell/MainUi.h"
#include "shell/SeverList.h"
#include "shell/ShellCommands.h"
#include "shell/SystemUi.h"
#include "shell/WorldRules.h"
#include "shop/events/GiftMgr.h"
#include "shop/events/HuoDongMgr.h"
#include "shop/games/FishingUi.h"
#include "shop/mall/MallUi.h"
#include "skills/SkillMger.h"
#include "social/FriendMger.h"
#include "social/chat/ChatUi.h"
#include "social/guild/GuildMgr.h"
#include "social/ranks/RankingMgr.h"
#include "social/team/TeamMgr.h"
#include "ui/NewPlayerGuide.h"
#include "ui/TipUi.h"
#include "ui/UiMger.h"
#include "ui/UiTools.h"

#include "engine/app/Director.h"
#include "engine/scene/Sprite.h"

#include <ctime>

namespace {

constexpr float kWait = 15;
constexpr const char* kBackground = "main_back.jpg";
constexpr int kBackgroundZ = -2;
constexpr float kChatPollGap = 2;         // seconds of frame time; more than this between two polls
constexpr unsigned kMallRefreshGap = 60;  // seconds
constexpr float kLanternGap = 600;        // seconds of frame time
constexpr int kLanternColour = 0xFFFFFF;
constexpr int kListLineKind = 2;
constexpr unsigned kPayCoins = 1;
constexpr unsigned kPayDiamonds = 2;

// Whole seconds of the device's clock; differences are taken unsigned, so a clock set back polls at once.
unsigned wallClock() { return static_cast<unsigned>(std::time(nullptr)); }

// The serial of the next chat line: 1, 2, 3, ... for the whole process; -1 is never given.
int nextSerial() {
    // Kept unsigned so that running over is well defined; the value that would read as -1 is
    // replaced by 0.
    static unsigned counter = 0;
    ++counter;
    if (static_cast<int>(counter) == -1) counter = 0;
    return static_cast<int>(counter);
}

void toastError(const CNetReader& reader) { TipUi::getInstance()->pushStr(reader.getErrMsg()); }

int attr(roleArrT index) { return roleMger::getInstance()->getAtrr(index); }

}  // namespace

world* world::getInstance() {
    static engine::Ref<world> instance(new world);
    return instance.get();
}

void world::open() {
    if (opened_) return;
    // Entering the world ends any re-login that was under way; onUserLogin clears the same flag
    // after a login made inside the world.
    login::getInstance()->setIsReLogin(false);
    opened_ = true;
    lanternTimer_ = 0;
    // The mail of the process stays, unless another player now enters.
    MailStore::getInstance().openFor(CNetWriter::getUrl() + " " + CNetWriter::getUserID().str());
    clientUpdata::getInstance()->setCurScene(kSceneWorld);

    // The scene must exist and be current before the first screen opens below.
    scene_ = engine::Scene::create();
    engine::Director& director = engine::Director::instance();
    director.replaceScene(scene_, 0);
    const std::string folder = CFGReader::instance().get_profile_string("Art", "UI", "");
    auto background = engine::Sprite::createWithFile(folder + kBackground);
    const engine::Size window = director.winSize();
    background->setPosition(window.width / 2, window.height / 2);
    scene_->addChild(background, kBackgroundZ);

    UiMger& screens = UiMger::getInstance();
    // The bar comes first, since OpenUiToMianUi below goes through it to change the main screen.
    screens.openui(kTagSystemUi);
    // Before the status bar and the battle screen, which show the current map's name.
    MapMger::getInstance()->init();
    screens.openui(kTagMainUi);
    // The battle screen is made current first, then the hub replaces it: the player lands on the hub.
    screens.OpenUiToMianUi(kTagFightingUi);
    screens.OpenUiToMianUi(kTagRoleUi);

    FightingMger::getInstance()->init();
    BackpackMager::getInstance()->init();
    TeamMgr::getInstance()->init();
    // Before the mercenaries' details: no deployment of another account or server is carried in.
    MQueue::getInstance()->reset();
    roleMger::getInstance()->init();
    friendMger::getInstance()->init();
    GiftMgr::getInstance()->sendGetAllGift();
    RankingMgr::getInstance()->init();
    GiftMgr::getInstance()->open();
    DFLevel::getInstance()->init();

    NetClient* net = NetClient::getInstance();
    // Each registration has its counterpart in close() with the same command and method; a command
    // added here must be added there too.
    net->register_net_cmd(Command::ChatSend, this, &world::onChatMsg);
    net->register_net_cmd(Command::ChatList, this, &world::onChatList);
    net->register_net_cmd(Command::Fishing, this, &world::onFish);
    net->register_net_cmd(Command::Login, this, &world::onUserLogin);
    net->register_net_cmd(Command::RoleSummary, this, &world::onLpRoleData);
    // The activity centre greets the player, unless the tutorial has a step going.
    if (NewPlayerGuide::getInstance()->getType() == kGuideNone) screens.openui(kTagHuoDongUi);

    CountMgr::getInstance()->init();
    mainUi::setCurMapName();
    skillMger::getInstance()->init();
    GuildMgr::getInstance()->init();
    HuoDongMgr::getInstance()->init();
    HuoDongMgr::getInstance()->loadData();
    // Installed before CardMgr starts and asked each time it is needed; a sweepCardKind of -1
    // means no card prize is waiting.
    CardMgr::getInstance()->setPrizePending([] { return FightingMger::getInstance()->sweepCardKind != -1; });
    CardMgr::getInstance()->init();
    CardMgr::getInstance()->sendGetCards(login::getInstance()->info().userId, true);
    CardMger2::getInstance()->init();
    CowBoy::getInstance()->init();
    // Comes after GuildMgr has started; a player without a guild sends no request.
    if (GuildMgr::getInstance()->hasGuild()) GuildMgr::getInstance()->sendGuildSkillList();

    DisplayTipsUi::getInstance()->closeStr();
    // Shows the announcement on entry; update() repeats it after each full gap, as open() has set
    // that timer to 0.
    onLantern(0);
    BackpackMager::getInstance()->sendPackEquip(kBagEquip, true);
    BackpackMager::getInstance()->sendPackEquip(kBagArticle, true);
}

void world::close() {
    // Two quick taps can queue two closes; the second finds the world closed.
    if (!opened_) return;
    // Cleared before the teardown starts, so a close() called from within it returns at once.
    opened_ = false;

    CountMgr::getInstance()->shutdown();
    FightingMger::getInstance()->close();
    MapMger::getInstance()->close();
    BackpackMager::getInstance()->close();
    roleMger::getInstance()->close();
    friendMger::getInstance()->close();
    DFLevel::getInstance()->shutdown();

    // The screens go before the scene reference is dropped.
    UiMger::getInstance().closeArrUi();
    scene_ = nullptr;

    NetClient* net = NetClient::getInstance();
    // Ends delivery of these replies to the world, so a late one does not fill the lists cleared
    // below.
    net->unregister_net_cmd(Command::ChatSend, this, &world::onChatMsg);
    net->unregister_net_cmd(Command::ChatList, this, &world::onChatList);
    net->unregister_net_cmd(Command::Fishing, this, &world::onFish);
    net->unregister_net_cmd(Command::Login, this, &world::onUserLogin);
    net->unregister_net_cmd(Command::RoleSummary, this, &world::onLpRoleData);

    GiftMgr::getInstance()->close();
    TeamMgr::getInstance()->shutdown();
    RankingMgr::getInstance()->close();
    skillMger::getInstance()->close();
    HuoDongMgr::getInstance()->shutdown();
    CardMger2::getInstance()->destroy();
    CardMgr::getInstance()->shutdown();
    CowBoy::getInstance()->shutdown();
    GuildMgr::getInstance()->shutdown();

    // The stamp goes with the lists: kept, it would hide the unchanged list from the next login.
    chat_.clear();
    stamp_.clear();
}

void world::update(float dt) {
    // The game's own time, which a stepped clock steps too: the device's clock would poll at the machine's pace.
    sinceChatPoll_ += dt;
    // Polls only while chatPolling_ is set, but the time adds up regardless, so the first frame
    // after it is switched on may poll at once.
    if (chatPolling_ && sinceChatPoll_ > kChatPollGap) {
        sendChatList();
        sinceChatPoll_ = 0;
    }
    // Measured with the device's clock, unlike the two other timers, so time spent with the game
    // suspended counts too.
    if (const unsigned now = wallClock(); now - lastMallRefresh_ > kMallRefreshGap) {
        lastMallRefresh_ = now;
        MallUi::RefTime();
    }
    lanternTimer_ += dt;
    if (lanternTimer_ > kLanternGap) {
        lanternTimer_ = 0;
        onLantern(0);
    }
}

// Null means the channel has had no list yet; a list that was emptied gives a pointer to an empty
// vector. The pointer stays good until the world closes, but its contents change with each reply.
const std::vector<ChatInfo>* world::getChitMsg(int channel) const {
    const auto found = chat_.find(channel);
    return found == chat_.end() ? nullptr : &found->second;
}

// Creates the list on first use, which the const getChitMsg does not.
std::vector<ChatInfo>& world::channelList(int channel) { return chat_[channel]; }

void world::sendChatList() {
    CNetWriter::resetDataNoRefCount();
    HttpUrl::getInstance()->sendMesg(Command::ChatList, kWait);
}

// Casts the rod. The wooden and copper rods are checked against coins or diamonds before anything
// is sent, and a failed check ends the call; other types go straight to the server.
void world::sendFish(int type) {
    BackpackMager* bag = BackpackMager::getInstance();
    using namespace world_rules;
    // The price of this rod follows the hero's level, while the copper one has a fixed price.
    if (type == kWoodenRod && !bag->isRequire(kBagEquip, kPayCoins, woodenRodCoins(attr(kAttrLevel)))) return;
    if (type == kCopperRod && !bag->isRequire(kBagEquip, kPayDiamonds, kCopperRodDiamonds)) return;
    CNetWriter::resetDataNoRefCount();
    CNetWriter::writeInt32("Type", type);
    HttpUrl::getInstance()->sendMesg(Command::Fishing, kWait);
}

void world::onLantern(int) { systemUi::pushStr(SeverList::getInstance()->getLanternMsg(), kLanternColour); }

// Turns the protocol's channel number into the key of chat_; other numbers give kNoChannel, and
// both readers drop such lines.
int world::ToChatType(int type) {
    if (type == world_rules::kChatWorld) return kWorldChannel;
    if (type == world_rules::kChatGuild) return kGuildChannel;
    return kNoChannel;
}

// The reply to a line the player sent. On a refusal the message is shown and the lists stay as
// they were.
int world::onChatMsg(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream)) return 0;
    if (reader->getResult() != 0) {
        toastError(*reader);
        return 0;
    }
    ChatInfo line;
    line.serial = nextSerial();
    // The reads follow the order of the fields in the reply and must not be rearranged.
    line.channel = ToChatType(reader->getInt());
    line.senderId = reader->getString();
    line.text = reader->getString();
    line.senderName = reader->getString();
    line.kind = reader->getSHORT();
    // The line is the player's own, so these three come from the local role record and not from
    // the reply.
    line.roleType = attr(kAttrProfession);
    line.sex = attr(kAttrSex);
    line.careerType = roleCareer2ToType(attr(kAttrClass));
    if (line.channel == kNoChannel) return 0;

    // Copied out first, because the line is moved into the list next.
    const int channel = line.channel;
    std::vector<ChatInfo>& lines = channelList(channel);
    lines.push_back(std::move(line));
    // One line comes in, so at most one goes out. The oldest is taken off the screen by its serial
    // while it can still be read, and then erased.
    if (static_cast<int>(lines.size()) > kMaxOwnLines) {
        ChatUi::popItem(channel, lines.front().serial);
        lines.erase(lines.begin());
    }
    ChatUi::setMsgList(channel, lines);
    // Reached only after an accepted line, so a refusal does not clear anything.
    ChatUi::clearContext();
    return 0;
}

// The reply to the poll: a full list of both channels, which replaces what is held.
int world::onChatList(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    // A refused list changes nothing: both channels stay as they are.
    if (!reader->pushNetStreamEx(stream) || reader->getResult() != 0) return 0;
    std::string stamp = reader->getString();
    // The same stamp means the same lines: the rest of the reply is left unread and the screen is
    // not rebuilt, which matters as the poll comes about every two seconds.
    if (stamp == stamp_) return 0;
    stamp_ = std::move(stamp);
    // Empties the vectors but keeps their map entries, so getChitMsg still finds a channel that
    // gets no new line.
    for (auto& [channel, lines] : chat_) lines.clear();
    ChatUi::clearItem(kWorldChannel);
    ChatUi::clearItem(kGuildChannel);

    const int count = reader->getListCount();
    // A count that the data does not hold ends with the data.
    for (int i = 0; i < count && reader->bytesLeft() > 0; ++i) {
        // The begin and end pair encloses one record, so the next one is found even if the
        // server's record holds more fields than are read here.
        reader->recordBegin();
        ChatInfo line;
        line.serial = nextSerial();
        line.channel = ToChatType(reader->getInt());
        line.senderId = reader->getString();
        line.text = reader->getString();
        line.senderName = reader->getString();
        line.roleType = reader->getInt();
        line.careerType = roleCareer2ToType(reader->getInt());
        // Here the role, career and sex of the sender come with the record, as the lines may be
        // from anyone.
        line.sex = reader->getSHORT();
        reader->recordEnd();
        line.kind = kListLineKind;
        // An unknown channel is dropped only after its record has been read to the end, which
        // keeps the reader in step.
        if (line.channel != kNoChannel) channelList(line.channel).push_back(std::move(line));
    }
    // Handed over once per channel after the whole reply is read; a channel that never had a list
    // is skipped.
    for (int channel : {kWorldChannel, kGuildChannel})
        if (const std::vector<ChatInfo>* lines = getChitMsg(channel)) ChatUi::setMsgList(channel, *lines);
    return 0;
}

// The reply to a cast: which fish was caught and the coins left.
int world::onFish(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream)) return 0;
    if (reader->getResult() != 0) {
        toastError(*reader);
        return 0;
    }
    const int fishId = reader->getInt();
    const int coins = reader->getInt();
    // The server sends the new total and not a difference, so it overwrites the attribute. The
    // status bar is refreshed afterwards to show it.
    roleMger::getInstance()->setAtrr(kAttrCoins, coins);
    if (auto* bar = UiMger::getInstance().getUi<mainUi>(kTagMainUi)) bar->updataData();
    FishingUi::setFishId(fishId);
    return 0;
}

// Handles a login reply that arrives while the world is open.
int world::onUserLogin(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (reader->pushNetStreamEx(stream)) {
        login::getInstance()->onUserLogin2();
        TeamMgr::getInstance()->queryState();
        if (reader->getResult() != 0) toastError(*reader);
    }
    // Cleared for a reply that could not be read as well, so the flag does not stay set.
    login::getInstance()->setIsReLogin(false);
    return 0;
}

// Adapts the role manager's handler to the net command; its result is not passed on.
int world::onLpRoleData(CMemoryStream* stream) {
    roleMger::getInstance()->onLpRoleData(stream);
    return 0;
}
