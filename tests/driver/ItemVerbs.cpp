// The verbs that open the item screens whose openers live on other screens.
#include "driver/Session.h"
#include "driver/Verbs.h"
#include "items/BackpackMager.h"
#include "items/EquipRules.h"
#include "items/RoleMger.h"
#include "items/SuccinctUi.h"
#include "items/dianfengUi.h"
#include "items/forge/RuneInheritUi.h"
#include "items/forge/RuneSwallowUi.h"
#include "items/roleLookUi.h"
#include "social/FriendMger.h"
#include "ui/UiMger.h"

#include <fmt/format.h>

#include <iterator>

namespace drive {

namespace {

constexpr int kOpenerPriority = -2;  // the priority of a screen of the main area

// Accepts one to three digits, so 0 to 999: "12" passes, while "", "-1" and "1000" do not. The run
// lambdas rely on this when they call std::stoi without catching anything.
bool isCount(const std::string& text) {
    return !text.empty() && text.size() < 4 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The piece of bag 0, of a level that may be refined, whose next strengthen costs the least essence.
const equipItem* cheapestInBag() {
    BackpackMager* bag = BackpackMager::getInstance();
    const equipItem* best = nullptr;
    int bestEssence = 0;
    for (const auto& item : bag->bags[kBagEquip]) {
        // The bag's items are held by their base type; the cast gives null for whatever is not
        // equipment, and that item is skipped.
        const auto* piece = dynamic_cast<const equipItem*>(item.get());
        if (!piece) continue;
        const itemTypeData type = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId));
        if (type.level < items::kRefineLevelMin) continue;
        const int essence =
            items::strengthenCost(type.level, type.position, piece->data.info.quality, piece->data.info.strengthenLevel)
                .essence;
        // A cost of 0 or less rules a piece out instead of making it the cheapest. Costs of 40, 0,
        // 25 and 25 pick the third piece: the strict comparison keeps the first of equals.
        if (essence > 0 && (!best || essence < bestEssence)) {
            best = piece;
            bestEssence = essence;
        }
    }
    // Null when no piece qualifies. Otherwise the pointer refers to an item that the bag still
    // holds, so callers must not use it beyond that item's life.
    return best;
}

// The artifact of bag 0 without gems whose item level is the lowest, the first of equals.
const equipItem* lowestArtifactInBag() {
    BackpackMager* bag = BackpackMager::getInstance();
    const equipItem* best = nullptr;
    int bestLevel = 0;
    for (const auto& item : bag->bags[kBagEquip]) {
        const auto* piece = dynamic_cast<const equipItem*>(item.get());
        // The order of the tests counts: a null cast result must be caught before the piece is
        // asked about artifact or gems.
        if (!piece || !piece->isArtifact() || piece->gemNum() != 0) continue;
        const int level = bag->getItemTypeDate(static_cast<unsigned>(piece->itemTypeId)).level;
        // The first candidate is taken whatever its level, so the starting 0 in bestLevel is never
        // compared. Levels 50, 30 and 30 give the second artifact.
        if (!best || level < bestLevel) {
            best = piece;
            bestLevel = level;
        }
    }
    return best;
}

}  // namespace

void addItemVerbs(Verbs& verbs) {
    // The first lambda checks the words and the second runs the step; the second indexes both
    // arguments and converts the slot without testing them again, so it depends on the first
    // having accepted the same step.
    verbs.add("upgrade",
              {"upgrade strengthen|refine SLOT|cheapest   (a worn piece, or the bag's cheapest to strengthen)",
               [](const Step& s) -> std::string {
                   if (s.args.size() != 2) return "two words expected";
                   if (s.args[0] != "strengthen" && s.args[0] != "refine") return "strengthen or refine";
                   return isCount(s.args[1]) || s.args[1] == "cheapest" ? std::string() : "a slot number or cheapest";
               },
               [](Session& session, const Step& s) -> std::string {
                   // Both sources may give null: the bag search when nothing qualifies, the worn
                   // slot when the lookup finds no piece.
                   const equipItem* piece = s.args[1] == "cheapest"
                                                ? cheapestInBag()
                                                : roleMger::getInstance()->getLPPosEq(std::stoi(s.args[1]));
                   if (!piece) return fmt::format("no piece for {}", s.args[1]);
                   // Copied before any screen opens, so that openFor gets a piece that no longer
                   // depends on the item in the bag or slot.
                   const equipItem copy = *piece;
                   UiMger& screens = UiMger::getInstance();
                   if (s.args[0] == "strengthen") {
                       // The screen is opened first and then given its piece through the static
                       // openFor; the refine branch keeps the same order.
                       screens.openui(kTagStrengthenUi);
                       StrengthenUi::openFor(copy);
                   } else {
                       screens.openui(kTagSuccinctUi);
                       SuccinctUi::openFor(copy);
                   }
                   session.frames(1);
                   return {};
               }});
    // Follows the same check-then-run pattern as "upgrade", but hands the screens an item id
    // instead of a copy of the piece.
    verbs.add("artifact",
              {"artifact feed|inherit SLOT|lowest   (a worn artifact, or the bag's artifact of the lowest level)",
               [](const Step& s) -> std::string {
                   if (s.args.size() != 2) return "two words expected";
                   if (s.args[0] != "feed" && s.args[0] != "inherit") return "feed or inherit";
                   return isCount(s.args[1]) || s.args[1] == "lowest" ? std::string() : "a slot number or lowest";
               },
               [](Session& session, const Step& s) -> std::string {
                   const equipItem* piece = s.args[1] == "lowest"
                                                ? lowestArtifactInBag()
                                                : roleMger::getInstance()->getLPPosEq(std::stoi(s.args[1]));
                   // The artifact test is for worn slots, which can hold an ordinary piece;
                   // lowestArtifactInBag has already filtered on it.
                   if (!piece || !piece->isArtifact()) return fmt::format("no artifact for {}", s.args[1]);
                   // The id is copied into a string of its own, so it stays usable even if opening
                   // the screen changes the items.
                   const std::string id = piece->UserItemID;
                   UiMger& screens = UiMger::getInstance();
                   // What the equipment tip's two artifact buttons do.
                   if (s.args[0] == "feed") {
                       screens.openui(kTagRuneSwallowUi);
                       RuneSwallowUi::setGod(id);
                   } else {
                       screens.openui(kTagRuneInheritUi);
                       RuneInheritUi::setItem(id);
                   }
                   session.frames(1);
                   return {};
               }});
    verbs.add("peak", {"peak", [](const Step& s) { return s.args.empty() ? std::string() : "no words expected"; },
                       [](Session& session, const Step&) -> std::string {
                           dianfengUi::onPeakButton();
                           session.frames(1);
                           return {};
                       }});
    verbs.add("look-up", {"look-up N   (the N-th player who asked for the hero's friendship, from 1)",
                          [](const Step& s) -> std::string {
                              if (s.args.size() != 1 || !isCount(s.args[0])) return "one number expected";
                              return {};
                          },
                          [](Session& session, const Step& s) -> std::string {
                              // A reference to the live list, not a copy; the asker is therefore
                              // read before session.frames runs the game on.
                              const auto& askers = friendMger::getInstance()->getArrFriend(kViewApplications);
                              const auto n = static_cast<std::size_t>(std::stoi(s.args[0]));
                              // isCount lets 0 through, so it is caught here, before n - 1 could
                              // wrap around. With three askers, "look-up 3" steps two places on
                              // from the first, and "look-up 4" reports the three.
                              if (n < 1 || n > askers.size())
                                  return fmt::format("{} players have asked for friendship", askers.size());
                              const friendInfo& asker = *std::next(askers.begin(), static_cast<long>(n - 1));
                              roleLookUi::openFor(asker.roleType, asker.id, kOpenerPriority);
                              session.frames(1);
                              return {};
                          }});
}

}  // namespace drive
