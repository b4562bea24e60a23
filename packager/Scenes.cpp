#include "Scenes.h"
namespace pack {
void planScenes(const fs::path&, Catalogue&, Package&, Diagnostics&) {}
}
