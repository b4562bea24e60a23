#pragma once
// Art: recipes (.art files under art/) that cairo draws into sprite sheets, loose pictures, bitmap fonts and
// particle emitters.
#include "Package.h"

namespace pack {

void planArt(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag);

}  // namespace pack
