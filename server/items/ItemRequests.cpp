// What the item commands share when they read a request: the item ids that the client writes as text, and the
// catalogue row of a piece of equipment.
#include "Classes/items/ItemWire.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

namespace server::items {

std::int64_t parseItemId(const std::string& text) {
    const auto id = parseId(text);
    if (!id) throw CommandError{kResultBadRequest, kTextBadRequest};
    return *id;
}

const ItemType& equipmentType(const ItemRow& item) {
    const ItemType* type = itemType(item.type);
    if (!type || type->type != kTypeEquipment) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
    return *type;
}

}  // namespace server::items
