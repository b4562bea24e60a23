/*
 * Turns the "iteminfo" table into a list of item types and answers lookups on it by id, by
 * equipment slot and by bag. The list is built on first use and stays unchanged after that. The id
 * index and the results of the lookups are pointers into it, so they stay valid and callers must
 * not free them.
 */
#include "server/items/Catalogue.h"

#include "Classes/items/ItemRecords.h"
#include "server/tables/GameTables.h"

#include <map>

namespace server::items {

const std::vector<ItemType>& itemTypes() {
    static const std::vector<ItemType> types = [] {
        const tables::Table& t = tables::table("iteminfo");
        const int id = t.column("itemid"), name = t.column("name"), level = t.column("level"), type = t.column("type"),
                  pro = t.column("pro"), position = t.column("position"), desc1 = t.column("desc1"),
                  desc2 = t.column("desc2");
        // The vector is complete before anyone can take a pointer into it; growing it later would
        // leave those pointers dangling.
        std::vector<ItemType> out;
        for (std::size_t row = 0; row < t.size(); ++row) {
            ItemType item;
            item.id = static_cast<int>(t.integer(row, id));
            item.name = t.text(row, name);
            item.level = static_cast<int>(t.integer(row, level));
            item.type = static_cast<int>(t.integer(row, type));
            item.pro = static_cast<int>(t.integer(row, pro));
            item.position = static_cast<int>(t.integer(row, position));
            // For other types the two description columns are not read as numbers, and both values
            // stay 0.
            if (item.type == kTypeEquipment) {
                item.mainValue = static_cast<int>(t.integer(row, desc1));
                item.socketPrice = static_cast<int>(t.integer(row, desc2));
            }
            out.push_back(std::move(item));
        }
        return out;
    }();
    return types;
}

const ItemType* itemType(int id) {
    static const std::map<int, const ItemType*> byId = [] {
        std::map<int, const ItemType*> map;
        // If an id appears twice, the later row wins.
        for (const ItemType& type : itemTypes()) map[type.id] = &type;
        return map;
    }();
    const auto found = byId.find(id);
    return found == byId.end() ? nullptr : found->second;
}

// With pieces of levels 10, 20 and 30, level 25 gives the 20 and level 5 falls back to the 10.
// Among equal levels the earlier row wins, because both comparisons are strict.
const ItemType* equipmentFor(int position, int career, int level) {
    const ItemType* best = nullptr;
    const ItemType* lowest = nullptr;
    for (const ItemType& type : itemTypes()) {
        if (type.type != kTypeEquipment || type.position != position) continue;
        if (isCareerBound(position) && type.pro != career) continue;
        if (!lowest || type.level < lowest->level) lowest = &type;
        if (type.level <= level && (!best || type.level > best->level)) best = &type;
    }
    return best ? best : lowest;
}

int bagOf(const ItemType& type) { return type.type == kTypeEquipment ? kBagEquip : kBagArticle; }

}  // namespace server::items
