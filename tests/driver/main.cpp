// vodra-drive: plays one journey script against the game, without a window and on a stepped clock. Exits non-zero,
// naming the line and saving a picture of the screen, on a failed step or a warning that the script did not expect.
#include "desktop/Options.h"
#include "driver/LocalGame.h"
#include "driver/Script.h"
#include "driver/Session.h"
#include "driver/Verbs.h"
#include "engine/res/Files.h"

// The command-line library's string splitting trips a false null-dereference warning of GCC 12.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kStepFailed = 1;
constexpr int kCannotRun = 2;

struct JourneyOptions {
    std::filesystem::path data;
    std::string package;
    std::string gallery;
    engine::Size frame;
    std::string script;
    bool keepGoing = false;
    std::filesystem::path fitRecord;
    bool fitStrict = false;
};

// Plays steps against one start of the game, with its own stand-in server and platform side on the shared files.
int playInOneProcess(const JourneyOptions& options, const std::vector<drive::Step>& steps, bool restarted) {
    drive::Session session({options.data, options.package, options.gallery, options.frame});
    session.setFit({options.fitRecord, options.fitStrict});
    drive::LocalSide side;
    if (!side.start(session)) return kCannotRun;
    drive::Verbs verbs;
    drive::addScreenVerbs(verbs);
    drive::addGameVerbs(verbs, side.server().standIn());
    drive::addPaymentVerbs(verbs, side.platform());
    if (restarted && !session.launch()) {
        std::fprintf(stderr, "%s: the game did not start again\n", options.script.c_str());
        return kStepFailed;
    }
    return drive::play(session, verbs, steps, options.script, options.keepGoing) ? 0 : kStepFailed;
}

int run(int argc, char** argv) {
    CLI::App cli{"Plays a journey script against the game without a window, on a clock stepped 1/30 s a frame.",
                 "vodra-drive"};
    std::string data, frame = "480x850", script;
    std::string package = desktop::packageBesideProgram().string();
    std::string gallery = "build/gallery";
    cli.add_option("--data", data, "Folder for the game's files (default: a new scratch folder)");
    cli.add_option("--frame", frame, "Frame size in pixels")->capture_default_str()->check([](const std::string& text) {
        return desktop::parseFrameSize(text) ? std::string() : "expected WIDTHxHEIGHT, for example 480x850";
    });
    cli.add_option("--package", package, "Folder of the game's package")->capture_default_str();
    cli.add_option("--gallery", gallery, "Folder for shots and pictures of failures")->capture_default_str();
    bool keepGoing = false;
    cli.add_flag("--keep-going", keepGoing, "Report a failed check and go on, so that one run lists every fault");
    std::string fitRecord;
    cli.add_option("--fit-record", fitRecord,
                   "The record of what each expect-fit step showed at 480x850: written there, compared with at the "
                   "other frames (default: FIT in the gallery's sibling folder 480x850, FIT being the script's name "
                   "with .fit)");
    bool fitStrict = false;
    cli.add_flag("--layout-strict", fitStrict,
                 "Fail an expect-fit step whose screen shows worse than at 480x850, rather than printing what differs");
    cli.add_option("SCRIPT", script, "The journey script")->required();
    cli.footer("Verbs:\n" + [] {
        drive::Verbs verbs;
        drive::addScreenVerbs(verbs);
        drive::addGameVerbs(verbs);
        drive::addPaymentVerbs(verbs, nullptr);
        return verbs.usage();
    }());
    CLI11_PARSE(cli, argc, argv);

    auto text = engine::Files::readFile(script);
    if (!text) {
        std::fprintf(stderr, "cannot read the script %s\n", script.c_str());
        return kCannotRun;
    }
    drive::ParsedScript parsed =
        drive::parseScript(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    // The words are checked before anything starts; the verbs that play them reach the server started below.
    drive::Verbs checker;
    drive::addScreenVerbs(checker);
    drive::addGameVerbs(checker);
    drive::addPaymentVerbs(checker, nullptr);
    std::string error = parsed.ok() ? checker.check(parsed.steps) : parsed.error;
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", script.c_str(), error.c_str());
        return kCannotRun;
    }

    drive::ScratchFolder scratch("vodra-drive");
    if (data.empty() && scratch.path().empty()) {
        std::fprintf(stderr, "cannot make a scratch folder for the game's files\n");
        return kCannotRun;
    }
    if (!std::filesystem::is_directory(package)) {
        std::fprintf(stderr, "no package in %s: build it, or name it with --package DIR\n", package.c_str());
        return kCannotRun;
    }
    // Without a sound card the dummy device still decodes every sound, so that a broken one warns.
    ::setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);

    const std::filesystem::path dataFolder = data.empty() ? scratch.path() : std::filesystem::path(data);
    if (!desktop::makeDataFolder(dataFolder)) return kCannotRun;

    // Each "restart" ends the game's process and starts a new one on the same files, as a player who quits and comes
    // back: the steps up to it play in a child process, the next ones in another.
    // At 480 x 850 the journey writes the fit record afresh; elsewhere it reads the one of that frame's run.
    const engine::Size size = *desktop::parseFrameSize(frame);
    const bool designFrame = size.width == 480 && size.height == 850;
    if (fitRecord.empty()) {
        std::filesystem::path folder = std::filesystem::path(gallery).lexically_normal();
        if (!folder.has_filename()) folder = folder.parent_path();  // it ended in a slash
        const std::string name = std::filesystem::path(script).stem().string() + ".fit";
        fitRecord = (designFrame ? folder : folder.parent_path() / "480x850") / name;
    }
    if (designFrame) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(fitRecord).parent_path(), ignored);
        std::filesystem::remove(fitRecord, ignored);
    }
    const JourneyOptions options{dataFolder, package, gallery, size, script, keepGoing, fitRecord, fitStrict};
    std::vector<drive::Step> part;
    bool restarted = false;
    for (std::size_t i = 0; i <= parsed.steps.size(); ++i) {
        const bool restart = i < parsed.steps.size() && parsed.steps[i].verb == "restart";
        if (i < parsed.steps.size() && !restart) {
            part.push_back(parsed.steps[i]);
            continue;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child < 0) return kCannotRun;
        if (child == 0) {
            const int code = playInOneProcess(options, part, restarted);
            std::fflush(nullptr);
            ::_exit(code);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            scratch.keep();
            if (data.empty()) std::fprintf(stderr, "  the game's files: %s\n", scratch.path().c_str());
            return WIFEXITED(status) ? WEXITSTATUS(status) : kStepFailed;
        }
        part.clear();
        restarted = true;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return drive::runGuarded("vodra-drive", [&] { return run(argc, argv); });
}
