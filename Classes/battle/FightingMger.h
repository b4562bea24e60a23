#pragma once
// The idle fight: the one object that keeps the hero fighting without the player's help. It asks the game server for
// the next battle in the chosen mode (map monsters, a map boss, an arena opponent, a bull-task node, a dungeon stage),
// holds the record that the reply brings until it has been replayed, runs the timers of its state machine and keeps
// the battle log, the last 15 rich-text lines.
//
// The world controller calls init() when the world opens and close() when it closes; the game driver calls update()
// every frame in the world, and pause() and resume() around the background.
#include "battle/BattleData.h"
#include "foundation/Signal.h"

#include <array>
#include <deque>
#include <list>
#include <string>

class CMemoryStream;
class CNetReader;

class FightingMger : public Trackable {
public:
    enum UPTYPE : int { kNone = -1, kSearching = 0, kWaiting = 1, kReplaying = 2, kErrorWait = 3, kPaused = 4 };
    // The reply state: whether a battle request may go out.
    enum MaySend : int { kOutstanding = 0, kReceived = 1, kIdle = 2 };

    static constexpr int kMapCount = 55;
    static constexpr int kLogLines = 15;

    static FightingMger* getInstance();

    FightingMger();
    ~FightingMger();
    FightingMger(const FightingMger&) = delete;
    FightingMger& operator=(const FightingMger&) = delete;

    void init();
    void close();
    void pause();
    void resume();
    // The state machine, once a frame while the world is shown.
    void update(float dt);

    // What the next battle is: each records the wish; the request goes out when the state machine next asks.
    void attBoss(unsigned mapId, int difficulty);
    void challengeSports(const std::string& userId);
    void attBoy(unsigned nodeId);
    void attFuBen(int stageId, const std::string& user1, const std::string& user2, const std::string& user3);

    // Requests. The battle senders go out only while no battle request is outstanding and no record is held.
    void sendBattleData(int type, unsigned map);
    void sendBattleBoy();
    void sendChallengeSports();
    void sendFuBen();
    void sendFastCombat();
    void sendSaodang(int plotId);
    void sendXunzhangList();
    void sendOffline();

    // Replies.
    int onBattleData(CMemoryStream* stream);
    int onChallengeSports(CMemoryStream* stream);
    int onFuBen(CMemoryStream* stream);
    int onFastCombat(CMemoryStream* stream);
    int onSaodang(CMemoryStream* stream);
    int onXunzhangList(CMemoryStream* stream);
    // The offline block of the login reply still loaded in the reader; the login calls it.
    int Offline();
    int onOffline(CMemoryStream* stream);

    void setUPTYPE(UPTYPE state);
    void setSearchTime(float seconds, bool log);

    // The battle log.
    void addDoc(const std::string& line);
    std::string getDoc() const;
    void upDoc();

    // Fighters of the held record; null when there is none or none matches.
    Character* getAttCharacterData(int position);
    Character* getDefCharacterData(int position);
    Character* getCharacterData(int side, int position);

    // The narration of the held record's steps.
    std::string RunBUff(const process& step);
    std::string attEnemy(const process& step);
    std::string SpecialSkill(const process& step);
    std::string Offensive(const process& step, const process::Target& target);
    std::string Onensive(const process& step, const process::Target& target);
    std::string getMonstStr();
    // Replays the first remaining step of the held record: 1 when a step was shown, 0 when none was left.
    int UpAnContent();

    void reInitStat(int = 0);
    void autoSell(std::vector<prizeItem>&) {}
    void showoffline();

    // The medal bits of a map (1 to 55); 0 outside.
    int getMedalWord(int mapId) const;
    void setMedalWord(int mapId, int bits);
    // Draws the card that a confirmed sweep report promised, once.
    void onSDCard();
    // The four medals of map index + 1, in the order the screen shows them: bits 1, 4, 2 and 8.
    void getXunzhang(int mapIndex, bool& first, bool& second, bool& third, bool& fourth) const;

    int getUPTYPE() const { return state_; }
    int getMode() const { return wish_.mode; }
    int getDifficulty() const { return wish_.difficulty; }
    int getCurMap() const { return wish_.map; }
    int getMaySend() const { return maySend_; }
    int getBullNode() const { return wish_.bullNode; }
    int getDungeonStage() const { return wish_.stage; }
    const std::string& getArenaTarget() const { return wish_.arenaTarget; }
    bool isInited() const { return initialised_; }
    bool hasRecord() const { return !records_.empty(); }
    const _BattleData* heldRecord() const { return records_.empty() ? nullptr : &records_.front(); }
    int getWins() const { return wins_; }
    int getLosses() const { return losses_; }
    float getSearchCountdown() const { return searchCountdown_; }
    float getNextInterval() const { return nextInterval_; }
    float getStepTimer() const { return stepTimer_; }
    void setStepTimer(float seconds) { stepTimer_ = seconds; }
    bool offlinePending() const { return offlinePending_; }
    // The pending offline report, with the name of the current map as it is now.
    std::string offlineText() const;
    int sweepCardKind = -1;
    int sweepCardValue = -1;

private:
    // What a battle request asks for. The wish is copied when the request goes out, so that the reply is booked on
    // what was asked, and a wish made meanwhile survives the reply.
    struct Wish {
        int mode = kModeMap;
        int map = 0;
        int difficulty = 0;
        int stage = -1;
        int bullNode = 0;
        std::string arenaTarget;
        std::array<std::string, 3> companions;
        unsigned serial = 0;
    };

    void newWish();
    void resetWish();
    void sendBattle(int command);
    void settle(const Wish& asked);
    void readSteps(CNetReader& reader, _BattleData& record, int count);
    void queue(_BattleData&& record);
    void logLine(const std::string& text);
    void setLastLine(const std::string& line);

    int state_ = kNone;
    float searchCountdown_ = 0;
    float nextInterval_ = 1;
    int shownSeconds_ = 0;
    Wish wish_;
    Wish asked_;
    int maySend_ = kIdle;
    float stepTimer_ = 2;
    float phaseTimer_ = 0.7f;
    std::deque<std::string> log_;
    std::array<int, kMapCount> medals_{};
    bool initialised_ = false;
    int wins_ = 0;
    int losses_ = 0;
    float replaySeconds_ = 0;
    std::list<_BattleData> records_;
    // The report is read at login, before the map table and the current map are known: the map's name goes in
    // between these two when it is shown.
    std::string offlineBeforeMap_;
    std::string offlineAfterMap_;
    bool offlinePending_ = false;
};
