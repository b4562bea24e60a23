// What the item commands share when they read a request: the item ids that the client writes as text, and the
// catalogue row of a piece of equipment.
#include "Classes/items/ItemWire.h"
#include "server/core/Request.h"
#include "server/items/Catalogue.h"
#include "server/items/ItemsArea.h"
#include "server/items/RoleStore.h"

#include <charconv>

namespace server::items {

std::int64_t parseItemId(const std::string& text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size() || id <= 0)
        throw CommandError{kResultBadRequest, kTextBadRequest};
    return id;
}

const ItemType& equipmentType(const ItemRow& item) {
    const ItemType* type = itemType(item.type);
    if (!type || type->type != kTypeEquipment) throw CommandError{kResultNoSuchItem, kTextNoSuchItem};
    return *type;
}

}  // namespace server::items
