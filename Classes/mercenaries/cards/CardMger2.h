#pragma once
// The title holder: the player's active title (kept per server and account in the settings), the server's title
// value, the bonuses that a title puts on a role's attributes, and the three built-in cards of the tutorial.
// Title N (0 to 30) belongs to the card group "p" + N; title 31 is switched on and off by the client alone.
#include "items/RoleData.h"
#include "mercenaries/CardMgr.h"

#include <string>
#include <vector>

class CardMger2 {
public:
    static CardMger2* getInstance();
    virtual ~CardMger2() = default;

    // World open: the stored title, and the card manager's replies. World close: the title is written back and
    // the replies are no longer followed.
    void init();
    void destroy();

    void setTitleId(int title);  // written through and flushed
    int getTitleId() const { return titleId; }
    virtual int getTitleId2() const { return titleId2; }
    virtual void setTitleId2(int value) { titleId2 = value; }

    // Moves a block between the two title states: out of title 31 and into the server's group title, or back.
    void setRoleDate(roleData& block) const;
    // Adds the fixed bonus of title 31 when it is the active title.
    void setRoleDate2(roleData& block) const;
    // Title 31 chosen in the title picker: no request, only the change tips.
    void chooseFixedTitle();

    // A new list of the three built-in cards.
    std::vector<_cardNode> getCards() const;

    // The settings key of the current server and account.
    static std::string settingsKey();

    int titleId = -1;  // -1 none, 0-30 a group title, 31 the fixed title
    int titleId2 = 0;  // the server's title value, N + 100

private:
    CardMger2() = default;
    void onOwnTitle(int value);
    void onOwnCards(int value);
    void onActivating();
    void onActivated(int value);
    void onOwnDetail() { toggledBlock_ = false; }

    bool connected_ = false;
    bool toggledBlock_ = false;  // the live block already carries the toggle of an own card list
};
