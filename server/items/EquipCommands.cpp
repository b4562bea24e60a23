// What the player does to a single piece or stack: wearing and taking off (1203), opening a gem socket (1206),
// setting and taking out gems (1207), selling (7006) and locking (7008).
#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace server::items {

namespace {

constexpr int kResultBagFull = 8;
constexpr int kResultNoCoins = 9;
constexpr int kResultLocked = 11;
constexpr int kResultSocketed = 12;
// Codes 13 and 15 each stand for two refusals, which only the text tells apart: all sockets open
// or that one closed, and gem missing or kind already set.
constexpr int kResultSocket = 13;
constexpr int kResultNoTool = 14;
constexpr int kResultGem = 15;
constexpr const char* kTextCannotWear = "You cannot wear that.";
constexpr const char* kTextBagFull = "Your bag is full.";
constexpr const char* kTextNoCoins = "You do not have enough coins.";
constexpr const char* kTextLocked = "Unlock it first.";
constexpr const char* kTextSocketed = "Take its gems out first.";
constexpr const char* kTextSocketsFull = "Every socket is open already.";
constexpr const char* kTextSocketClosed = "Open that socket first.";
constexpr const char* kTextNoTool = "You need the socket tool for that.";
constexpr const char* kTextNoGem = "You have no such gem.";
constexpr const char* kTextSameKind = "A piece holds one gem of each kind.";

// Mercenaries wear the first four slots only.
constexpr int kMercenarySlots = 4;

// Coins a sale brings: a piece by its level and quality, an article a fixed amount each.
constexpr int kSaleBase = 50;
constexpr int kSalePerLevelAndQuality = 10;
constexpr int kSaleArticleEach = 20;

// Finds an item by the id text of the request, within this account only. Worn pieces are found
// too, so a handler that needs a piece from the bag has to check its wearer.
ItemRow requireOwned(Context& c, const std::string& idText) {
    const std::optional<ItemRow> item = findItem(c.db, c.userId, parseItemId(idText));
    if (!item) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
    return *item;
}

// The career and slots of a wearer: the hero, or one of the account's mercenaries.
struct Wearer {
    int career = 0;
    int slots = kPositionLast;
};

// Resolves the general id to the hero first, then to a mercenary looked up under this account's
// id. An id that matches neither is refused as a bad request.
Wearer requireWearer(Context& c, const RoleRow& role, int generalId) {
    if (generalId == heroGeneralId(role.profession)) return {role.profession, kPositionLast};
    if (const std::optional<MercenaryRow> m = mercenary(c.db, c.userId, generalId))
        return {m->profession, kMercenarySlots};
    throw CommandError{kResultBadRequest, kTextBadRequest};
}

// Moves a piece between the bag and a wearer by changing only its wearer id, where 0 means that
// nobody wears it. The reply repeats the request's general, operation and item id.
void wearEquip(Context& c) {
    const int generalId = c.request.getInt(::items::kFieldGeneralId);
    const std::string idText = c.request.getString(::items::kFieldUserItemId);
    const int ops = c.request.getInt(::items::kFieldOps);
    if (ops != ::items::kWearOn && ops != ::items::kWearOff) throw CommandError{kResultBadRequest, kTextBadRequest};
    const RoleRow role = requireRole(c.db, c.userId);
    const Wearer wearer = requireWearer(c, role, generalId);
    ItemRow piece = requireOwned(c, idText);
    const ItemType& type = equipmentType(piece);

    if (ops == ::items::kWearOff) {
        // The piece must be on the general that the request names; one worn by somebody else is
        // reported as not found.
        if (piece.wearer != generalId) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
        // Taking off adds a piece to the bag, so it needs a free place: 39 of 40 passes, 40 of 40
        // is refused. Putting on needs no such check, since the new piece frees a place first.
        if (bagCount(c.db, c.userId, kBagEquip) >= role.bagCapacity[kBagEquip])
            throw CommandError{kResultBagFull, kTextBagFull};
        setWearer(c.db, c.userId, piece.id, 0);
    } else {
        // A piece that anyone wears already, even this same general, has to be taken off before it
        // can be put on.
        if (piece.wearer != 0) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
        // A piece for position 5 fails on a mercenary, whose slots end at 4. The career is
        // compared only for the positions that are bound to one.
        const bool fits = type.position >= kPositionFirst && type.position <= wearer.slots &&
                          (!isCareerBound(type.position) || type.pro == wearer.career);
        if (!fits) throw CommandError{::items::kResultCannotWear, kTextCannotWear};
        // What the wearer had on in that slot goes back to the bag, into the place the new piece leaves.
        for (const ItemRow& worn : wornItems(c.db, c.userId, generalId)) {
            const ItemType* wornType = itemType(worn.type);
            // A worn item whose type the catalogue lacks has no known position, so it is left
            // where it is.
            if (wornType && wornType->position == type.position) setWearer(c.db, c.userId, worn.id, 0);
        }
        setWearer(c.db, c.userId, piece.id, generalId);
    }
    c.reply.putInt(generalId);
    c.reply.putInt(ops);
    c.reply.putString(idText);
}

// The first socket costs the coins of the catalogue; each later one a socket tool of its own.
void punch(Context& c) {
    const std::string idText = c.request.getString(::items::kFieldUserItemId);
    RoleRow role = requireRole(c.db, c.userId);
    ItemRow piece = requireOwned(c, idText);
    const ItemType& type = equipmentType(piece);
    // Checked before anything is paid, so a piece with all its sockets open costs neither coins
    // nor a tool.
    if (piece.holes >= ::items::kGemSockets) throw CommandError{kResultSocket, kTextSocketsFull};
    if (piece.holes == 0) {
        // Having exactly the price is enough and leaves 0 coins.
        if (role.coins < type.socketPrice) throw CommandError{kResultNoCoins, kTextNoCoins};
        role.coins -= type.socketPrice;
    } else {
        // The tool's id follows the number of open sockets: with one open it is the first tool's
        // id, with two open the id after it.
        const int tool = ::items::kArticleSocketToolFirst + piece.holes - 1;
        bool taken = false;
        for (const ItemRow& article : bagItems(c.db, c.userId, kBagArticle))
            if (article.type == tool) taken = takeItem(c.db, c.userId, article.id, 1);
        if (!taken) throw CommandError{kResultNoTool, kTextNoTool};
    }
    ++piece.holes;
    saveItem(c.db, c.userId, piece);
    // When a tool paid for the socket the coins are unchanged, but the reply still reports them.
    saveRole(c.db, role);
    c.reply.putInt(role.coins);
    c.reply.putString(idText);
    c.reply.putInt(piece.holes);
}

// A gem goes from the article bag into an open socket, or (gem 0) the socket's gem goes back to the bag.
void setGem(Context& c) {
    const std::string idText = c.request.getString(::items::kFieldUserItemId);
    const int socket = c.request.getInt(::items::kFieldHoldIndex);
    const int gem = c.request.getInt(::items::kFieldHoldItemId);
    // The socket number comes from the client and indexes the gems, so it is checked before the
    // reference below is taken.
    if (socket < 0 || socket >= ::items::kGemSockets) throw CommandError{kResultBadRequest, kTextBadRequest};
    requireRole(c.db, c.userId);
    ItemRow piece = requireOwned(c, idText);
    // Called for its refusal only: it throws unless the item is a piece of equipment in the
    // catalogue.
    equipmentType(piece);
    // A reference into the piece, so assigning to it changes what saveItem stores at the end.
    int& held = piece.gems[static_cast<std::size_t>(socket)];
    if (gem == 0) {
        // Emptying a socket that is already empty changes nothing and still gets a normal answer.
        if (held != 0) {
            ItemRow back;
            back.type = held;
            addItem(c.db, c.userId, back);
            held = 0;
        }
    } else {
        if (!isGem(gem)) throw CommandError{kResultBadRequest, kTextBadRequest};
        // Sockets open in order from 0, so with two holes the sockets 0 and 1 accept a gem and 2
        // is refused.
        if (socket >= piece.holes) throw CommandError{kResultSocket, kTextSocketClosed};
        for (int other = 0; other < ::items::kGemSockets; ++other) {
            const int value = piece.gems[static_cast<std::size_t>(other)];
            // The target socket is left out of the comparison, so a gem can be replaced by another
            // of its own kind.
            if (other != socket && value != 0 && gemKind(value) == gemKind(gem))
                throw CommandError{kResultGem, kTextSameKind};
        }
        bool taken = false;
        // The taken flag stops after the first success, so exactly one gem is used even when
        // several stacks hold it.
        for (const ItemRow& article : bagItems(c.db, c.userId, kBagArticle))
            if (!taken && article.type == gem) taken = takeItem(c.db, c.userId, article.id, 1);
        if (!taken) throw CommandError{kResultGem, kTextNoGem};
        // The old gem goes back to the bag only once the new one has been taken, and before its
        // value is overwritten.
        if (held != 0) {
            ItemRow back;
            back.type = held;
            addItem(c.db, c.userId, back);
        }
        held = gem;
    }
    saveItem(c.db, c.userId, piece);
    c.reply.putString(idText);
    c.reply.putInt(piece.holes);
    for (int value : piece.gems) c.reply.putInt(value);
}

bool hasGems(const ItemRow& item) {
    return std::any_of(item.gems.begin(), item.gems.end(), [](int gem) { return gem != 0; });
}

// A level 20 piece of quality 3 brings 50 + 10 * 20 * 3 = 650 coins. Level and quality count as at
// least 1, so the lowest price of a piece is 60. A stack of 5 articles brings 5 * 20 = 100.
int salePrice(const ItemRow& item, const ItemType& type) {
    if (bagOf(type) == kBagArticle) return kSaleArticleEach * item.count;
    return kSaleBase + kSalePerLevelAndQuality * std::max(type.level, 1) * std::max(item.quality, 1);
}

// One piece or stack of the bags, or every piece of a quality that is neither locked, socketed nor an artifact.
void sell(Context& c) {
    const std::string idText = c.request.getString(::items::kFieldUserItemId);
    RoleRow role = requireRole(c.db, c.userId);
    int earned = 0;
    // The bulk marker is compared as text before any parsing; any other value has to be an item
    // id.
    if (idText == ::items::kBulkSaleId) {
        const int quality = c.request.getInt(::items::kFieldQuality);
        if (quality < kQualityCommon || quality > kQualityLegendary)
            throw CommandError{kResultBadRequest, kTextBadRequest};
        for (const ItemRow& piece : bagItems(c.db, c.userId, kBagEquip)) {
            const ItemType* type = itemType(piece.type);
            // Pieces that do not qualify are passed over without an error, so a bulk sale that
            // matches nothing succeeds and earns 0.
            if (!type || piece.quality != quality || piece.locked || hasGems(piece) || !piece.artifacts.empty())
                continue;
            earned += salePrice(piece, *type);
            deleteItem(c.db, c.userId, piece.id);
        }
    } else {
        const std::optional<ItemRow> item = bagItem(c.db, c.userId, parseItemId(idText));
        const ItemType* type = item ? itemType(item->type) : nullptr;
        if (!item || !type) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
        // The lock is tested before the gems, so a piece with both is reported as locked.
        if (item->locked) throw CommandError{kResultLocked, kTextLocked};
        if (hasGems(*item)) throw CommandError{kResultSocketed, kTextSocketed};
        earned = salePrice(*item, *type);
        // A stack is sold whole: the price covers its full count and the entire row goes.
        deleteItem(c.db, c.userId, item->id);
    }
    role.coins += earned;
    saveRole(c.db, role);
    c.reply.putInt(role.coins);
    c.reply.putInt(0);  // no second gain from a sale
}

// Toggles the lock instead of setting a requested state, so sending the same request twice
// restores the first state. The reply carries the resulting state.
void lock(Context& c) {
    const std::string idText = c.request.getString(::items::kFieldUserItemId);
    requireRole(c.db, c.userId);
    ItemRow piece = requireOwned(c, idText);
    equipmentType(piece);
    piece.locked = !piece.locked;
    saveItem(c.db, c.userId, piece);
    c.reply.putString(idText);
    c.reply.putInt(piece.locked ? 1 : 0);
}

}  // namespace

void registerEquipCommands(CommandTable& commands) {
    commands.add(::items::kCmdWearEquip, wearEquip);
    commands.add(::items::kCmdPunch, punch);
    commands.add(::items::kCmdGems, setGem);
    commands.add(::items::kCmdSell, sell);
    commands.add(::items::kCmdLock, lock);
}

}  // namespace server::items
