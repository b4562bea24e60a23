#include "Art.h"
namespace pack {
void planArt(const fs::path&, Catalogue&, Package&, Diagnostics&) {}
}
