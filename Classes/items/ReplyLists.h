#pragma once
// Reading the lists of a reply. A count comes from CNetStreamExport::getListCount (never negative, never more than
// the data could hold); reading stops early at the first record that the reply, or the record that holds the list,
// no longer holds, so a damaged count never makes up empty entries nor reads the next record's fields.
#include "net/NetReader.h"

namespace items {

inline constexpr int kRecordHeaderBytes = 4;

// Calls `read` between recordBegin and recordEnd for each record; returns how many were read.
template <class Read>
int forEachRecord(CNetStreamExport& reader, int count, Read&& read) {
    int done = 0;
    while (done < count && reader.recordBytesLeft() >= kRecordHeaderBytes) {
        const bool hasContent = reader.recordBegin();
        if (hasContent) read();
        reader.recordEnd();
        if (!hasContent) break;
        ++done;
    }
    return done;
}

}  // namespace items
