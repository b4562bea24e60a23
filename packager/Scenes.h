#pragma once
// Scenes: XML sources under scenes/ with shared templates and styles, expanded into the package's scene files.
#include "Package.h"

namespace pack {

// Runs after every other kind, since scenes refer to their frames, files and texts.
void planScenes(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag);

}  // namespace pack
