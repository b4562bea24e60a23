// The forge: the common build's one stored offer (1210), its refresh (1211, free twice a day, then for diamonds), the
// build of it for build value (1212), and the special build of an artifact for prestige and build value (1213).
#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "Classes/items/build/BuildRules.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

#include <random>

namespace server::items {

namespace {

constexpr int kResultNoDiamonds = 5;
constexpr int kResultBagFull = 8;
constexpr int kResultNoBuildValue = 16;
constexpr int kResultNoPrestige = 17;
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds.";
constexpr const char* kTextBagFull = "Your bag is full.";
constexpr const char* kTextNoBuildValue = "You do not have enough forge points.";
constexpr const char* kTextNoPrestige = "You do not have enough prestige.";
constexpr const char* kTextNotForgeable = "That piece cannot be forged.";
// Index into what dailyCounts() returns and the key given to bumpDailyCount(). The mall counts
// under 3 and the boss dares under 6, so a shared number would mix the tallies.
constexpr int kCountBuildRefreshes = 4;  // the day's counter of offer refreshes
constexpr const char* kOfferId = "0";    // an offer is no item yet
constexpr int kArtifactKinds = 20;
// The special roll comes after the tool roll has missed, so of all offers at most about 0.9 * 8 =
// 7.2 percent are special.
constexpr int kToolChance = 10, kSpecialChance = 8;  // percent of offers
constexpr int kQualityTop = 5;

struct Offer {
    int type = 0;
    int quality = 1;
    std::array<int, 4> extra{};
    bool special = false;
};

int pick(std::mt19937_64& random, int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

// Fills the first min(quality, 4) stats and leaves the rest at 0. Each lies between 1 and quality
// * (level / 10 + 2), in whole division: a quality 3 piece of level 25 gets three stats of 1 to 3
// * (2 + 2) = 12.
std::array<int, 4> extraStats(std::mt19937_64& random, int quality, int level) {
    std::array<int, 4> extra{};
    for (int i = 0; i < std::min(quality, 4); ++i)
        extra[static_cast<std::size_t>(i)] = pick(random, 1, quality * (level / 10 + 2));
    return extra;
}

// A piece for the role's level and career, or now and then a socket tool or a special piece.
Offer makeOffer(Context& c, const RoleRow& role) {
    Offer offer;
    // A tool ends the draw here, with quality 1, no stats and no special flag; the role's level
    // and career play no part in it.
    if (pick(c.random, 1, 100) <= kToolChance) {
        offer.type = pick(c.random, ::items::kBuildToolSmall, ::items::kBuildToolLarge);
        return offer;
    }
    const int position = pick(c.random, kPositionFirst, kPositionLast);
    const ItemType* type = equipmentFor(position, isCareerBound(position) ? role.profession : 0, role.level);
    if (!type) return offer;
    offer.type = type->id;
    offer.special = pick(c.random, 1, 100) <= kSpecialChance;
    // An ordinary piece draws 2 to 5 evenly and can reach the top quality too. Quality 5 therefore
    // does not mean special, and the flag has to be stored beside it.
    offer.quality = offer.special ? kQualityTop : pick(c.random, 2, kQualityTop);
    // The range follows the level of the piece found, not that of the role.
    offer.extra = extraStats(c.random, offer.quality, type->level);
    return offer;
}

// uid is the primary key of build_offers, so the new row replaces the old one and a player has one
// offer at a time.
void saveOffer(Database& db, std::int64_t uid, const Offer& offer) {
    db.prepare(
          "INSERT OR REPLACE INTO build_offers (uid, type, quality, e1, e2, e3, e4, special) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, uid)
        .bind(2, offer.type)
        .bind(3, offer.quality)
        .bind(4, offer.extra[0])
        .bind(5, offer.extra[1])
        .bind(6, offer.extra[2])
        .bind(7, offer.extra[3])
        .bind(8, offer.special ? 1 : 0)
        .run();
}

// Returns the stored offer, or draws and stores a new one when there is no row or the catalogue
// does not know its type. It is stored before it is returned, so that build() finds the same offer
// that showOffer() sent.
Offer currentOffer(Context& c, const RoleRow& role) {
    Statement query = c.db.prepare("SELECT type, quality, e1, e2, e3, e4, special FROM build_offers WHERE uid = ?");
    query.bind(1, c.userId);
    if (query.step() && itemType(query.integer(0))) {
        Offer offer;
        offer.type = query.integer(0);
        offer.quality = query.integer(1);
        // Columns count from 0 while bind() counts from 1: e1 to e4 are columns 2 to 5, and
        // special is column 6.
        for (int i = 0; i < 4; ++i) offer.extra[static_cast<std::size_t>(i)] = query.integer(2 + i);
        offer.special = query.integer(6) != 0;
        return offer;
    }
    const Offer offer = makeOffer(c, role);
    saveOffer(c.db, c.userId, offer);
    return offer;
}

// A null diamonds leaves the balance out, as showOffer() wants. The refresh passes it, and it then
// stands between the stats and the special flag.
void putOffer(Reply& reply, const Offer& offer, const int* diamonds) {
    reply.putString(kOfferId);
    reply.putInt(offer.type);
    reply.putInt(offer.quality);
    for (int stat : offer.extra) reply.putInt(stat);
    if (diamonds) reply.putInt(*diamonds);
    reply.putInt(offer.special ? 1 : 0);
}

// Limits equipment alone; a tool passes however full the bag is. With a capacity of 50, the 50th
// piece still fits and the 51st is refused, provided this runs before addItem().
void requireRoom(Database& db, const RoleRow& role, int bag) {
    if (bag == kBagEquip && bagCount(db, role.uid, kBagEquip) >= role.bagCapacity[kBagEquip])
        throw CommandError{kResultBagFull, kTextBagFull};
}

ArtifactRow artifactEntry(std::mt19937_64& random) { return {pick(random, 0, kArtifactKinds - 1), 1, 1}; }

void showOffer(Context& c) {
    const RoleRow role = requireRole(c.db, c.userId);
    putOffer(c.reply, currentOffer(c, role), nullptr);
}

void refreshOffer(Context& c) {
    RoleRow role = requireRole(c.db, c.userId);
    // This is the count before the present refresh: with two free ones, 0 and 1 cost nothing and 2
    // is the first to be paid for.
    const int refreshed = dailyCounts(c.db, c.userId, c.clock.now())[kCountBuildRefreshes];
    if (refreshed >= ::items::kFreeBuildRefreshes) {
        if (role.diamonds < ::items::kBuildRefreshDiamonds) throw CommandError{kResultNoDiamonds, kTextNoDiamonds};
        role.diamonds -= ::items::kBuildRefreshDiamonds;
        saveRole(c.db, role);
    }
    bumpDailyCount(c.db, c.userId, c.clock.now(), kCountBuildRefreshes);
    const Offer offer = makeOffer(c, role);
    saveOffer(c.db, c.userId, offer);
    putOffer(c.reply, offer, &role.diamonds);
}

void build(Context& c) {
    RoleRow role = requireRole(c.db, c.userId);
    const Offer offer = currentOffer(c, role);
    const ItemType* type = itemType(offer.type);
    if (!type) throw CommandError{kResultBadRequest, kTextNotForgeable};
    // The price follows the stored offer, and nothing of it is read from the request.
    const int want = ::items::commonBuildWant(offer.type, offer.quality, offer.special);
    if (role.forgePoints < want) throw CommandError{kResultNoBuildValue, kTextNoBuildValue};
    requireRoom(c.db, role, bagOf(*type));
    ItemRow item;
    item.type = offer.type;
    // A tool keeps the defaults of ItemRow; quality, stats and the artifact of a special offer go
    // to equipment.
    if (bagOf(*type) == kBagEquip) {
        item.quality = offer.quality;
        item.extra = offer.extra;
        if (offer.special) item.artifacts = {artifactEntry(c.random)};
    }
    const std::int64_t id = addItem(c.db, c.userId, item);
    role.forgePoints -= want;
    saveRole(c.db, role);
    // The built offer has to be replaced, or the same piece could be built from it again.
    saveOffer(c.db, c.userId, makeOffer(c, role));
    c.reply.putString(std::to_string(id));
    c.reply.putInt(item.type);
    c.reply.putInt(item.quality);
    for (int stat : item.extra) c.reply.putInt(stat);
    c.reply.putInt(role.forgePoints);
}

void specialBuild(Context& c) {
    const int typeId = c.request.getInt(::items::kFieldSpecialItem);
    const int number = c.request.getInt(::items::kFieldSpecialNumber);
    const ItemType* type = itemType(typeId);
    if (!type || type->type != kTypeEquipment || !isEquipPosition(type->position))
        throw CommandError{kResultBadRequest, kTextNotForgeable};
    // The number picks the variant and is also the count of artifacts pushed in the loop below, so
    // it must be one of the two known values before it is used.
    if (number != ::items::kSpecialBuildNormal && number != ::items::kSpecialBuildAdvanced)
        throw CommandError{kResultBadRequest, kTextBadRequest};
    RoleRow role = requireRole(c.db, c.userId);
    // Only the pieces that the forge lists for the role: its level band, and its career or none.
    const bool inBand = ::items::specialBuildAllAbove(role.level)
                            ? type->level >= ::items::kSpecialBandTop
                            : type->level == ::items::specialBuildBand(role.level);
    if (!inBand || (type->pro != 0 && type->pro != role.profession))
        throw CommandError{kResultBadRequest, kTextNotForgeable};
    const bool advanced = number == ::items::kSpecialBuildAdvanced;
    const int prestige = ::items::specialBuildPrestige(advanced);
    // Both balances and the room are checked before anything is taken or added, so a refusal costs
    // nothing.
    if (role.prestige < prestige) throw CommandError{kResultNoPrestige, kTextNoPrestige};
    if (role.forgePoints < ::items::kSpecialBuildValue) throw CommandError{kResultNoBuildValue, kTextNoBuildValue};
    requireRoom(c.db, role, kBagEquip);
    ItemRow item;
    item.type = typeId;
    item.quality = kQualityTop;
    // Top quality fills all four stats; a piece of level 30 gets 1 to 5 * (3 + 2) = 25 in each.
    item.extra = extraStats(c.random, kQualityTop, type->level);
    for (int i = 0; i < number; ++i) item.artifacts.push_back(artifactEntry(c.random));
    const std::int64_t id = addItem(c.db, c.userId, item);
    role.prestige -= prestige;
    role.forgePoints -= ::items::kSpecialBuildValue;
    saveRole(c.db, role);
    c.reply.putInt(role.forgePoints);
    c.reply.putInt(role.prestige);
    c.reply.putString(std::to_string(id));
    c.reply.putInt(item.type);
    c.reply.putInt(item.quality);
    for (int stat : item.extra) c.reply.putInt(stat);
    c.reply.list(item.artifacts, [&](const ArtifactRow& entry) {
        c.reply.putInt(entry.kind);
        c.reply.putInt(entry.exp);
        c.reply.putInt(entry.level);
    });
}

}  // namespace

void addForgeSchema(std::vector<std::string>& schema) {
    schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS build_offers (uid INTEGER PRIMARY KEY, type INTEGER NOT NULL, quality INTEGER "
        "NOT NULL, e1 INTEGER NOT NULL, e2 INTEGER NOT NULL, e3 INTEGER NOT NULL, e4 INTEGER NOT NULL, special "
        "INTEGER NOT NULL)");
}

void registerForgeCommands(CommandTable& commands) {
    // A prepared role starts with no offer of the role it replaced.
    setPresetHook("forge", [](Database& db, const RoleRow& role, RolePreset) {
        // With the row gone, currentOffer() draws the next offer for the new role's level and
        // career.
        db.prepare("DELETE FROM build_offers WHERE uid = ?").bind(1, role.uid).run();
    });
    commands.add(::items::kCmdBuildOffer, showOffer);
    commands.add(::items::kCmdBuildRefresh, refreshOffer);
    commands.add(::items::kCmdCommonBuild, build);
    commands.add(::items::kCmdSpecialBuild, specialBuild);
}

}  // namespace server::items
