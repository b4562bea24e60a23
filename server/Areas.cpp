// Every area of the stand-in server registers its commands and tables here, one line each.
#include "server/core/Commands.h"
#include "server/items/ItemsArea.h"
#include "server/skills/SkillsArea.h"

namespace server {

void registerAreas(ServerSetup& setup) {
    items::registerItemsArea(setup);
    skills::registerSkillsArea(setup);
}

}  // namespace server
