// The chat channels of each game server: the world channel that everyone on the server reads, and one channel for
// each guild, which only its members read and write. A few made-up players have spoken before anyone arrives.
#include "Classes/shell/ShellCommands.h"
#include "Classes/shell/WorldRules.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/shell/Accounts.h"
#include "server/shell/World.h"
#include "server/social/Townsfolk.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

namespace server::shell {

namespace {

using world_rules::kChatGuild;
using world_rules::kChatWorld;

// Closes the reply of sendLine, in the place where a listed line carries the sender's sex.
constexpr std::int16_t kSentLineKind = 1;  // what ends the answer to a line that was just sent

constexpr const char* kTextNoChannel = "There is no such chat channel.";
constexpr const char* kTextEmptyLine = "Write something first.";
constexpr const char* kTextLongLine = "That message is too long.";
constexpr const char* kTextUnprintable = "That message holds characters that cannot be shown.";
constexpr const char* kTextNotInGuild = "Join a guild to talk in the guild channel.";

// One stored line as channelLines reads it. The members stand in the order of the SELECT columns,
// because the rows are built by position. The id is not sent to the client with the line; it
// serves to mark the newest line of a channel.
struct Line {
    std::int64_t id;
    int type;
    std::int64_t senderId;
    std::string senderName, text;
    int roleType, career, sex;
};

// What the made-up players of the server said before anyone arrived, by their place among the townsfolk; and one
// prankster who is no role at all, whose name is markup.
struct SeedLine {
    int folk;
    const char* text;
};
constexpr SeedLine kSeedLines[] = {
    {1, "Anyone else stuck at the Ember Gate? That lord hits hard."},
    {4, "Strengthen your weapon first, then try again. Worked for me."},
    {2, "Looking for a guild that runs the boss every evening."},
    {7, "Fishing with the copper rod is worth it, I pulled a Moonfin today."},
    {5, "The arena resets at midnight, save your tickets."},
    {8, "Good luck out there, everyone!"},
};
constexpr std::int64_t kPranksterId = 900071;
// The name holds a tag and a "%s", so it has to be passed on as data and not used as a format. The
// insert binds it as a value and stores it unchanged.
constexpr const char* kPranksterName = "<img src=\"x\"/>%s";
constexpr const char* kPranksterText = "Try my name in your chat window [3] <b>bold</b>?";

// Refuses bytes below 0x20, such as tab and newline. The cast lets the bytes of UTF-8 letters
// through where char is signed.
bool hasControlByte(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; });
}

void seedWorldChannel(Database& db, int serial, std::int64_t now) {
    // One existing world line on this server is enough to skip the seeding, even a line that a
    // player sent before the first listing. This makes the call cheap to repeat on each listing
    // and keeps the seeds from being doubled.
    Statement any = db.prepare("SELECT 1 FROM chat_lines WHERE server = ? AND type = ?");
    any.bind(1, serial).bind(2, kChatWorld);
    if (any.step()) return;
    // The guild is stored as an empty text, which is what channelLines is given for the world
    // channel. All seeds share one time, so their order rests on the id, that is, on the order of
    // the calls.
    const auto insert = [&](std::int64_t senderId, const std::string& name, int roleType, int career, int sex,
                            const char* text) {
        db.prepare(
              "INSERT INTO chat_lines (server, type, guild, sender_id, sender_name, body, role_type, career, sex, "
              "sent) "
              "VALUES (?, ?, '', ?, ?, ?, ?, ?, ?, ?)")
            .bind(1, serial)
            .bind(2, kChatWorld)
            .bind(3, senderId)
            .bind(4, name)
            .bind(5, text)
            .bind(6, roleType)
            .bind(7, career)
            .bind(8, sex)
            .bind(9, now)
            .run();
    };
    // Real roles, so that a tap on a name finds the player's card.
    const std::vector<std::int64_t> folk = social::townsfolk(db, serial);
    // The indexes in kSeedLines go up to 8 and are not checked here, so townsfolk must return at
    // least nine ids. A townsperson whose role cannot be loaded is skipped along with the line.
    for (const SeedLine& seed : kSeedLines)
        if (const auto role = items::loadRole(db, folk[static_cast<std::size_t>(seed.folk)]))
            insert(role->uid, role->name, role->profession, role->klass, role->sex, seed.text);
    // There is no role to read from, so role type, career and sex are given by hand. This insert
    // has no condition, so a freshly seeded channel is not empty.
    insert(kPranksterId, kPranksterName, 3, 0, 0, kPranksterText);
}

// The newest lines of one channel, oldest first.
std::vector<Line> channelLines(Database& db, int serial, int type, const std::string& guild) {
    Statement query = db.prepare(
        "SELECT id, type, sender_id, sender_name, body, role_type, career, sex FROM chat_lines "
        "WHERE server = ? AND type = ? AND guild = ? ORDER BY id DESC LIMIT ?");
    // The limit has to work from the newest end, hence the descending query and the reversal after
    // it. With a limit of 3 and ids 4 to 8, the query gives 8, 7, 6 and the caller gets 6, 7, 8.
    // For the world channel the guild must be an empty text.
    query.bind(1, serial).bind(2, type).bind(3, guild).bind(4, kChatLinesKept);
    std::vector<Line> lines;
    while (query.step())
        lines.push_back({query.int64(0), query.integer(1), query.int64(2), query.text(3), query.text(4),
                         query.integer(5), query.integer(6), query.integer(7)});
    std::reverse(lines.begin(), lines.end());
    return lines;
}

// Checks the request's own fields first, then loads the role, which guild membership and the
// stored sender details depend on. Nothing is written until all checks have passed. The new line
// is stored, the channel is trimmed, and the sender gets the line back.
void sendLine(Context& c) {
    const int type = c.request.getInt("ChatType", 0);
    const std::string text = c.request.getString("Content", "");
    if (type != kChatWorld && type != kChatGuild) throw CommandError{kResultRefused, kTextNoChannel};
    // Catches both an empty text and one of spaces alone, since neither holds a character other
    // than a space.
    if (text.find_first_not_of(' ') == std::string::npos) throw CommandError{kResultRefused, kTextEmptyLine};
    // The limit counts bytes, not letters: a letter that takes three bytes in UTF-8 uses up three.
    if (static_cast<int>(text.size()) > kChatLineBytes) throw CommandError{kResultRefused, kTextLongLine};
    if (hasControlByte(text)) throw CommandError{kResultRefused, kTextUnprintable};
    const items::RoleRow role = items::requireRole(c.db, c.userId);
    if (type == kChatGuild && role.guildId.empty()) throw CommandError{kResultRefused, kTextNotInGuild};
    // World lines carry an empty guild even when the sender has one; otherwise the world listing,
    // which asks for an empty guild, would miss them.
    const std::string guild = type == kChatGuild ? role.guildId : std::string();
    const int serial = serverOf(c.db, c.userId);

    // Name, profession, class and sex are copied into the line, so old lines keep showing the
    // sender as they were when they spoke.
    c.db.prepare(
            "INSERT INTO chat_lines (server, type, guild, sender_id, sender_name, body, role_type, career, sex, sent) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, serial)
        .bind(2, type)
        .bind(3, guild)
        .bind(4, c.userId)
        .bind(5, role.name)
        .bind(6, text)
        .bind(7, role.profession)
        .bind(8, role.klass)
        .bind(9, role.sex)
        .bind(10, c.clock.now())
        .run();
    // Only the newest lines of a channel are kept.
    c.db.prepare(
            "DELETE FROM chat_lines WHERE server = ?1 AND type = ?2 AND guild = ?3 AND id NOT IN "
            "(SELECT id FROM chat_lines WHERE server = ?1 AND type = ?2 AND guild = ?3 ORDER BY id DESC LIMIT ?4)")
        .bind(1, serial)
        .bind(2, type)
        .bind(3, guild)
        .bind(4, kChatLinesKept)
        .run();

    c.reply.putInt(type);
    c.reply.putString(std::to_string(c.userId));
    c.reply.putString(text);
    c.reply.putString(role.name);
    c.reply.putShort(kSentLineKind);
}

void listLines(Context& c) {
    const items::RoleRow role = items::requireRole(c.db, c.userId);
    const int serial = serverOf(c.db, c.userId);
    // Has to run before the world channel is read, so that the first visitor already sees the
    // seeded lines.
    seedWorldChannel(c.db, serial, c.clock.now());
    std::vector<Line> lines = channelLines(c.db, serial, kChatWorld, "");
    // The lists run from oldest to newest, so the last element has the highest id. It must be
    // taken before the guild lines are appended, after which the end belongs to the guild channel.
    const std::int64_t newestWorld = lines.empty() ? 0 : lines.back().id;
    std::int64_t newestGuild = 0;
    if (!role.guildId.empty()) {
        std::vector<Line> guild = channelLines(c.db, serial, kChatGuild, role.guildId);
        if (!guild.empty()) newestGuild = guild.back().id;
        lines.insert(lines.end(), guild.begin(), guild.end());
    }
    // Line ids only grow, so the newest of each channel (and whose guild it is) tells one list from another.
    c.reply.putString(fmt::format("w{}g{}:{}", newestWorld, newestGuild, role.guildId));
    c.reply.list(lines, [&](const Line& line) {
        c.reply.putInt(line.type);
        c.reply.putString(std::to_string(line.senderId));
        c.reply.putString(line.text);
        c.reply.putString(line.senderName);
        c.reply.putInt(line.roleType);
        c.reply.putInt(line.career);
        c.reply.putShort(static_cast<std::int16_t>(line.sex));
    });
}

}  // namespace

void registerChat(ServerSetup& setup) {
    // AUTOINCREMENT keeps SQLite from giving out an id again after its line was deleted, which
    // both the order of lines and the mark in listLines build on.
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS chat_lines (id INTEGER PRIMARY KEY AUTOINCREMENT, server INTEGER NOT NULL, "
        "type INTEGER NOT NULL, guild TEXT NOT NULL, sender_id INTEGER NOT NULL, sender_name TEXT NOT NULL, "
        "body TEXT NOT NULL, role_type INTEGER NOT NULL, career INTEGER NOT NULL, sex INTEGER NOT NULL, "
        "sent INTEGER NOT NULL)");
    setup.commands.add(Command::ChatSend, sendLine);
    setup.commands.add(Command::ChatList, listLines);
}

}  // namespace server::shell
