#pragma once
// Texts and tables: tab-separated sources under texts/ and tables/ that become the game-data database.
#include "Package.h"

namespace pack {

// Reads and checks every .tsv file, puts the texts of "string" and "uitext" into the catalogue, and adds the
// unit that writes the database.
void planTables(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag);

}  // namespace pack
