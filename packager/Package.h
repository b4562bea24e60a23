#pragma once
// The package being made: what each kind of source contributes, what the others may refer to, and the
// incremental, all-or-nothing write into the output folder.
#include "Diagnostics.h"
#include "Sources.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace pack {

struct Output {
    std::string path;  // inside the package, "/" separated
    std::string bytes;
};

// One piece of work: the files it writes and a key over everything they are made from. A unit whose key and
// files are unchanged since the last run is not built again.
struct Unit {
    std::string kind;  // names the progress line: "scenes", "sheets", ...
    Place place;
    std::vector<std::string> paths;
    std::uint64_t key = 0;
    std::function<std::vector<Output>(Diagnostics&)> build;
    bool concurrent = false;  // its build shares nothing (fonts, cairo faces) with others and may run on a thread
};

// A relative path that stays inside the package: no leading "/", no "." or ".." parts, no backslash.
bool isPackagePath(std::string_view path);

// What scenes and recipes may name, filled by the kinds that make them.
struct Catalogue {
    struct Frame {
        std::string sheet;  // the sheet's package path, "Art/UI/common.plist"
        Place place;
    };
    std::map<std::string, Frame, std::less<>> frames;
    std::map<std::string, Place, std::less<>> files;  // every package path that some unit writes
    std::map<std::string, std::map<long long, std::string>, std::less<>> texts;  // table -> id -> text

    // Registers a package path; refuses one that another source already makes.
    bool addFile(const std::string& path, const Place& place, Diagnostics& diag);
    bool addFrame(const std::string& name, const std::string& sheet, const Place& place, Diagnostics& diag);
    const std::string* text(std::string_view table, long long id) const;
};

struct WriteReport {
    std::map<std::string, int> writtenByKind;
    int removed = 0;
};

class Package {
public:
    // The salt changes every key; the packager passes a digest of its own program.
    Package(fs::path out, std::uint64_t salt) : out_(std::move(out)), salt_(salt) {}

    void add(Unit unit) { units_.push_back(std::move(unit)); }

    // Builds what is stale, then writes it; nothing is written unless every build succeeded. Files that an
    // earlier run wrote and no unit makes any more are removed.
    bool update(Diagnostics& diag, bool verbose, WriteReport& report);

private:
    fs::path out_;
    std::uint64_t salt_;
    std::vector<Unit> units_;
};

// Writes through a temporary file beside the target and a rename, so that a reader never sees half a file.
bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string& error);

}  // namespace pack
