#pragma once
// The shop-and-events area of the stand-in server: the timed activities with their rewards (3012, 3014, 3015) and
// the gift packs with the cumulative-recharge stages (3001, 3007). Every event runs for every role: the first three
// days and the seven days from the role's first visit, the others week by week.
#include "server/core/Commands.h"

#include <cstdint>

namespace server::shop {

void registerEventsArea(ServerSetup& setup);

// Its parts.
void addEventSchema(std::vector<std::string>& schema);
void registerActivityCommands(CommandTable& commands);
void registerGiftCommands(CommandTable& commands);
// The hostess, the treasure pavilion and the lottery.
void addSpecialEventSchema(std::vector<std::string>& schema);
void registerSpecialEventCommands(CommandTable& commands);
void prepareSpecialEvents(Database& db, std::int64_t uid);

// A prepared role's events, which start at its first visit: a fresh role has claimed nothing; a veteran has claimed its
// early packs, stages and rewards, and by its first visit has recharged three days in a row, that day too.
void prepareEvents(Database& db, std::int64_t uid, bool veteran);

// What a recharge changes in the events, for the payment route: today's total, the run of days in a row and the
// triple bonus of the pack bought (packs 1 to 5 carry one, once).
void recordRecharge(Database& db, std::int64_t uid, std::int64_t now, int amount, int pack);

// The seven-day activity runs: some prices are halved meanwhile.
bool sevenDaysRunning(Database& db, std::int64_t uid, std::int64_t now);

}  // namespace server::shop
