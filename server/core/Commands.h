#pragma once
// The table from command id to handler that the areas of the server register into, and what a handler is given.
#include "server/core/Request.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace net {
struct Keys;
}

namespace server {

class Clock;
class Database;
class Reply;
class Sessions;

// What one command handler sees. The database work runs inside the request's transaction: a CommandError (or any
// other exception) rolls all of it back.
struct Context {
    const Request& request;
    Reply& reply;
    Database& db;
    Sessions& sessions;
    Clock& clock;
    std::mt19937_64& random;
    const net::Keys& keys;
    std::int64_t userId;  // the session's user; 0 for a command that needs no session
};

using CommandHandler = std::function<void(Context&)>;

// Session: the request must name a live session of its user, or it gets 10001. Open: login and account commands.
enum class Access { Session, Open };

class CommandTable {
public:
    struct Entry {
        CommandHandler handler;
        Access access;
    };
    // A second registration of one command replaces the first.
    void add(int command, CommandHandler handler, Access access = Access::Session) {
        entries_[command] = Entry{std::move(handler), access};
    }
    const Entry* find(int command) const {
        const auto it = entries_.find(command);
        return it == entries_.end() ? nullptr : &it->second;
    }
    // Every command registered, in increasing order.
    std::vector<int> ids() const {
        std::vector<int> ids;
        for (const auto& [id, entry] : entries_) ids.push_back(id);
        return ids;
    }

private:
    std::map<int, Entry> entries_;
};

// What an area adds to the server: its commands and the tables it keeps (CREATE TABLE IF NOT EXISTS ...).
struct ServerSetup {
    CommandTable& commands;
    std::vector<std::string>& schema;
};

// Defined beside the areas (server/Areas.cpp): registers every area of the game.
void registerAreas(ServerSetup& setup);

}  // namespace server
