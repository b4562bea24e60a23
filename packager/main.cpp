// vodra-pack: turns the asset sources into the package that the game reads.

// GCC 12 reports a null dereference inside CLI11's inlined string handling that cannot happen.
#pragma GCC diagnostic ignored "-Wnull-dereference"

#include "Art.h"
#include "Files.h"
#include "Package.h"
#include "Scenes.h"
#include "Sounds.h"
#include "Tables.h"

#include <CLI/CLI.hpp>

namespace {

// These bytes are both the content of package.ini and the input of its key below, so editing them
// changes the key without any further step.
constexpr std::string_view kPackageInfo = "scale=2\nversion=1\n";

// Every key includes a digest of the packager itself, so that a changed packager makes everything again.
std::uint64_t ownDigest(const char* argv0) {
    // On Linux, /proc/self/exe names the running binary whatever argv[0] holds, for instance when
    // the program was found through PATH. The path in argv[0] is tried only when that read fails.
    pack::Hasher hash;
    if (auto self = pack::readFile("/proc/self/exe"))
        hash.add(*self);
    else if (auto named = pack::readFile(argv0))
        hash.add(*named);
    return hash.value();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "Turns the asset sources into the game's package. Only what changed is made again; a bad source "
        "is reported as file:line and leaves the last good package in place."};
    std::string assets, out;
    bool verbose = false;
    app.add_option("--assets", assets, "the asset sources")->required()->check(CLI::ExistingDirectory);
    app.add_option("--out", out, "the package folder")->required();
    app.add_flag("--verbose", verbose, "name every file written");
    CLI11_PARSE(app, argc, argv);

    pack::Diagnostics diag;
    pack::Catalogue catalogue;
    pack::Package package(out, ownDigest(argv[0]));

    // package.ini comes from the constant above and not from the assets folder, so it is entered
    // in the catalogue and planned as a unit by hand.
    catalogue.addFile("package.ini", {"package.ini", 0}, diag);
    package.add({"files",
                 {"package.ini", 0},
                 {"package.ini"},
                 pack::Hasher().add(kPackageInfo).value(),
                 [](pack::Diagnostics&) {
                     return std::vector<pack::Output>{{"package.ini", std::string(kPackageInfo)}};
                 }});
    // The five planners share one catalogue and one list of problems. None of them stops the next,
    // so a single run can report problems from several kinds of source. Tables go first, which
    // puts the texts into the catalogue before the other planners receive it.
    pack::planTables(assets, catalogue, package, diag);
    pack::planFiles(assets, catalogue, package, diag);
    pack::planSounds(assets, catalogue, package, diag);
    pack::planArt(assets, catalogue, package, diag);
    pack::planScenes(assets, catalogue, package, diag);

    pack::WriteReport report;
    // Planning problems skip the update altogether. The test is repeated below because update
    // receives diag too and may add problems of its own.
    if (!diag.failed()) package.update(diag, verbose, report);
    if (diag.failed()) {
        diag.print(stderr);
        fmt::print(stderr, "vodra-pack: {} problem{}; the package was left as it was\n", diag.lines().size(),
                   diag.lines().size() == 1 ? "" : "s");
        return 1;
    }
    for (const auto& [kind, count] : report.writtenByKind) fmt::print("vodra-pack: {} {}\n", count, kind);
    if (report.removed) fmt::print("vodra-pack: {} old files removed\n", report.removed);
    return 0;
}
