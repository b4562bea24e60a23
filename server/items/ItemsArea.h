#pragma once
// The roles-and-items area of the stand-in server: the role summary and detail, the bag lists, using articles, the
// day's counters and the peak points, answered from the role store.
#include "server/core/Commands.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace server::items {

void registerItemsArea(ServerSetup& setup);

// Its parts.
void registerRoleCommands(CommandTable& commands);
void registerBagCommands(CommandTable& commands);
void registerUseCommands(CommandTable& commands);
void registerEquipCommands(CommandTable& commands);
void registerPeakCommands(CommandTable& commands);
void registerUpgradeCommands(CommandTable& commands);
void registerForgeCommands(CommandTable& commands);
void registerSmeltingCommands(CommandTable& commands);
void registerMallCommands(CommandTable& commands);
void addForgeSchema(std::vector<std::string>& schema);
void addMallSchema(std::vector<std::string>& schema);
void registerPageCommands(CommandTable& commands);

// What the item commands share: an item id as the client writes it (a positive decimal, else the request is not
// understood), and a piece of equipment's catalogue row (else the item is not in the bag).
struct ItemRow;
struct ItemType;
inline constexpr int kResultNoSuchItem = 6;
inline constexpr const char* kTextNoSuchItem = "That item is not in your bag.";
std::int64_t parseItemId(const std::string& text);
const ItemType& equipmentType(const ItemRow& item);

// What renaming the hero costs, in diamonds.
inline constexpr int kRenameDiamonds = 200;

// The peak points of a hero: damage, hit points, critical damage, armour.
using PeakPoints = std::array<int, 4>;
void addPeakSchema(std::vector<std::string>& schema);
PeakPoints peakPoints(Database& db, std::int64_t uid);
// Replaces the role's points (prepared roles).
void preparePeakPoints(Database& db, std::int64_t uid, const PeakPoints& points);

}  // namespace server::items
