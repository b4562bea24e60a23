// The two peers speak the same commands: every command id that the game can send (and so listens for) has a
// handler on the stand-in server, and the server answers no command that neither the game nor the desktop's
// platform side sends. The game's ids are
// read from its sources: the kCmd... constants and the Command enums.
#include "server/core/Commands.h"
#include "server/shell/AccountService.h"
#include "server/shop/Payments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Where each id is named, "file: name"; several places may name one id.
using Named = std::map<int, std::vector<std::string>>;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string withoutComments(const std::string& text) {
    static const std::regex comment(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    return std::regex_replace(text, comment, " ");
}

Named clientCommands() {
    static const std::regex constant(R"(\b(kCmd\w*)\s*=\s*(\d+)\b)");
    static const std::regex block(R"(namespace\s+Command\s*\{([^}]*)\})");
    static const std::regex entry(R"(\b(\w+)\s*=\s*(\d+)\b)");
    Named named;
    const fs::path classes = fs::path(VODRA_SOURCE_DIR) / "Classes";
    for (const auto& file : fs::recursive_directory_iterator(classes)) {
        const auto extension = file.path().extension();
        if (extension != ".h" && extension != ".cpp") continue;
        const std::string code = withoutComments(readFile(file.path()));
        const std::string where = fs::relative(file.path(), classes).string() + ": ";
        auto collect = [&](const std::string& text, const std::regex& pattern) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator(); ++it)
                named[std::stoi((*it)[2])].push_back(where + (*it)[1].str());
        };
        collect(code, constant);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), block); it != std::sregex_iterator(); ++it)
            collect((*it)[1].str(), entry);
    }
    return named;
}

std::set<int> serverCommands() {
    server::CommandTable table;
    std::vector<std::string> schema;
    server::ServerSetup setup{table, schema};
    server::registerAreas(setup);
    std::set<int> ids;
    for (int id = 0; id < 100000; ++id)
        if (table.find(id)) ids.insert(id);
    return ids;
}

// The desktop's platform side speaks these for the phone's account and payment services; the game never does.
Named platformCommands() {
    Named named;
    std::string desktop;
    for (const auto& file : fs::recursive_directory_iterator(fs::path(VODRA_SOURCE_DIR) / "desktop"))
        if (file.path().extension() == ".cpp") desktop += withoutComments(readFile(file.path()));
    for (const auto& [id, name] : {std::pair{server::shell::kAccountServiceCommand, "kAccountServiceCommand"},
                                   std::pair{server::shop::kPaymentCommand, "kPaymentCommand"}}) {
        if (desktop.find(name) != std::string::npos) named[id].push_back(std::string("desktop: ") + name);
    }
    return named;
}

TEST(CommandCoverage, EveryCommandOfTheGameHasAHandlerAndEveryHandlerACaller) {
    const Named client = clientCommands();
    const Named platform = platformCommands();
    const std::set<int> server = serverCommands();
    ASSERT_GT(client.size(), 100u) << "the scan of the game's command ids found too few";
    for (const auto& [id, places] : client)
        EXPECT_TRUE(server.count(id)) << "no handler for " << id << " (" << places.front() << ")";
    for (const auto& [id, places] : platform) EXPECT_TRUE(server.count(id)) << "no handler for " << places.front();
    for (int id : server)
        EXPECT_TRUE(client.count(id) || platform.count(id))
            << "the server answers " << id << ", which the game never sends";
}

}  // namespace
