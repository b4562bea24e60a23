// Every area of the stand-in server registers its commands and tables here, one line each.
#include "server/battle/BattleArea.h"
#include "server/core/Commands.h"
#include "server/items/ItemsArea.h"
#include "server/mercenaries/CardsArea.h"
#include "server/mercenaries/MercenaryArea.h"
#include "server/shell/AccountService.h"
#include "server/shell/Login.h"
#include "server/shell/Mail.h"
#include "server/shell/World.h"
#include "server/shop/EventsArea.h"
#include "server/shop/ShopArea.h"
#include "server/skills/SkillsArea.h"
#include "server/social/SocialArea.h"
#include "server/social/arena/ArenaArea.h"
#include "server/social/guild/GuildArea.h"

namespace server {

// Hands one ServerSetup to each area in turn, and each adds what it needs to it; the battle area,
// for example, appends its CREATE TABLE texts to the schema and its handlers to the commands.
// Nothing here finds areas by itself, so a new area needs its header above and its call in this
// list.
void registerAreas(ServerSetup& setup) {
    shell::registerLogin(setup);
    shell::registerAccountService(setup);
    shell::registerMail(setup);
    shell::registerChat(setup);
    shell::registerFishing(setup);
    items::registerItemsArea(setup);
    skills::registerSkillsArea(setup);
    shop::registerEventsArea(setup);
    shop::registerShopArea(setup);
    social::registerSocialArea(setup);
    guild::registerGuildArea(setup);
    arena::registerArenaArea(setup);
    arena::registerRankings(setup);
    arena::registerTeamBattles(setup);
    cards::registerCardsArea(setup);
    mercenaries::registerMercenaryArea(setup);
    // The battle area is split over four calls, and registerBattleArea does not make the other
    // three itself.
    battle::registerBattleArea(setup);
    battle::registerMapCommands(setup);
    battle::registerMapScreenCommands(setup);
    battle::registerDungeonCommands(setup);
}

}  // namespace server
