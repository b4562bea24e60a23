/*
 * Writes the collected problems to a stream, one per line.
 */
#include "Diagnostics.h"

namespace pack {

void Diagnostics::print(std::FILE* to) const {
    for (const std::string& line : lines_) fmt::print(to, "{}\n", line);
}

}  // namespace pack
