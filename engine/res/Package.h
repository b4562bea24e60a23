#pragma once
// Opens a built package: the file layer's root and the settings of package.ini (how many pixels a point is).
#include <string>

namespace engine {

// False, with one warning, when the folder holds no package.
bool openPackage(const std::string& root);

}  // namespace engine
