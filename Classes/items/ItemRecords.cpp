/*
 * Copies server records into pieces and articles, keeping the base object's two ids equal to those
 * in the record's head, and guards access to the gem sockets.
 */
#include "items/ItemRecords.h"

namespace {
constexpr int kSockets = 4;
bool isSocket(int socket) { return socket >= 0 && socket < kSockets; }
}  // namespace

void equipItem::setdata(const equipData& record) {
    data = record;
    itemTypeId = record.info.itemTypeId;
    UserItemID = record.info.UserItemID;
}

int equipItem::getGem(int socket) const { return isSocket(socket) ? static_cast<int>(data.gems[socket]) : 0; }

void equipItem::setGemData(int socket, unsigned value) {
    // A socket outside 0 to 3 changes nothing, just as getGem answers 0 for it.
    if (isSocket(socket)) data.gems[socket] = value;
}

int equipItem::gemNum() const {
    int n = 0;
    for (unsigned gem : data.gems)
        if (gem != 0) ++n;
    return n;
}

void ArticleItem::setdata(const equipData& record) {
    data = record;
    itemTypeId = record.info.itemTypeId;
    UserItemID = record.info.UserItemID;
}
