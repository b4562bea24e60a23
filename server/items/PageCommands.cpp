// The role page's commands: renaming the hero for diamonds (1023) and appraising a piece with a stone (1216).
#include "Classes/items/EquipRules.h"
#include "Classes/items/ItemWire.h"
#include "server/core/Reply.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"

#include <array>
#include <random>

namespace server::items {

namespace {

constexpr int kCmdRename = 1023;
constexpr int kCmdAppraise = 1216;
constexpr const char* kFieldNickName = "NickName";

constexpr int kResultBadName = 30;
constexpr int kResultNameTaken = 31;
constexpr int kResultRenameNoDiamonds = 32;
constexpr int kResultNoPiece = 33;
constexpr int kResultNoStone = 34;
constexpr int kResultFullyAppraised = 35;

constexpr int kAppraisalStone = 1100020;
// The chance, in percent, that a try reaches the next grade from grade 0, 1, 2 and 3; a failed try takes the grade
// away.
constexpr std::array<int, ::items::kAppraisalLevelMax> kAppraisalChance = {80, 65, 50, 35};

// Every refusal comes before the diamonds are taken, and the price and the new name are saved
// together in one role row.
void rename(Context& c) {
    const std::string name = c.request.getString(kFieldNickName);
    RoleRow role = requireRole(c.db, c.userId);
    if (!shell::isAcceptableName(name)) throw CommandError{kResultBadName, "Choose a name for your hero."};
    // Names have to be unique only within the server that the account plays on.
    if (shell::roleNameTaken(c.db, shell::serverOf(c.db, c.userId), name))
        throw CommandError{kResultNameTaken, "Another hero on this server already carries that name."};
    // The message spells out the 200 of kRenameDiamonds, so the two have to change together.
    if (role.diamonds < kRenameDiamonds) throw CommandError{kResultRenameNoDiamonds, "You need 200 diamonds."};
    role.diamonds -= kRenameDiamonds;
    role.name = name;
    saveRole(c.db, role);
    c.reply.putInt(role.diamonds);
}

void appraise(Context& c) {
    const std::string text = c.request.getString(::items::kFieldUserItemId);
    requireRole(c.db, c.userId);
    std::optional<ItemRow> item;
    // Text that is not an id leaves the item empty and ends in the same refusal as a piece the
    // account does not own.
    if (const auto id = parseId(text)) item = findItem(c.db, c.userId, *id);
    const ItemType* type = item ? itemType(item->type) : nullptr;
    if (!type || type->type != kTypeEquipment) throw CommandError{kResultNoPiece, "That piece is not yours."};
    // This range check also keeps the grade a valid index into the chance table.
    if (item->appraisal >= ::items::kAppraisalLevelMax || item->appraisal < 0)
        throw CommandError{kResultFullyAppraised, "That piece is fully appraised."};
    // The stone is used up before the roll, so a failed try costs it too.
    if (!takeArticles(c.db, c.userId, kAppraisalStone, 1))
        throw CommandError{kResultNoStone, "You need an appraisal stone."};
    std::uniform_int_distribution<int> percent(0, 99);
    // The roll gives 0 to 99, so from grade 0 the 80 values 0 to 79 succeed. Four successes in a
    // row have a chance of 0.80 * 0.65 * 0.50 * 0.35, about 9 percent.
    const bool success = percent(c.random) < kAppraisalChance[static_cast<std::size_t>(item->appraisal)];
    // A failure goes back to grade 0, not one step down: a piece at grade 3 loses all three.
    item->appraisal = success ? item->appraisal + 1 : 0;
    saveItem(c.db, c.userId, *item);
    c.reply.putInt(item->appraisal);
}

}  // namespace

void registerPageCommands(CommandTable& commands) {
    commands.add(kCmdRename, rename);
    commands.add(kCmdAppraise, appraise);
}

}  // namespace server::items
