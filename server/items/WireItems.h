#pragma once
// The two item records of the wire: the bag list's and the role detail's carry the same fields in different orders.
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"

namespace server::items {

// Bag list 1101: id, type, strengthen (int16), quality, count, extra stats, holes, gems, lock, artifacts, appraisal.
void putBagRecord(Reply& reply, const ItemRow& item);
// Role detail 1403: id, type, position, strengthen (int16), quality, extra stats, holes, gems, lock, artifacts,
// appraisal.
void putDetailRecord(Reply& reply, const ItemRow& item);

}  // namespace server::items
