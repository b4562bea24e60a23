#pragma once
// Files copied into the package as they are: the two fonts the game copies out and the default server list.
#include "Package.h"

namespace pack {

// Reads assets/files.list: one "copy <package path> from=<path under assets>" or "font=<installed font file>".
void planFiles(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag);

}  // namespace pack
