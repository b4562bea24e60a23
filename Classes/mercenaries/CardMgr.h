#pragma once
// The card manager: the card table of the game data, which of its cards the player holds, the groups that are
// started and completed, and the values that come with the cards (title, luck, fragments); the four card commands.
// What the replies change is announced through `news`: the title holder, the bag's card page, the draw screens and
// the role card connect there.
#include "foundation/Signal.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class CMemoryStream;

// One card: a row of the table plus whether the player holds it and, on copies handed to screens, its duplicate
// text.
struct _cardNode {
    int id = 0;
    std::string name;
    std::string image;   // frame of the card's picture
    std::string title;   // frame of its title plate
    int attribute = 0;   // code 1-10 of the bonus
    int num = 0;         // the bonus
    std::string belong;  // its group
    int type = 0;        // rarity 0-6
    int total = 0;
    int badge = 0;  // the table's "case": frame "x" + it, -1 none
    bool held = false;
    std::string text;
};

struct CardNews {
    c_signal<void, int> ownTitleRead;    // an own 8001 reply's title value, before its cards are marked
    c_signal<void, int> ownCardsRead;    // the same title value, after the cards are marked
    c_signal<void, int> otherTitleRead;  // a looked-up player's title value (the role card)
    c_signal<void, int> fragmentsRead;   // 8001 and 8004: the bag's fragment label
    c_signal<void> titleActivating;      // 8002 arrived, before its value is read: the title holder's snapshot
    c_signal<void, int> titleActivated;  // 8002's title value
    c_signal<void, int, int> luckRead;   // 8003: luck and its cap
    c_signal<void, const std::vector<_cardNode>&> cardsDrawn;  // 8003: the revealed cards, in order
    c_signal<void, const _cardNode&> cardMade;                 // 8004: the card made from fragments
    c_signal<void, const _cardNode&> prizePicked;              // pickOneCard: the post-battle card screen
};

class CardMgr {
public:
    static CardMgr* getInstance();

    // World open: the table again, nothing held, no group started or completed, and the reply handlers. World
    // close: the handlers go.
    void init();
    void shutdown();
    void loadData();

    // An id not in the table gives the card with the smallest id, a group not in the table the first group; a blank
    // card and an empty list when the table is empty.
    const _cardNode& getCard(int id) const;
    const std::vector<_cardNode>& getCards(const std::string& group) const;
    int getGroupSize(const std::string& group) const;
    const std::set<std::string>& getGroups() const { return startedGroups; }
    const std::set<std::string>& getGroupsActive() const { return completedGroups; }

    // Marks a card held; returns its duplicate text when it was held already.
    std::string holdCard(int id);
    // A card prize of the battle.
    void pickOneCard(int id);
    std::vector<int> getTwoRandCards() const;

    // One 8001 is in flight at a time, because its reply does not say whose cards it holds; the next waits for its
    // reply or failure. Nothing is sent while a card prize is pending.
    void sendGetCards(const std::string& userId, bool self);
    void sendActiveCard(int value);
    void sendSmokeCards(int opt);
    void sendCoverCard(int value);  // once until its reply
    bool isCoverBusy() const { return coverBusy; }

    // The battle tells whether a card prize is waiting to be taken.
    void setPrizePending(std::function<bool()> pending) { prizePending = std::move(pending); }

    int getTitleValue() const { return titleValue; }
    int getOtherTitleValue() const { return otherTitleValue; }
    int luck = 0;
    int luckCap = 0;
    int fragments = 0;

    int onGetCards(CMemoryStream* stream);
    int onActiveCard(CMemoryStream* stream);
    int onSmokeCards(CMemoryStream* stream);
    int onCoverCard(CMemoryStream* stream);

    CardNews news;

private:
    struct CardsRequest {
        std::string userId;
        bool self = true;
    };
    void sendNextCards();
    void markHeld(int id);

    std::map<std::string, std::vector<_cardNode>> cardsByGroup;
    std::map<int, _cardNode> cardsById;
    std::set<std::string> startedGroups;
    std::set<std::string> completedGroups;
    int titleValue = 0;
    int otherTitleValue = 0;
    bool coverBusy = false;
    bool cardsInFlight = false;
    bool lookingAtOther = false;  // the 8001 in flight asks for another player's cards
    std::deque<CardsRequest> cardsWaiting;
    std::function<bool()> prizePending;
    bool registered = false;
};
