/*
 * Decides which units are stale, builds them in memory, writes their files and remembers the
 * result in a stamp file in the output folder. The stamp maps each package path to the key it was
 * built with. Package::update compares it with the current units, then writes a new one after the
 * outputs, so a run that stops in between finds the old keys and builds those units again.
 * Catalogue, filled by the makers of units, turns away paths and frame names that are claimed
 * twice.
 */
#include "Package.h"

#include <unistd.h>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>

namespace pack {

namespace {

constexpr std::string_view kStampName = ".vodra-pack.stamp";
constexpr std::string_view kStampHeader = "vodra-pack stamp 1";

using Stamp = std::map<std::string, std::uint64_t>;

Stamp loadStamp(const fs::path& file) {
    Stamp stamp;
    std::ifstream in(file);
    std::string line;
    if (!std::getline(in, line) || line != kStampHeader) return stamp;  // unknown: everything is stale
    while (std::getline(in, line)) {
        // A line is the key in hex, a space and the path. The split is at the first space, so the
        // path itself may contain spaces.
        const auto space = line.find(' ');
        // These paths are later joined to the output folder and may be deleted, so one that leaves
        // the package is skipped.
        if (space == std::string::npos || !isPackagePath(line.substr(space + 1))) continue;
        stamp[line.substr(space + 1)] = std::strtoull(line.substr(0, space).c_str(), nullptr, 16);
    }
    return stamp;
}

std::string stampText(const Stamp& stamp) {
    std::string text = std::string(kStampHeader) + "\n";
    for (const auto& [path, key] : stamp) text += fmt::format("{:016x} {}\n", key, path);
    return text;
}

}  // namespace

bool isPackagePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    for (const std::string& part : splitList(path, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

bool Catalogue::addFile(const std::string& path, const Place& place, Diagnostics& diag) {
    if (!isPackagePath(path)) {
        diag.error(place, "\"{}\" is no path inside the package", path);
        return false;
    }
    // emplace leaves an existing entry alone, so the first claim stays and the message can name
    // its place.
    auto [it, added] = files.emplace(path, place);
    if (!added) diag.error(place, "{} is already made by {}", path, it->second.str());
    return added;
}

bool Catalogue::addFrame(const std::string& name, const std::string& sheet, const Place& place, Diagnostics& diag) {
    auto [it, added] = frames.emplace(name, Frame{sheet, place});
    if (!added) diag.error(place, "duplicate frame name \"{}\" (first at {})", name, it->second.place.str());
    return added;
}

const std::string* Catalogue::text(std::string_view table, long long id) const {
    auto t = texts.find(table);
    if (t == texts.end()) return nullptr;
    auto row = t->second.find(id);
    return row == t->second.end() ? nullptr : &row->second;
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The process id keeps two runs from sharing a temporary file.
    const fs::path temp = path.string() + fmt::format(".tmp{}", static_cast<long>(::getpid()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the last bytes, so the check after it also sees errors that show up only
        // then. A folder that could not be created shows up here too, as a file that did not open.
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            error = fmt::format("cannot write {}", temp.string());
            return false;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = fmt::format("cannot rename {}: {}", temp.string(), ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool Package::update(Diagnostics& diag, bool verbose, WriteReport& report) {
    const fs::path stampFile = out_ / kStampName;
    const Stamp old = loadStamp(stampFile);
    Stamp next;

    // Build every stale unit in memory first: a failure here leaves the package as it was. Units that may run
    // on threads do, each with diagnostics of its own, merged in the units' order.
    struct Built {
        const Unit* unit;
        std::future<std::vector<Output>> outputs;
        // On the heap because the build holds this address while the Built object moves into the
        // vector.
        std::unique_ptr<Diagnostics> diag;
    };
    std::vector<Built> built;
    for (const Unit& unit : units_) {
        // The salt is part of each key, so a new salt makes all units stale.
        const std::uint64_t key = Hasher().add(salt_).add(unit.key).value();
        bool fresh = true;
        for (const std::string& path : unit.paths) {
            auto it = old.find(path);
            std::error_code ec;
            // One missing or outdated file makes the whole unit stale, since a build yields all
            // its outputs together.
            if (it == old.end() || it->second != key || !fs::exists(out_ / path, ec)) fresh = false;
        }
        // Fresh units are entered too; otherwise their files would look abandoned and be removed
        // below.
        for (const std::string& path : unit.paths) next[path] = key;
        if (fresh) continue;
        Built job{&unit, {}, std::make_unique<Diagnostics>()};
        // Concurrent units start at once. Deferred ones run inside get() below, on this thread and
        // in the units' order, so they never overlap each other.
        job.outputs = std::async(unit.concurrent ? std::launch::async : std::launch::deferred,
                                 [&unit, jobDiag = job.diag.get()] { return unit.build(*jobDiag); });
        built.push_back(std::move(job));
    }
    std::vector<std::pair<const Unit*, std::vector<Output>>> results;
    for (Built& job : built) {
        std::vector<Output> outputs = job.outputs.get();
        diag.merge(*job.diag);
        for (const Output& output : outputs)
            if (!next.count(output.path))
                diag.error(job.unit->place, "internal: {} was not announced by its unit", output.path);
        results.emplace_back(job.unit, std::move(outputs));
    }
    if (diag.failed()) return false;

    bool ok = true;
    for (auto& [unit, outputs] : results) {
        for (const Output& output : outputs) {
            std::string error;
            if (!writeFileAtomically(out_ / output.path, output.bytes, error)) {
                diag.error(unit->place, "{}", error);
                next.erase(output.path);  // built again next time
                ok = false;
                continue;
            }
            if (verbose) fmt::print("  {}\n", output.path);
        }
        // Counts units, not files: a unit with three outputs adds one.
        ++report.writtenByKind[unit->kind];
    }
    for (const auto& [path, key] : old) {
        if (next.count(path)) continue;
        std::error_code ec;
        // Returns false for a file that is already gone, which is then not counted.
        if (fs::remove(out_ / path, ec)) ++report.removed;
        if (verbose) fmt::print("  removed {}\n", path);
    }
    if (next == old) return ok;
    std::string error;
    if (!writeFileAtomically(stampFile, stampText(next), error)) {
        diag.error({stampFile.string(), 0}, "{}", error);
        ok = false;
    }
    return ok;
}

}  // namespace pack
