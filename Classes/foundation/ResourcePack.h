#pragma once
// The resource pack as the file layer sees it: "hexmoor.opk" in the writable folder, consulted before the package
// for every packaged file once it is open.
#include "engine/res/Files.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class c_opk_archive;

class ResourcePack {
public:
    static constexpr const char* kFileName = "hexmoor.opk";

    static ResourcePack& instance();
    ResourcePack(const ResourcePack&) = delete;
    ResourcePack& operator=(const ResourcePack&) = delete;

    // Closes the pack, then opens the writable folder's pack when there is one and puts it in front of the package.
    void reInitResource();
    void closeResourceFile();
    // Closes the pack and deletes its file.
    void deleteResourceFile();
    // Applies a patch to the open pack; false, and the pack unchanged, when it is refused.
    bool patchResource(const std::string& patchPath);

    bool isOpen() const;
    unsigned version() const;

    // A packaged file from the pack, or nothing to let the package answer.
    std::optional<engine::Bytes> read(std::string_view name) const;
    bool contains(std::string_view name) const;

    // The name that the pack knows a file by: without one leading "/" or the package root "assets/".
    static std::string_view getRelativePath(std::string_view path);

private:
    ResourcePack();
    ~ResourcePack();
    std::string packPath() const;

    mutable std::mutex mutex_;
    std::unique_ptr<c_opk_archive> archive_;
};
