#pragma once
// Bitmap fonts: a set of characters drawn from an installed font with a gradient fill and an outline.
#include "Package.h"

namespace pack {

// "font Art/<folder>/<name> size=.. chars=.." makes <name>.fnt and <name>.png.
void planBitmapFont(const Recipe& recipe, Catalogue& catalogue, Package& package, Diagnostics& diag);

}  // namespace pack
