/*
 * Stores letters for players and serves the commands that list and delete them. Server code calls
 * post, which gives each letter a random key; the list sends that key to the client, and deletion
 * takes it back as MailId. Letters belong to a uid, so an account's heroes on different servers
 * have separate mail boxes.
 */
#include "server/shell/Mail.h"

#include "Classes/foundation/FastHash.h"
#include "Classes/shell/ShellCommands.h"
#include "server/core/Database.h"
#include "server/core/Reply.h"
#include "server/core/Secrets.h"
#include "server/shell/Accounts.h"

#include <string>

namespace server::shell {

namespace {

constexpr int kKeyTries = 8;
constexpr const char* kTextNoSuchLetter = "That letter is no longer in your mail box.";
constexpr const char* kTextNoKey = "No key could be found for the letter.";

constexpr const char* kWelcomeSender = "The Keepers of Vodra";
constexpr const char* kWelcomeInfo = "Welcome to the realm";
constexpr const char* kWelcomeText =
    "Welcome, hero! Your blade fights on even while you rest. Come back often: every hour away brings coins and "
    "experience, and the maps ahead hold better gear.";

// A listed letter, filled by position from the SELECT, so members and columns must keep the same
// order.
struct Row {
    int type;
    std::int32_t senderId;
    std::string senderName, text, info, key;
};

}  // namespace

// A player's letters must differ in their 32-bit hash as well as in their key, as UNIQUE (uid,
// hash) demands. A clash is therefore looked for first and answered with a new key, up to eight
// times, before the post is refused.
void post(Database& db, std::int64_t uid, const Letter& letter) {
    for (int attempt = 0; attempt < kKeyTries; ++attempt) {
        const std::string key = newSessionId();
        const std::uint32_t hash = ::hashing::fastHash(key);
        Statement taken = db.prepare("SELECT 1 FROM mails WHERE uid = ? AND hash = ?");
        // Widening from unsigned keeps large hashes positive: 0xffffffff is stored as 4294967295,
        // not -1. The lookup and the insert must convert alike, or a clash would go unseen.
        taken.bind(1, uid).bind(2, static_cast<std::int64_t>(hash));
        if (taken.step()) continue;
        db.prepare(
              "INSERT INTO mails (uid, type, sender_id, sender_name, body, info, mail_key, hash) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(1, uid)
            .bind(2, letter.type)
            .bind(3, letter.senderId)
            .bind(4, letter.senderName)
            .bind(5, letter.text)
            .bind(6, letter.info)
            .bind(7, key)
            .bind(8, static_cast<std::int64_t>(hash))
            .run();
        return;
    }
    throw CommandError{kResultRefused, kTextNoKey};
}

void postWelcome(Database& db, std::int64_t uid) {
    post(db, uid, Letter{kSystemMail, 0, kWelcomeSender, kWelcomeText, kWelcomeInfo});
}

void registerMail(ServerSetup& setup) {
    setup.schema.emplace_back(
        "CREATE TABLE IF NOT EXISTS mails (id INTEGER PRIMARY KEY AUTOINCREMENT, uid INTEGER NOT NULL, "
        "type INTEGER NOT NULL, sender_id INTEGER NOT NULL, sender_name TEXT NOT NULL, body TEXT NOT NULL, "
        "info TEXT NOT NULL, mail_key TEXT NOT NULL UNIQUE, hash INTEGER NOT NULL, UNIQUE (uid, hash))");

    setup.commands.add(Command::MailList, [](Context& c) {
        std::vector<Row> rows;
        // Ordering by id lists the oldest letter first. A player without mail gets an empty list,
        // not a refusal.
        Statement list = c.db.prepare(
            "SELECT type, sender_id, sender_name, body, info, mail_key FROM mails WHERE uid = ? ORDER BY id");
        list.bind(1, c.userId);
        while (list.step())
            rows.push_back({list.integer(0), list.integer(1), list.text(2), list.text(3), list.text(4), list.text(5)});
        c.reply.list(rows, [&](const Row& row) {
            c.reply.putInt(row.type);
            c.reply.putInt(row.senderId);
            c.reply.putString(row.senderName);
            c.reply.putString(row.text);
            c.reply.putString(row.info);
            c.reply.putString(row.key);
        });
    });

    setup.commands.add(Command::DeleteMail, [](Context& c) {
        // The uid in the condition keeps a player from deleting another player's letter, even with
        // its key.
        c.db.prepare("DELETE FROM mails WHERE uid = ? AND mail_key = ?")
            .bind(1, c.userId)
            .bind(2, c.request.getString("MailId"))
            .run();
        // Must directly follow the delete, whose row count it reads. Deleting the same letter
        // twice is refused the second time.
        if (c.db.changes() == 0) throw CommandError{kResultRefused, kTextNoSuchLetter};
    });
}

}  // namespace server::shell
