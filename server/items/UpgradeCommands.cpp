// Upgrades of an equipment piece: strengthening (1204) raises its strengthen level for essence and coins, refining
// (1208) draws its four extra stats anew for coins, and the senior refine for diamonds as well. Prices are the
// client's rules.
#include "Classes/items/EquipRules.h"
#include "Classes/items/ItemWire.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

namespace server::items {

namespace {

constexpr int kResultNoSuchPiece = 20;
constexpr int kResultNoEssence = 21;
constexpr int kResultUpgradeNoCoins = 22;
constexpr int kResultRefineLevel = 23;
constexpr int kResultUpgradeNoDiamonds = 24;
constexpr int kStrengthenLevelMax = 99;  // the level travels as int16; the screens show up to nine crowns

struct Piece {
    ItemRow item;
    const ItemType* type;
};

Piece requirePiece(Context& c) {
    const std::string text = c.request.getString(::items::kFieldUserItemId);
    std::optional<ItemRow> item;
    if (const auto id = parseId(text)) item = findItem(c.db, c.userId, *id);
    const ItemType* type = item ? itemType(item->type) : nullptr;
    if (!type || type->type != kTypeEquipment) throw CommandError{kResultNoSuchPiece, "That piece is not yours."};
    return {*item, type};
}

void strengthen(Context& c) {
    RoleRow role = requireRole(c.db, c.userId);
    Piece piece = requirePiece(c);
    if (piece.item.strengthen >= kStrengthenLevelMax)
        throw CommandError{kResultNoSuchPiece, "That piece cannot be strengthened any further."};
    const ::items::StrengthenCost cost =
        ::items::strengthenCost(piece.type->level, piece.type->position, piece.item.quality, piece.item.strengthen);
    if (role.coins < cost.coins) throw CommandError{kResultUpgradeNoCoins, "You do not have enough coins."};
    if (!takeArticles(c.db, c.userId, static_cast<int>(::items::kEssenceItem), cost.essence))
        throw CommandError{kResultNoEssence, "You do not have enough essence."};
    role.coins -= cost.coins;
    saveRole(c.db, role);
    ++piece.item.strengthen;
    saveItem(c.db, c.userId, piece.item);
    c.reply.putInt(role.coins);
    c.reply.putShort(static_cast<std::int16_t>(piece.item.strengthen));
}

// New extra stats: as many lines as the quality (at most four), each up to a span that grows with the item level;
// the senior refine never draws below half the span.
std::array<int, 4> drawStats(Context& c, int quality, int level, bool senior) {
    std::array<int, 4> stats{};
    const int lines = std::min(std::max(quality, 1), 4);
    const int span = std::max(quality, 1) * (level / 10 + 2);
    std::uniform_int_distribution<int> value(senior ? span / 2 + 1 : 1, span);
    std::uniform_int_distribution<int> slot(0, 3);
    for (int i = 0; i < lines; ++i) stats[static_cast<std::size_t>((i + slot(c.random)) % 4)] += value(c.random);
    return stats;
}

void refine(Context& c) {
    RoleRow role = requireRole(c.db, c.userId);
    Piece piece = requirePiece(c);
    const bool senior = c.request.getInt(::items::kFieldOpt) == ::items::kRefineSenior;
    if (piece.type->level < ::items::kRefineLevelMin)
        throw CommandError{kResultRefineLevel, "Only pieces of level 10 or more can be refined."};
    const int coins = ::items::refineCoins(piece.type->level);
    if (role.coins < coins) throw CommandError{kResultUpgradeNoCoins, "You do not have enough coins."};
    if (senior && role.diamonds < ::items::kSeniorRefineDiamonds)
        throw CommandError{kResultUpgradeNoDiamonds, "You do not have enough diamonds."};
    role.coins -= coins;
    if (senior) role.diamonds -= ::items::kSeniorRefineDiamonds;
    saveRole(c.db, role);
    piece.item.extra = drawStats(c, piece.item.quality, piece.type->level, senior);
    saveItem(c.db, c.userId, piece.item);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.diamonds);
    c.reply.putString(std::to_string(piece.item.id));
    for (int stat : piece.item.extra) c.reply.putInt(stat);
}

}  // namespace

void registerUpgradeCommands(CommandTable& commands) {
    commands.add(::items::kCmdStrengthen, strengthen);
    commands.add(::items::kCmdRefine, refine);
}

}  // namespace server::items
