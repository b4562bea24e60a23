#pragma once
// Particle emitters: one recipe line with the emitter's settings, checked and written as a .particle file.
#include "Package.h"

namespace pack {

void planParticle(const Recipe& recipe, Catalogue& catalogue, Package& package, Diagnostics& diag);

}  // namespace pack
