#pragma once
// The file layer. Packaged files are named relative to the package ("Art/UI/mainui.ccbi"); every loader of the
// engine reads through here, so a hook (the game's resource pack) can answer before the package does.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

class Files {
public:
    static Files& instance();

    // The folder that holds the package, and the folder the game may write to (created when missing). Both end in
    // "/".
    void setPackageRoot(std::string path);
    const std::string& packageRoot() const { return packageRoot_; }
    void setWritablePath(std::string path);
    const std::string& writablePath() const { return writablePath_; }

    // Answers a packaged name before the package does; returns nothing to let the package answer.
    using Overlay = std::function<std::optional<Bytes>(std::string_view name)>;
    // Whether the overlay holds a name, without reading it; when absent, the overlay is read to find out.
    using OverlayHas = std::function<bool(std::string_view name)>;
    void setOverlay(Overlay overlay, OverlayHas has = nullptr) {
        overlay_ = std::move(overlay);
        overlayHas_ = std::move(has);
    }

    // A packaged name: the overlay, then the package. An absolute path goes to the overlay too, then is read as it is.
    std::optional<Bytes> read(std::string_view name) const;
    std::optional<std::string> readText(std::string_view name) const;
    bool exists(std::string_view name) const;
    // The file on disk that read gives for a name that the overlay does not answer, for a reader that takes it in
    // pieces; empty when the overlay answers it or there is no such file.
    std::string diskPath(std::string_view name) const;
    // The size of what read would give, without reading a file of the package; -1 when there is none.
    long long size(std::string_view name) const;
    // The real path of a packaged file in the package folder, or empty when it is not there.
    std::string packagePath(std::string_view name) const;

    // Plain files (settings, copies in the writable folder): whole-file read, and a write that replaces the file only
    // once the new content is safely on disk.
    static std::optional<Bytes> readFile(const std::string& path);
    static bool writeFileAtomically(const std::string& path, std::string_view content, bool ownerOnly = false);
    static bool fileExists(const std::string& path);
    static long long fileSize(const std::string& path);  // -1 when missing

    // A name inside the package may not climb out of it or name an absolute place.
    static bool isSafePackageName(std::string_view name);

private:
    std::string packageRoot_;
    std::string writablePath_;
    Overlay overlay_;
    OverlayHas overlayHas_;
};

}  // namespace engine
