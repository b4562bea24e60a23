#pragma once
// Unpredictable texts that the platform side makes up: device secrets and payment order ids.
#include <cstddef>
#include <string>

namespace desktop {

// `bytes` bytes from the system's random source in lower-case hexadecimal; empty when the source fails.
std::string randomHex(std::size_t bytes);

}  // namespace desktop
