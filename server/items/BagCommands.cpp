// The bag list (1101), the bag-full flag (1100), the bag's enlargement (1104) and the day's counters (1021).
#include "Classes/items/ItemRecords.h"
#include "Classes/items/ItemWire.h"
#include "server/core/Clock.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"
#include "server/items/WireItems.h"

namespace server::items {

namespace {

// Enlarging the equipment bag: ten slots for fifty diamonds, up to the game's limit.
constexpr int kExpandStep = 10;
constexpr int kExpandPrice = 50;
constexpr int kResultBagAtMost = 4;
constexpr int kResultNoDiamonds = 5;

// Answers with the bag's number, its capacity and then its items as a list, in that wire order.
void bagList(Context& c) {
    const int bag = c.request.getInt(::items::kFieldPackType);
    // The bag number comes from the client and indexes bagCapacity below, so it must be one of the
    // two known bags before it is used.
    if (bag != kBagEquip && bag != kBagArticle) throw CommandError{kResultBadRequest, kTextBadRequest};
    const RoleRow role = requireRole(c.db, c.userId);
    c.reply.putInt(bag);
    c.reply.putInt(role.bagCapacity[static_cast<std::size_t>(bag)]);
    c.reply.list(bagItems(c.db, c.userId, bag), [&](const ItemRow& item) { putBagRecord(c.reply, item); });
}

void bagFull(Context& c) {
    const RoleRow role = requireRole(c.db, c.userId);
    // Only the equipment bag counts here. With a capacity of 40, 39 pieces answer 0 and 40 or more
    // answer 1.
    c.reply.putInt(bagCount(c.db, c.userId, kBagEquip) >= role.bagCapacity[kBagEquip] ? 1 : 0);
}

// Both refusals come before the role is changed. The reply then carries the new capacity and the
// remaining diamonds.
void expandBag(Context& c) {
    RoleRow role = requireRole(c.db, c.userId);
    if (role.bagCapacity[kBagEquip] >= ::items::kBagCapacityMax)
        throw CommandError{kResultBagAtMost, "The bag cannot grow any larger."};
    if (role.diamonds < kExpandPrice) throw CommandError{kResultNoDiamonds, "You do not have enough diamonds."};
    role.diamonds -= kExpandPrice;
    // The cap shortens the last step: a bag five slots below the limit gains five, still for the
    // full price.
    role.bagCapacity[kBagEquip] = std::min(role.bagCapacity[kBagEquip] + kExpandStep, ::items::kBagCapacityMax);
    saveRole(c.db, role);
    c.reply.putInt(role.bagCapacity[kBagEquip]);
    c.reply.putInt(role.diamonds);
}

void dailyCounters(Context& c) {
    // Called only for its check that the account has a role; the row itself is not needed.
    requireRole(c.db, c.userId);
    // The day is taken from the server's clock, which can be started at a chosen time, and not
    // from the machine's own time.
    for (int count : dailyCounts(c.db, c.userId, c.clock.now())) c.reply.putInt(count);
}

}  // namespace

void registerBagCommands(CommandTable& commands) {
    commands.add(::items::kCmdBagList, bagList);
    commands.add(::items::kCmdBagSize, bagFull);
    commands.add(::items::kCmdExpandBag, expandBag);
    commands.add(::items::kCmdDailyCounts, dailyCounters);
}

// Gathers the tables and command handlers of the whole area into the setup. A new group of item
// commands has to be added here to be reachable.
void registerItemsArea(ServerSetup& setup) {
    addRoleSchema(setup.schema);
    addPeakSchema(setup.schema);
    addForgeSchema(setup.schema);
    addMallSchema(setup.schema);
    registerRoleCommands(setup.commands);
    registerBagCommands(setup.commands);
    registerUseCommands(setup.commands);
    registerEquipCommands(setup.commands);
    registerPeakCommands(setup.commands);
    registerUpgradeCommands(setup.commands);
    registerSmeltingCommands(setup.commands);
    registerForgeCommands(setup.commands);
    registerMallCommands(setup.commands);
    registerPageCommands(setup.commands);
}

}  // namespace server::items
