// Using an article of the bag, or decomposing a whole stack (1605).
#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "Classes/items/gems/GemRules.h"
#include "server/core/Clock.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

#include <algorithm>
#include <charconv>
#include <random>
#include <utility>
#include <vector>

namespace server::items {

namespace {

constexpr int kResultNotUsable = 7;
constexpr int kResultBagFull = 8;
constexpr const char* kTextNotUsable = "This item cannot be used from the bag.";
constexpr const char* kTextGemAtTop = "This gem cannot be improved any further.";
constexpr const char* kTextNoCoins = "You do not have enough coins.";
constexpr const char* kTextNoMaterials = "You do not have the gems that this upgrade takes.";
constexpr const char* kTextBagFull = "Your bag is full.";

// What the articles give.
constexpr int kSmallPouchGemLevel = 1, kLargePouchGemLevel = 3;
constexpr int kElixirExperience[] = {300, 2000, 10000};  // the three elixirs, the smallest first
constexpr int kPurseBase = 1000, kPursePerLevel = 100;
constexpr int kChestQualityLow = 2, kChestQualityHigh = 3;
constexpr int kVipHighest = 12;
constexpr int kRoleLevelHighest = 100;
constexpr int kDecomposeCoinsEach = 20;
constexpr int kDecomposeDiamondsEach = 3;
constexpr int kResultNoDiamonds = 5;
constexpr int kCountBossDares = 6;  // the day's boss fights
constexpr int kResultNoCoins = 4;
constexpr int kResultGemAtTop = 9;
constexpr int kResultNoMaterials = 10;
constexpr int kLuckTries = 2;  // each try gathers this share of the luck a gem needs; the last one lifts it

struct Gain {
    int itemTypeId;
    int count;
};

int pick(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

void gainExperience(RoleRow& role, int amount) {
    role.exp += amount;
    while (role.level < kRoleLevelHighest && role.exp >= experienceToNext(role.level)) {
        role.exp -= experienceToNext(role.level);
        ++role.level;
    }
    if (role.level >= kRoleLevelHighest) role.exp = std::min(role.exp, experienceToNext(role.level) - 1);
}

// The piece in a chest: a random slot at the role's level, for the hero's career where the slot asks for one.
Gain openChest(Context& c, const RoleRow& role) {
    if (bagCount(c.db, c.userId, kBagEquip) >= role.bagCapacity[kBagEquip])
        throw CommandError{kResultBagFull, kTextBagFull};
    const int position = pick(c.random, kPositionFirst, kPositionLast);
    const ItemType* type = equipmentFor(position, isCareerBound(position) ? role.profession : 0, role.level);
    if (!type) throw CommandError{kResultNotUsable, kTextNotUsable};
    ItemRow piece;
    piece.type = type->id;
    piece.quality = pick(c.random, kChestQualityLow, kChestQualityHigh);
    addItem(c.db, c.userId, piece);
    return {type->id, 1};
}

Gain openPouch(Context& c, int level) {
    ItemRow gem;
    gem.type = gemId(pick(c.random, kGemKindFirst, kGemKindLast), level);
    addItem(c.db, c.userId, gem);
    return {gem.type, 1};
}

// The effect of one article on the role; what it gives besides currencies and experience is returned.
std::vector<Gain> useArticle(Context& c, RoleRow& role, const ItemRow& article) {
    const int type = article.type;
    if (type == ::items::kArticleSmallGemPouch) return {openPouch(c, kSmallPouchGemLevel)};
    if (type == ::items::kArticleLargeGemPouch) return {openPouch(c, kLargePouchGemLevel)};
    if (type == ::items::kArticleChest) return {openChest(c, role)};
    if (::items::isElixir(type)) {
        gainExperience(role, kElixirExperience[type - ::items::kArticleElixirFirst]);
        return {};
    }
    if (type == ::items::kArticlePurse) {
        role.coins += kPurseBase + kPursePerLevel * role.level;
        return {};
    }
    if (type == ::items::kArticleCharter) {
        role.vip = std::min(role.vip + 1, kVipHighest);
        return {};
    }
    // The scroll gives back one of the day's boss dares, for the boss fight that asked for it.
    if (type == ::items::kArticleBossScroll) {
        lowerDailyCount(c.db, role.uid, c.clock.now(), kCountBossDares);
        return {};
    }
    throw CommandError{kResultNotUsable, kTextNotUsable};
}

// One try at lifting a gem a level: coins and lower gems of its kind each time, luck gathered until the gem rises
// (the luck is then 0 again). Returns the id of the gem that the player holds now.
std::string upgradeGem(Context& c, RoleRow& role, const ItemRow& gem) {
    const int level = gemLevel(gem.type);
    if (level >= kGemLevelMax) throw CommandError{kResultGemAtTop, kTextGemAtTop};
    const ::items::GemUpgradeCost cost = ::items::gemUpgradeCost(level);
    if (role.coins < cost.coins) throw CommandError{kResultNoCoins, kTextNoCoins};
    const int material = ::items::gemUpgradeMaterial(gem.type);
    if (material && !takeArticles(c.db, c.userId, material, cost.materialCount))
        throw CommandError{kResultNoMaterials, kTextNoMaterials};
    role.coins -= cost.coins;
    role.gemLuck += cost.luckCap / kLuckTries;
    if (role.gemLuck < cost.luckCap) return std::to_string(gem.id);
    role.gemLuck = 0;
    takeItem(c.db, c.userId, gem.id, 1);
    ItemRow better;
    better.type = gem.type + 1;
    return std::to_string(addItem(c.db, c.userId, better));
}

void useItem(Context& c) {
    const std::string idText = c.request.getString(::items::kFieldUserItemId);
    const std::int64_t id = parseItemId(idText);
    const int opt = c.request.getInt(::items::kFieldOpt);
    if (opt != ::items::kUseOptUse && opt != ::items::kUseOptDecompose)
        throw CommandError{kResultBadRequest, kTextBadRequest};
    RoleRow role = requireRole(c.db, c.userId);
    const std::optional<ItemRow> item = bagItem(c.db, c.userId, id);
    const ItemType* type = item ? itemType(item->type) : nullptr;
    if (!item || !type || bagOf(*type) != kBagArticle) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};

    std::vector<Gain> gains;
    std::string replyId = idText;
    if (opt == ::items::kUseOptDecompose) {
        if (role.diamonds < kDecomposeDiamondsEach * item->count)
            throw CommandError{kResultNoDiamonds, "You do not have enough diamonds."};
        takeItem(c.db, c.userId, id, item->count);
        role.diamonds -= kDecomposeDiamondsEach * item->count;
        role.coins += kDecomposeCoinsEach * item->count;
    } else if (isGem(item->type)) {
        replyId = upgradeGem(c, role, *item);
    } else {
        // Taken first, so that a chest's piece or a pouch's gem never stacks onto what is being used.
        takeItem(c.db, c.userId, id, 1);
        gains = useArticle(c, role, *item);
    }
    saveRole(c.db, role);

    c.reply.putInt(item->type);
    c.reply.putInt(role.gemLuck);
    c.reply.putString(replyId);
    c.reply.putInt(role.coins);
    c.reply.putInt(role.exp);
    c.reply.putInt(role.diamonds);
    c.reply.list(gains, [&](const Gain& gain) {
        c.reply.putInt(gain.itemTypeId);
        c.reply.putInt(gain.count);
    });
}

}  // namespace

void registerUseCommands(CommandTable& commands) { commands.add(::items::kCmdUseItem, useItem); }

}  // namespace server::items
