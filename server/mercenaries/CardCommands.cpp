// Cards. The table of the game data says which cards exist and which collection ("p" + number) each belongs to; the
// server keeps who holds which card and draws new ones at random.
#include "Classes/items/ItemWire.h"
#include "Classes/mercenaries/CardWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/mercenaries/CardsArea.h"
#include "server/tables/GameTables.h"

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace server::cards {

namespace {

constexpr int kResultRefused = 2;
constexpr const char* kTextNoSuchPlayer = "That player cannot be found.";
constexpr const char* kTextIncomplete = "Complete that collection to wear its title.";
constexpr const char* kTextNoCollection = "There is no such collection.";
constexpr const char* kTextComplete = "You hold every card of that collection.";
constexpr const char* kTextFewFragments = "You do not have enough fragments.";
constexpr const char* kTextDrawLimit = "You have drawn enough cards for today.";
constexpr const char* kTextVipTen = "Ten draws at once open at VIP level 4.";
constexpr const char* kTextCoins = "You do not have enough coins.";
constexpr const char* kTextDiamonds = "You do not have enough diamonds.";

constexpr int kLuckPerDraw = 5;
constexpr int kLuckPerPremiumDraw = 10;
constexpr int kLuckStepMax = 2;
constexpr int kRewardPercent = 35;  // of the draws that give a reward instead of a card
constexpr int kPrestigeReward = 50;
constexpr int kDiamondReward = 5;
constexpr int kCoinRewardPerLevel = 2000;
constexpr std::array<int, 4> kItemRewards{1100001, 1100002, 1100009, 1100010};
constexpr int kBattleCardPercent = 25;  // of the bosses beaten by a player who holds cards already

struct Card {
    int id;
    int type;
    std::string group;
};

// The collectable cards of the table, and each collection's cards.
struct CardTable {
    std::vector<Card> cards;
    std::map<std::string, std::vector<Card>> groups;
};

// Built on the first call and kept until the program ends. It does not change after that, so the
// pointers that collection() gives out stay valid.
const CardTable& cardTable() {
    static const CardTable table = [] {
        CardTable t;
        const tables::Table& rows = tables::table("card");
        const int id = rows.column("id"), type = rows.column("type"), belong = rows.column("belong");
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const std::string group = rows.text(r, belong);
            // Lets groups such as "p0" and "p12" through and drops an empty one, "p" alone or
            // "px". The size is tested first, so that group[1] is there to read.
            if (group.size() < 2 || group[0] != 'p' || group[1] < '0' || group[1] > '9') continue;
            const Card card{static_cast<int>(rows.integer(r, id)), static_cast<int>(rows.integer(r, type)), group};
            t.cards.push_back(card);
            // Cards keep the order of the table's rows within their collection; coverCard() and
            // prepareCards() depend on that order.
            t.groups[group].push_back(card);
        }
        return t;
    }();
    return table;
}

// The title is kept as the bare collection number, and the offset is added when it is sent. The
// defaults also stand for a player who has no row yet.
struct CardState {
    int title = kNoTitle;
    int luck = 0;
    int luckStep = 0;
    int fragments = 0;
};

CardState loadState(Database& db, std::int64_t uid) {
    Statement q = db.prepare("SELECT title, luck, luck_step, fragments FROM card_state WHERE uid = ?");
    q.bind(1, uid);
    if (!q.step()) return {};
    return {q.integer(0), q.integer(1), q.integer(2), q.integer(3)};
}

// Writes the whole row, so one copy has to be loaded, changed and saved. With two copies alive,
// the later save would undo the changes of the earlier one.
void saveState(Database& db, std::int64_t uid, const CardState& s) {
    db.prepare("INSERT OR REPLACE INTO card_state (uid, title, luck, luck_step, fragments) VALUES (?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, s.title)
        .bind(3, s.luck)
        .bind(4, s.luckStep)
        .bind(5, s.fragments)
        .run();
}

std::vector<int> heldCards(Database& db, std::int64_t uid) {
    std::vector<int> ids;
    Statement q = db.prepare("SELECT card FROM cards_held WHERE uid = ? ORDER BY card");
    q.bind(1, uid);
    while (q.step()) ids.push_back(q.integer(0));
    return ids;
}

bool holds(Database& db, std::int64_t uid, int card) {
    Statement q = db.prepare("SELECT 1 FROM cards_held WHERE uid = ? AND card = ?");
    q.bind(1, uid).bind(2, card);
    return q.step();
}

// The primary key of uid and card makes a repeated call do nothing, without a sign of it. A caller
// that treats duplicates differently has to ask holds() first.
void hold(Database& db, std::int64_t uid, int card) {
    db.prepare("INSERT OR IGNORE INTO cards_held (uid, card) VALUES (?, ?)").bind(1, uid).bind(2, card).run();
}

// The collection named by a request's number + 100.
const std::vector<Card>* collection(int value) {
    const auto& groups = cardTable().groups;
    // With the offset of 100, value 105 becomes number 5 and the key "p5". A number that has no
    // collection, a negative one included, gives null.
    const auto it = groups.find(::cards::kTitleGroupPrefix + std::to_string(value - ::cards::kTitleOffset));
    return it == groups.end() ? nullptr : &it->second;
}

bool complete(Database& db, std::int64_t uid, const std::vector<Card>& cards) {
    for (const Card& card : cards)
        if (!holds(db, uid, card.id)) return false;
    // The loop finds nothing missing in an empty list, so this test keeps an empty collection from
    // counting as complete.
    return !cards.empty();
}

void getCards(Context& c) {
    // An id that does not parse becomes 0 and gets the same refusal as a player without a role.
    const std::int64_t whose = parseId(c.request.getString(::cards::kFieldUserId)).value_or(0);
    if (whose == 0 || !items::hasRole(c.db, whose)) throw CommandError{kResultRefused, kTextNoSuchPlayer};
    const CardState own = loadState(c.db, c.userId);
    const CardState theirs = whose == c.userId ? own : loadState(c.db, whose);
    c.reply.putInt(theirs.title + ::cards::kTitleOffset);
    // Luck is shown to its owner alone. For anyone else both fields are still sent, as 0, so the
    // reply keeps its shape.
    c.reply.putInt(whose == c.userId ? own.luck : 0);
    c.reply.putInt(whose == c.userId ? own.luckStep : 0);
    c.reply.list(heldCards(c.db, whose), [&](int id) { c.reply.putInt(id); });
    c.reply.putInt(own.fragments);  // always the asker's
}

void activeTitle(Context& c) {
    const int value = c.request.getInt(::cards::kFieldCoverCardId);
    const std::vector<Card>* cards = collection(value);
    if (!cards || !complete(c.db, c.userId, *cards)) throw CommandError{kResultRefused, kTextIncomplete};
    CardState state = loadState(c.db, c.userId);
    state.title = value - ::cards::kTitleOffset;
    saveState(c.db, c.userId, state);
    c.reply.putInt(value);
}

void coverCard(Context& c) {
    const std::vector<Card>* cards = collection(c.request.getInt(::cards::kFieldCoverCardId));
    if (!cards) throw CommandError{kResultRefused, kTextNoCollection};
    CardState state = loadState(c.db, c.userId);
    // Makes one card per request, the first missing one in table order. If that card costs more
    // fragments than the player has, the request is refused, even when a later card of the
    // collection would be cheaper.
    for (const Card& card : *cards) {
        if (holds(c.db, c.userId, card.id)) continue;
        const int cost = makeCost(card.type);
        if (state.fragments < cost) throw CommandError{kResultRefused, kTextFewFragments};
        state.fragments -= cost;
        hold(c.db, c.userId, card.id);
        saveState(c.db, c.userId, state);
        c.reply.putInt(card.id);
        c.reply.putInt(state.fragments);
        return;
    }
    throw CommandError{kResultRefused, kTextComplete};
}

// value is the item type or the card id. It is 0 for coins, diamonds and kDrawThird, whose amounts
// the reply shows through the balances.
struct Drawn {
    int kind;
    int value;
};

// One draw: a reward now and then, else a card, rarer ones less often; full luck gives a card of the rarest kinds.
Drawn drawOne(Context& c, items::RoleRow& role, CardState& state, bool premium) {
    std::mt19937_64& random = c.random;
    // Luck is added before the test, so the draw that fills it is itself the lucky one. Ten plain
    // draws add 10 * 5 = 50 and ten premium ones 100, unless a lucky draw resets it on the way.
    state.luck += premium ? kLuckPerPremiumDraw : kLuckPerDraw;
    const bool lucky = state.luck >= ::cards::luckCapOf(state.luckStep);
    // Full luck skips the reward roll, so that draw is sure to be a card. A draw that ends in a
    // reward keeps the luck it has added.
    if (!lucky && std::uniform_int_distribution<int>(1, 100)(random) <= kRewardPercent) {
        // The kind is drawn as a number, so the codes from kDrawCoins to kDrawItem must stay
        // consecutive, with kDrawItem left to the default case.
        const int kind = std::uniform_int_distribution<int>(::cards::kDrawCoins, ::cards::kDrawItem)(random);
        switch (kind) {
            case ::cards::kDrawCoins:
                role.coins += kCoinRewardPerLevel * role.level;
                return {kind, 0};
            case ::cards::kDrawDiamonds:
                role.diamonds += kDiamondReward;
                return {kind, 0};
            case ::cards::kDrawThird:
                role.prestige += kPrestigeReward;
                return {kind, 0};
            default: {
                items::ItemRow item;
                item.type =
                    kItemRewards[std::uniform_int_distribution<std::size_t>(0, kItemRewards.size() - 1)(random)];
                items::addItem(c.db, role.uid, item);
                return {::cards::kDrawItem, item.type};
            }
        }
    }
    const std::vector<Card>& cards = cardTable().cards;
    std::vector<double> weights;
    weights.reserve(cards.size());
    // Weights are per card and need not add up to 1: type 1 weighs 1/2 and type 4 weighs 1/5, so a
    // given card of type 1 is 2.5 times as likely. A lucky draw weighs types from 5 up equally and
    // the rest at 0.
    for (const Card& card : cards) weights.push_back(lucky ? (card.type >= 5 ? 1.0 : 0.0) : 1.0 / (1 + card.type));
    const Card& card = cards[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random)];
    if (lucky) {
        // Luck above the cap is dropped, not carried over. The step goes from 0 to 1 to 2 and
        // stays there.
        state.luck = 0;
        state.luckStep = std::min(state.luckStep + 1, kLuckStepMax);
    }
    // hold() writes at once, so a second copy within the same ten draws already counts as a
    // duplicate. The fragments go into the caller's state; receive() would save a copy of its own,
    // which draw() would then overwrite.
    if (holds(c.db, role.uid, card.id))
        state.fragments += ::cards::duplicateFragments(card.type);
    else
        hold(c.db, role.uid, card.id);
    return {::cards::kDrawCard, card.id};
}

void draw(Context& c) {
    const int opt = c.request.getInt(::cards::kFieldOpt);
    // This range check and the premium test below rely on the numbering of the options: kOptSingle
    // lowest, the premium ones last and kOptPremiumTen highest.
    if (opt < ::cards::kOptSingle || opt > ::cards::kOptPremiumTen)
        throw CommandError{kResultBadRequest, kTextBadRequest};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::int64_t now = c.clock.now();
    const int drawsToday =
        items::dailyCounts(c.db, c.userId, now)[static_cast<std::size_t>(::cards::kDailyCounterDraws)];
    if (opt != ::cards::kOptPremiumTen && drawsToday >= ::cards::kDrawsPerDay)
        throw CommandError{kResultRefused, kTextDrawLimit};
    if (opt == ::cards::kOptTen && role.vip < ::cards::kTenDrawVip) throw CommandError{kResultRefused, kTextVipTen};
    const bool premium = opt >= ::cards::kOptPremiumSingle;
    const int price = opt == ::cards::kOptSingle          ? ::cards::singleDrawCoins(role.level)
                      : opt == ::cards::kOptTen           ? ::cards::tenDrawCoins(role.level)
                      : opt == ::cards::kOptPremiumSingle ? ::cards::kPremiumSinglePrice
                                                          : ::cards::premiumTenPrice(drawsToday, role.vip);
    // A reference into role, so saveRole() stores the payment too, and coins or diamonds won by
    // the draws add to the reduced balance.
    int& purse = premium ? role.diamonds : role.coins;
    if (purse < price) throw CommandError{kResultRefused, premium ? kTextDiamonds : kTextCoins};
    purse -= price;

    CardState state = loadState(c.db, c.userId);
    std::vector<Drawn> drawn;
    const int count = opt == ::cards::kOptTen || opt == ::cards::kOptPremiumTen ? 10 : 1;
    drawn.reserve(static_cast<std::size_t>(count));
    // The same state passes through all the draws, so luck builds up over a ten and can be reset
    // in the middle of it.
    for (int i = 0; i < count; ++i) drawn.push_back(drawOne(c, role, state, premium));
    items::saveRole(c.db, role);
    saveState(c.db, c.userId, state);
    // Called once per request, whether that drew one card or ten. The premium ten is not held to
    // the daily limit, but it is counted here as well, and its price depends on this count.
    items::bumpDailyCount(c.db, c.userId, now, ::cards::kDailyCounterDraws);

    c.reply.putInt(role.prestige);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
    c.reply.putInt(state.luck);
    c.reply.putInt(state.luckStep);
    c.reply.list(drawn, [&](const Drawn& d) {
        c.reply.putInt(d.kind);
        c.reply.putInt(d.value);
    });
}

// The owner of a card gains it; the owner of it already, its fragments.
void receive(Database& db, std::int64_t uid, const Card& card) {
    if (!holds(db, uid, card.id)) {
        hold(db, uid, card.id);
        return;
    }
    // Loads and saves its own copy, so a caller must not hold an unsaved CardState of the same
    // player.
    CardState state = loadState(db, uid);
    state.fragments += ::cards::duplicateFragments(card.type);
    saveState(db, uid, state);
}

// A veteran holds collections p0, p1 and p5, most of p2, the title of p5 and some fragments.
void prepareCards(Database& db, const items::RoleRow& role, items::RolePreset preset) {
    db.prepare("DELETE FROM cards_held WHERE uid = ?").bind(1, role.uid).run();
    db.prepare("DELETE FROM card_state WHERE uid = ?").bind(1, role.uid).run();
    // Other presets stop here without any rows, and loadState() then gives them the defaults.
    if (preset != items::RolePreset::Veteran) return;
    const auto& groups = cardTable().groups;
    for (const char* name : {"p0", "p1", "p5"})
        if (const auto it = groups.find(name); it != groups.end())
            for (const Card& card : it->second) hold(db, role.uid, card.id);
    // Leaves out the last card, which keeps p2 incomplete. Writing i + 1 < size() also holds for
    // an empty list, where size() - 1 would wrap round to a huge number.
    if (const auto it = groups.find("p2"); it != groups.end())
        for (std::size_t i = 0; i + 1 < it->second.size(); ++i) hold(db, role.uid, it->second[i].id);
    // In member order: title 5, luck 60, luck step 1 and 120 fragments.
    saveState(db, role.uid, CardState{5, 60, 1, 120});
}

}  // namespace

BattleCard battleCard(Database& db, std::int64_t uid, std::mt19937_64& random, bool firstWin) {
    const std::vector<Card>& cards = cardTable().cards;
    if (cards.empty()) return {};
    const bool newcomer = heldCards(db, uid).empty();
    // A newcomer and a first win pass without a roll. Otherwise a roll of 1 to 25 goes on to a
    // card, and 26 to 100 returns the empty BattleCard.
    if (!newcomer && !firstWin && std::uniform_int_distribution<int>(1, 100)(random) > kBattleCardPercent) return {};
    // Common cards come more often; a newcomer's first card is one of the commonest.
    std::vector<double> weights;
    weights.reserve(cards.size());
    for (const Card& card : cards) weights.push_back(newcomer ? (card.type == 1 ? 1.0 : 0.0) : 1.0 / (1 + card.type));
    const Card& card = cards[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(random)];
    receive(db, uid, card);
    // A duplicate is reported like a new card, although receive() has turned it into fragments.
    return {::cards::kDrawCard, card.id};
}

void registerCardsArea(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS card_state (uid INTEGER PRIMARY KEY, title INTEGER NOT NULL, "
        "luck INTEGER NOT NULL, luck_step INTEGER NOT NULL, fragments INTEGER NOT NULL)");
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS cards_held (uid INTEGER NOT NULL, card INTEGER NOT NULL, PRIMARY KEY (uid, card))");
    setup.commands.add(::cards::kCmdGetCards, getCards);
    setup.commands.add(::cards::kCmdActiveTitle, activeTitle);
    setup.commands.add(::cards::kCmdDraw, draw);
    setup.commands.add(::cards::kCmdCoverCard, coverCard);
    items::setPresetHook("cards", prepareCards);
}

}  // namespace server::cards
