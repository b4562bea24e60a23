#pragma once
// Sounds and music synthesised from note lists (.notes files under sounds/) into Ogg Vorbis, 44.1 kHz mono.
#include "Package.h"

namespace pack {

void planSounds(const fs::path& assets, Catalogue& catalogue, Package& package, Diagnostics& diag);

}  // namespace pack
