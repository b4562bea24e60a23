#pragma once
// What the guild commands of the stand-in server share: the guild and member rows, their reading and writing, and
// the checks that a command's guild is the player's own. Everything runs inside the request's transaction.
#include "server/core/Commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {
class Statement;
}

namespace server::guild {

inline constexpr int kResultRefused = 2;
inline constexpr int kPowerPerLevel = 150;

int memberCap(int level);
int expToNext(int level);

struct GuildRow {
    std::int64_t id = 0;
    std::string name;
    std::string motto;
    int level = 1;
    int exp = 0;
    std::string announcement;
    int threshold = 0;
    int funds = 0;
    int academy = 0;
    int shop = 0;
    int flag1 = 0;
    int flag2 = 0;
    std::int64_t bossStart = 0;
    int bossLevel = 0;
    int bossHp = 0;
    int bossMaxHp = 0;
    int openings = 0;
    int cheers = 0;
    int war1 = 0;
    int war2 = 0;
};

extern const char* const kGuildColumns;
GuildRow readGuild(const Statement& q);
std::optional<GuildRow> loadGuild(Database& db, std::int64_t id);
void saveGuild(Database& db, const GuildRow& g);

struct MemberRow {
    std::int64_t uid = 0;
    int position = 3;
    int contribution = 0;  // spendable
    int totalContribution = 0;
    int bossDamage = 0;
    int donation = 0;
    bool bossJoined = false;
};

std::optional<MemberRow> member(Database& db, std::int64_t uid);
void saveMember(Database& db, const MemberRow& m);

// The player's guild and own row; a refusal for a player in no guild.
struct Membership {
    GuildRow guild;
    MemberRow me;
};
Membership requireMembership(Context& c);

// Leader first, then by position and total contribution.
std::vector<MemberRow> members(Database& db, std::int64_t guild);
int memberCount(Database& db, std::int64_t guild);
int guildPower(Database& db, std::int64_t guild);
std::string leaderName(Database& db, std::int64_t guild);
void setRoleGuild(Database& db, std::int64_t uid, const std::string& guildId);
void addMember(Database& db, std::int64_t guild, std::int64_t uid, int position, int contribution, int total,
               int donation);
std::int64_t addGuild(Database& db, int serial, const GuildRow& g, bool madeUp);
bool nameTaken(Database& db, int serial, const std::string& name);
void ensureMadeUpGuilds(Database& db, int serial);
// Out of the guild, with the member's skills; a guild left empty goes.
void leave(Database& db, std::int64_t uid);
std::optional<std::int64_t> parseGuildId(const std::string& text);
// The guild that a command names, which must be the player's own; a refusal otherwise.
GuildRow ownGuild(Context& c, const std::string& guildId);
bool bossRunning(const GuildRow& g, std::int64_t now);

// The boss's hit points follow the damage of the members who joined, up to now; a boss beaten or run out ends.
void advanceBoss(Database& db, GuildRow& g, std::int64_t now);

void registerMembership(ServerSetup& setup);
void registerEconomy(ServerSetup& setup);

// The player's guild id, if it is in one.
std::optional<std::int64_t> guildOf(Database& db, std::int64_t uid);

}  // namespace server::guild
