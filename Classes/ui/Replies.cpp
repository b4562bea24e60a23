/*
 * Both functions load the stream into the one shared CNetReader and return that same reader, never
 * a copy, only when its result is 0.
 */
#include "ui/Replies.h"

#include "net/NetReader.h"
#include "ui/TipUi.h"

namespace ui {

CNetReader* acceptReplyQuietly(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream)) return nullptr;
    if (reader->getResult() != 0) {
        TipUi::getInstance()->pushStr(reader->getErrMsg());
        return nullptr;
    }
    return reader;
}

CNetReader* acceptReply(CMemoryStream* stream) {
    CNetReader* reader = CNetReader::getInstance();
    if (!reader->pushNetStreamEx(stream)) {
        // pushStr ignores empty text, so without the fallback a failed load that left no message
        // would show nothing.
        TipUi::getInstance()->pushStr(reader->getErrMsg().empty() ? kTextRequestFailed : reader->getErrMsg());
        return nullptr;
    }
    if (reader->getResult() != 0) {
        TipUi::getInstance()->pushStr(reader->getErrMsg());
        return nullptr;
    }
    return reader;
}

}  // namespace ui
