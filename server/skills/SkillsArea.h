#pragma once
// The skills area of the stand-in server: the three skill orders of a role (1506).
#include "server/core/Commands.h"

#include <optional>

namespace server::skills {

void registerSkillsArea(ServerSetup& setup);

// The level from which the skill table's row opens; nullopt for an id the table lacks.
std::optional<int> openLevel(int skillId);

}  // namespace server::skills
