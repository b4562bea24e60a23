/*
 * Puts an archive in the writable folder in front of the packaged files by installing two
 * callbacks, read and contains, as the overlay of the file layer. Each lookup turns the requested
 * name into an archive key and asks the archive under the mutex. When there is no archive or no
 * such entry, the lookup reports nothing found. Opening, closing and patching change the archive
 * under that same mutex.
 */
#include "foundation/ResourcePack.h"

#include "foundation/OpkArchive.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

#include <unistd.h>

namespace {

constexpr std::string_view kAssetRoot = "assets/";

}  // namespace

ResourcePack& ResourcePack::instance() {
    static ResourcePack pack;
    return pack;
}

// The file layer is made first so that it outlives the pack, and the pack can take its overlay back at exit.
ResourcePack::ResourcePack() { engine::Files::instance(); }

// The overlay's callbacks reach the pack through instance(), so they must be gone before the
// object is.
ResourcePack::~ResourcePack() { engine::Files::instance().setOverlay(nullptr); }

std::string ResourcePack::packPath() const { return engine::Files::instance().writablePath() + kFileName; }

// At most one prefix is removed: "assets/a.png" gives "a.png", but "/assets/a.png" gives
// "assets/a.png".
std::string_view ResourcePack::getRelativePath(std::string_view path) {
    if (path.starts_with('/')) return path.substr(1);
    if (path.starts_with(kAssetRoot)) return path.substr(kAssetRoot.size());
    return path;
}

void ResourcePack::reInitResource() {
    // Closing comes first, so when no file exists the function returns with no archive and no
    // overlay.
    closeResourceFile();
    std::string path = packPath();
    if (!engine::Files::fileExists(path)) return;
    // Built before the lock is taken, so lookups wait only for the pointer to be swapped.
    auto archive = std::make_unique<c_opk_archive>(path);
    {
        std::lock_guard lock(mutex_);
        archive_ = std::move(archive);
    }
    engine::Files::instance().setOverlay([](std::string_view name) { return instance().read(name); },
                                         [](std::string_view name) { return instance().contains(name); });
}

void ResourcePack::closeResourceFile() {
    // The overlay goes before the archive. A lookup already under way then either finishes under
    // the mutex or finds a null archive and reports nothing.
    engine::Files::instance().setOverlay(nullptr);
    std::lock_guard lock(mutex_);
    archive_.reset();
}

void ResourcePack::deleteResourceFile() {
    closeResourceFile();
    ::unlink(packPath().c_str());
}

bool ResourcePack::patchResource(const std::string& patchPath) {
    {
        std::lock_guard lock(mutex_);
        if (!archive_) {
            engine::log::warn("no resource pack to patch");
            return false;
        }
        // The lock is held for the whole patch, so no lookup sees the archive half changed.
        if (!archive_->patch(patchPath.c_str())) return false;
    }
    // Outside the lock: the pictures are read through the pack again.
    engine::TextureCache::instance().reloadFiles();
    return true;
}

bool ResourcePack::isOpen() const {
    std::lock_guard lock(mutex_);
    // An archive object can exist without being valid, so both are checked.
    return archive_ && archive_->valid();
}

unsigned ResourcePack::version() const {
    std::lock_guard lock(mutex_);
    return archive_ ? archive_->version() : 0;
}

std::optional<engine::Bytes> ResourcePack::read(std::string_view name) const {
    OpkKey key;
    // A name too long for a key cannot be in the pack.
    if (!opkKey(getRelativePath(name), key)) return std::nullopt;
    c_stream out;
    std::lock_guard lock(mutex_);
    if (!archive_ || !archive_->open_file(key.data(), out, false)) return std::nullopt;
    return out.take();
}

bool ResourcePack::contains(std::string_view name) const {
    OpkKey key;
    // Builds the key exactly as read does, so both look for the same entry.
    if (!opkKey(getRelativePath(name), key)) return false;
    std::lock_guard lock(mutex_);
    return archive_ && archive_->find_file(key.data());
}
