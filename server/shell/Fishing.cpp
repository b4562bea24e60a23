// Fishing at the pond: the wooden rod costs coins by the role's level, the copper rod diamonds; either catch goes
// into the article bag. The copper rod finds the rarer fish more often.
#include "Classes/shell/ShellCommands.h"
#include "Classes/shell/WorldRules.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"
#include "server/shell/World.h"

#include <array>
#include <random>

namespace server::shell {

namespace {

using namespace world_rules;

constexpr int kArticleBag = 1;

struct Catch {
    int itemType;
    int woodenWeight;
    int copperWeight;
};
constexpr std::array<Catch, 5> kPond = {{
    {1100101, 50, 10},  // Pond Minnow
    {1100102, 30, 30},  // River Perch
    {1100103, 14, 30},  // Golden Carp
    {1100104, 5, 20},   // Moonfin
    {1100105, 1, 10},   // Abyssal Squid
}};

constexpr const char* kTextNoSuchRod = "That rod cannot be cast.";
constexpr const char* kTextNoCoins = "You do not have enough coins for the wooden rod.";
constexpr const char* kTextNoDiamonds = "You do not have enough diamonds for the copper rod.";
constexpr const char* kTextBagFull = "Your article bag is full.";

int pick(int rod, std::mt19937_64& random) {
    const auto weight = [rod](const Catch& fish) { return rod == kWoodenRod ? fish.woodenWeight : fish.copperWeight; };
    int total = 0;
    for (const Catch& fish : kPond) total += weight(fish);
    int roll = static_cast<int>(random() % static_cast<std::uint64_t>(total));
    for (const Catch& fish : kPond) {
        roll -= weight(fish);
        if (roll < 0) return fish.itemType;
    }
    return kPond.front().itemType;
}

bool holdsStack(Database& db, std::int64_t uid, int itemType) {
    for (const items::ItemRow& item : items::bagItems(db, uid, kArticleBag))
        if (item.type == itemType) return true;
    return false;
}

void fish(Context& c) {
    const int rod = c.request.getInt("Type", 0);
    if (rod != kWoodenRod && rod != kCopperRod) throw CommandError{kResultRefused, kTextNoSuchRod};
    items::RoleRow role = items::requireRole(c.db, c.userId);
    if (rod == kWoodenRod) {
        if (role.coins < woodenRodCoins(role.level)) throw CommandError{kResultRefused, kTextNoCoins};
        role.coins -= woodenRodCoins(role.level);
    } else {
        if (role.diamonds < kCopperRodDiamonds) throw CommandError{kResultRefused, kTextNoDiamonds};
        role.diamonds -= kCopperRodDiamonds;
    }
    const int caught = pick(rod, c.random);
    // A catch of a kind already held joins its stack; a new kind needs a free place.
    if (!holdsStack(c.db, c.userId, caught) &&
        items::bagCount(c.db, c.userId, kArticleBag) >= role.bagCapacity[kArticleBag])
        throw CommandError{kResultRefused, kTextBagFull};
    items::ItemRow item;
    item.type = caught;
    items::addItem(c.db, c.userId, item);
    items::saveRole(c.db, role);

    c.reply.putInt(caught);
    c.reply.putInt(role.coins);
}

}  // namespace

void registerFishing(ServerSetup& setup) { setup.commands.add(Command::Fishing, fish); }

}  // namespace server::shell
