/*
 * Keeps a counter per sheet name, raised when a screen is built and lowered when it is destroyed,
 * and unloads the sheet's frames on reaching zero.
 */
#include "ui/UiResourceMgr.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

UiResourceMgr& UiResourceMgr::getInstance() {
    static UiResourceMgr manager;
    return manager;
}

void UiResourceMgr::retainPlistFile(const std::set<std::string>& sheets) {
    for (const auto& sheet : sheets) ++counts_[sheet];
}

void UiResourceMgr::releasePlistFile(const std::set<std::string>& sheets) {
    bool unloaded = false;
    for (const auto& sheet : sheets) {
        auto found = counts_.find(sheet);
        if (found == counts_.end()) {
            engine::log::warn("can't find file {}", sheet);
            continue;
        }
        // Never below 0: a stray release must not leave the next holder unloading the sheet under another.
        if (found->second == 0) continue;
        // The entry stays in the map at 0, so a later stray release is skipped without the warning
        // for an unknown sheet.
        if (--found->second == 0) {
            engine::FrameCache::instance().removeSheet(sheet);
            unloaded = true;
        }
    }
    if (unloaded) engine::TextureCache::instance().purgeUnused();
}

// 0 for a sheet that was not retained and for one fully released.
int UiResourceMgr::count(const std::string& sheet) const {
    auto found = counts_.find(sheet);
    return found == counts_.end() ? 0 : found->second;
}
