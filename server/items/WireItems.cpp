/*
 * Writes an ItemRow into a Reply in two layouts that differ in their heads. putTail() writes the
 * end they share, so a field added or moved there changes the bag list and the role detail
 * together.
 */
#include "server/items/WireItems.h"

#include "server/items/Catalogue.h"

#include <string>

namespace server::items {

namespace {

void putTail(Reply& reply, const ItemRow& item) {
    for (int stat : item.extra) reply.putInt(stat);
    reply.putInt(item.holes);
    for (int gem : item.gems) reply.putInt(gem);
    reply.putInt(item.locked ? 1 : 0);
    reply.list(item.artifacts, [&](const ArtifactRow& entry) {
        reply.putInt(entry.kind);
        reply.putInt(entry.exp);
        reply.putInt(entry.level);
    });
    reply.putInt(item.appraisal);
}

}  // namespace

void putBagRecord(Reply& reply, const ItemRow& item) {
    reply.putString(std::to_string(item.id));
    reply.putInt(item.type);
    reply.putShort(static_cast<std::int16_t>(item.strengthen));
    reply.putInt(item.quality);
    reply.putInt(item.count);
    putTail(reply, item);
}

void putDetailRecord(Reply& reply, const ItemRow& item) {
    const ItemType* type = itemType(item.type);
    reply.putString(std::to_string(item.id));
    reply.putInt(item.type);
    // The position comes from the catalogue, not from the row. A type that the catalogue does not
    // know sends 0, so the later fields keep their places.
    reply.putInt(type ? type->position : 0);
    reply.putShort(static_cast<std::int16_t>(item.strengthen));
    reply.putInt(item.quality);
    putTail(reply, item);
}

}  // namespace server::items
