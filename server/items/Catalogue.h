#pragma once
// The item catalogue as the server sees it: the rows of "iteminfo" that the client's database holds too.
#include <string>
#include <vector>

namespace server::items {

struct ItemType {
    int id = 0;
    std::string name;
    int level = 0;
    int type = -1;  // 0 equipment
    int pro = 0;    // the career of slots 1 and 2
    int position = 0;
    int mainValue = 0;    // "desc1" of equipment
    int socketPrice = 0;  // "desc2" of equipment: coins for the first gem socket
};

inline constexpr int kTypeEquipment = 0;

const std::vector<ItemType>& itemTypes();
// Null for an id that the catalogue lacks.
const ItemType* itemType(int id);
// The equipment of a slot (and, for slots 1 and 2, a career) whose level is the highest at or below `level`; the
// lowest one when all lie above. Null when the slot has none.
const ItemType* equipmentFor(int position, int career, int level);
// The bag an item type goes into: 0 equipment, 1 articles.
int bagOf(const ItemType& type);

}  // namespace server::items
