// Joining, leaving and running a guild: create, join, leave, the daily sign-in, the leader's setup (join power,
// announcement, flag) and the leadership actions. Each checks the player's own position in the guild it names.
#include "Classes/social/guild/GuildWire.h"
#include "server/core/Clock.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/items/RoleStore.h"
#include "server/social/Townsfolk.h"
#include "server/social/guild/GuildStore.h"

#include <string>

namespace server::guild {

namespace {

constexpr const char* kTextInGuild = "You are in a guild already.";
// The level and the price are written out in this text and the next, while create tests
// kCreateLevel and kCreateDiamonds; a change there needs these texts changed as well.
constexpr const char* kTextLowLevel = "You need level 18 to found a guild.";
constexpr const char* kTextFewDiamonds = "You need 300 diamonds to found a guild.";
constexpr const char* kTextBadName = "A guild name has 1 to 16 characters.";
constexpr const char* kTextNameTaken = "A guild of that name exists already.";
constexpr const char* kTextNoSuchGuild = "That guild no longer exists.";
constexpr const char* kTextFull = "That guild is full.";
constexpr const char* kTextTooWeak = "Your combat power is below that guild's join power.";
constexpr const char* kTextLeaderOnly = "Only the leader may do that.";
constexpr const char* kTextLeaderStays = "The leader cannot leave; hand the lead over first.";
constexpr const char* kTextSignedToday = "You have signed in today already.";
constexpr const char* kTextBadSetup = "That setting is not allowed.";
constexpr const char* kTextNotInYourGuild = "That player is not in your guild.";
constexpr const char* kTextNotSecond = "Only a vice leader can take over the lead.";
constexpr const char* kTextCannotExpel = "You may not expel that member.";

constexpr int kNameMaxCharacters = 16;
// Counted in bytes, unlike the guild name: a text of three-byte characters has room for 80 of
// them.
constexpr int kAnnouncementMaxBytes = 240;
constexpr int kSignCoinsBase = 1000;
constexpr int kSignCoinsPerLevel = 200;
constexpr int kSignContribution = 20;

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx. The two
// bytes C3 A9 of an accented e count as one.
int utf8Length(const std::string& text) {
    int n = 0;
    for (unsigned char ch : text)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

void requireNoGuild(Context& c) {
    if (guildOf(c.db, c.userId)) throw CommandError{kResultRefused, kTextInGuild};
}

void requireLeader(const Membership& m) {
    if (m.me.position != ::guild::kPositionLeader) throw CommandError{kResultRefused, kTextLeaderOnly};
}

// A member of the player's own guild, named by the request.
MemberRow otherMember(Context& c, const Membership& m) {
    // Player ids come as decimal text, just as guild ids do, so the same parser serves both.
    const auto id = parseGuildId(c.request.getString(::guild::kFieldMemberId));
    const auto other = id ? member(c.db, *id) : std::nullopt;
    // The player is refused as their own target, so turn, command and fire can count on two
    // different rows. An id that does not parse leaves other empty, and the first test stops
    // before id is read.
    if (!other || *id == c.userId || guildOf(c.db, *id) != m.guild.id)
        throw CommandError{kResultRefused, kTextNotInYourGuild};
    return *other;
}

// Founds a guild with the player as leader. All refusals come first, then the payment, then the
// guild and its first member.
void create(Context& c) {
    requireNoGuild(c);
    items::RoleRow role = items::requireRole(c.db, c.userId);
    const std::string name = c.request.getString(::guild::kFieldGuildName);
    if (role.level < ::guild::kCreateLevel) throw CommandError{kResultRefused, kTextLowLevel};
    const int length = utf8Length(name);
    if (length < 1 || length > kNameMaxCharacters || name.find_first_of("\r\n\t") != std::string::npos)
        throw CommandError{kResultRefused, kTextBadName};
    if (role.diamonds < ::guild::kCreateDiamonds) throw CommandError{kResultRefused, kTextFewDiamonds};
    const int serial = social::serverOfPlayer(c.db, c.userId);
    // Must run before the name test, so that the made-up guilds' names already count as taken on a
    // server where nobody has needed them yet.
    ensureMadeUpGuilds(c.db, serial);
    if (nameTaken(c.db, serial, name)) throw CommandError{kResultRefused, kTextNameTaken};
    role.diamonds -= ::guild::kCreateDiamonds;
    // The role has to be saved before addMember, which loads it afresh and writes the guild's id
    // into it. Saving this older copy afterwards would wipe that id out again.
    items::saveRole(c.db, role);
    GuildRow g;
    g.name = name;
    // A new guild's motto starts as its founder's name.
    g.motto = role.name;
    g.announcement = "";
    const std::int64_t id = addGuild(c.db, serial, g, false);
    addMember(c.db, id, c.userId, ::guild::kPositionLeader, 0, 0, 0);
    c.reply.putInt(role.diamonds);
    c.reply.putString(std::to_string(id));
}

void join(Context& c) {
    requireNoGuild(c);
    const auto id = parseGuildId(c.request.getString(::guild::kFieldGuildId));
    const auto g = id ? loadGuild(c.db, *id) : std::nullopt;
    Statement onServer = c.db.prepare("SELECT 1 FROM guilds WHERE id = ? AND server = ?");
    onServer.bind(1, id.value_or(0)).bind(2, social::serverOfPlayer(c.db, c.userId));
    // The guild must exist and belong to the player's own server; one on another server gets the
    // same answer as none at all. With no guild found, the second query is not stepped, so the 0
    // bound for a bad id has no effect.
    if (!g || !onServer.step()) throw CommandError{kResultRefused, kTextNoSuchGuild};
    if (memberCount(c.db, g->id) >= memberCap(g->level)) throw CommandError{kResultRefused, kTextFull};
    const items::RoleRow role = items::requireRole(c.db, c.userId);
    // Compares the player's level times kPowerPerLevel, the scale guildPower uses as well. Power
    // equal to the threshold is enough.
    if (role.level * kPowerPerLevel < g->threshold) throw CommandError{kResultRefused, kTextTooWeak};
    addMember(c.db, g->id, c.userId, ::guild::kPositionMember, 0, 0, 0);
    c.reply.putString(std::to_string(g->id));
}

void leaveGuild(Context& c) {
    // Called for its check alone: it throws unless the named guild is the player's own. After it
    // the member row is sure to exist, so the next line may read it directly.
    ownGuild(c, c.request.getString(::guild::kFieldGuildId));
    if (member(c.db, c.userId)->position == ::guild::kPositionLeader)
        throw CommandError{kResultRefused, kTextLeaderStays};
    leave(c.db, c.userId);
}

void sign(Context& c) {
    Membership m = requireMembership(c);
    // Integer division turns the time into a day number, so two sign-ins fall on the same day when
    // this quotient is equal, not when fewer than 24 hours lie between them.
    const std::int64_t day = c.clock.now() / kSecondsPerDay;
    {
        // The day is kept by player and leave() does not delete it, so changing guilds does not
        // allow a second sign-in on the same day.
        Statement q = c.db.prepare("SELECT day FROM guild_signins WHERE uid = ?");
        q.bind(1, c.userId);
        if (q.step() && q.int64(0) == day) throw CommandError{kResultRefused, kTextSignedToday};
    }
    c.db.prepare("INSERT OR REPLACE INTO guild_signins (uid, day) VALUES (?, ?)").bind(1, c.userId).bind(2, day).run();
    items::RoleRow role = items::requireRole(c.db, c.userId);
    // A guild at level 3 pays 1000 + 200 * 3 = 1600 coins.
    role.coins += kSignCoinsBase + kSignCoinsPerLevel * m.guild.level;
    items::saveRole(c.db, role);
    m.me.contribution += kSignContribution;
    m.me.totalContribution += kSignContribution;
    saveMember(c.db, m.me);
    m.guild.exp += kSignContribution;
    saveGuild(c.db, m.guild);
    c.reply.putInt(role.coins);
}

// The parts are a number whose digits each choose from 1 to 6; the picture has 1 to 9 before its
// last digit and 1 to 6 as the last. So 444555444 with 76 passes, while 444055444 fails on its 0,
// picture 47 on its 7 and picture 104 on its leading 10.
bool validFlag(int parts, int picture) {
    if (parts < ::guild::kFlagLowest || parts > 666666666) return false;
    // Takes the digits off from the right; the range test above keeps the number at nine digits or
    // fewer.
    for (int p = parts; p > 0; p /= 10)
        if (p % 10 < 1 || p % 10 > 6) return false;
    return picture / 10 >= 1 && picture / 10 <= 9 && picture % 10 >= 1 && picture % 10 <= 6;
}

void config(Context& c) {
    Membership m = requireMembership(c);
    requireLeader(m);
    const int power = c.request.getInt(::guild::kFieldPower);
    const std::string announcement = c.request.getString(::guild::kFieldAnnouncement, "");
    const int parts = c.request.getInt(::guild::kFieldFlag1);
    const int picture = c.request.getInt(::guild::kFieldFlag2);
    // A guild that never chose a flag sends its zeros back with the other settings.
    const bool flagKept = parts == m.guild.flag1 && picture == m.guild.flag2;
    // All settings are tested together and saved together, so one bad value leaves the others
    // unchanged as well.
    if (power < 0 || announcement.size() > kAnnouncementMaxBytes || (!flagKept && !validFlag(parts, picture)))
        throw CommandError{kResultRefused, kTextBadSetup};
    m.guild.threshold = power;
    m.guild.announcement = announcement;
    m.guild.flag1 = parts;
    m.guild.flag2 = picture;
    saveGuild(c.db, m.guild);
}

// Hands the lead to a vice leader and makes the old leader a vice leader. Both rows must be saved,
// or the guild would be left with two leaders or none.
void turn(Context& c) {
    Membership m = requireMembership(c);
    ownGuild(c, c.request.getString(::guild::kFieldGuildId));
    requireLeader(m);
    MemberRow other = otherMember(c, m);
    if (other.position != ::guild::kPositionSecond) throw CommandError{kResultRefused, kTextNotSecond};
    other.position = ::guild::kPositionLeader;
    m.me.position = ::guild::kPositionSecond;
    saveMember(c.db, other);
    saveMember(c.db, m.me);
}

// Switches a member between plain member and vice leader: sent twice, it restores the first state.
// The leader cannot be the target, since the caller is the leader and otherMember refuses the
// caller.
void command(Context& c) {
    Membership m = requireMembership(c);
    requireLeader(m);
    MemberRow other = otherMember(c, m);
    other.position = other.position == ::guild::kPositionSecond ? ::guild::kPositionMember : ::guild::kPositionSecond;
    saveMember(c.db, other);
}

void fire(Context& c) {
    Membership m = requireMembership(c);
    ownGuild(c, c.request.getString(::guild::kFieldGuildId));
    const MemberRow other = otherMember(c, m);
    // The leader may expel anyone who is not a leader, a vice leader only plain members; a plain
    // member matches neither case.
    const bool allowed = (m.me.position == ::guild::kPositionLeader && other.position != ::guild::kPositionLeader) ||
                         (m.me.position == ::guild::kPositionSecond && other.position == ::guild::kPositionMember);
    if (!allowed) throw CommandError{kResultRefused, kTextCannotExpel};
    leave(c.db, other.uid);
}

}  // namespace

void registerMembership(ServerSetup& setup) {
    // One row for each player, replaced at each sign-in, so only the latest day is kept.
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS guild_signins (uid INTEGER PRIMARY KEY, day INTEGER NOT NULL)");
    setup.commands.add(::guild::kCmdCreate, create);
    setup.commands.add(::guild::kCmdJoin, join);
    setup.commands.add(::guild::kCmdLeave, leaveGuild);
    setup.commands.add(::guild::kCmdSign, sign);
    setup.commands.add(::guild::kCmdConfig, config);
    setup.commands.add(::guild::kCmdTurn, turn);
    setup.commands.add(::guild::kCmdCommand, command);
    setup.commands.add(::guild::kCmdFire, fire);
}

}  // namespace server::guild
