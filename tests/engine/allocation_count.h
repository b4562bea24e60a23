#pragma once
// Counts the allocations of the engine's test program, so that a test can show that a frame in which nothing changed
// allocates nothing. Sanitizers bring allocators of their own, so there nothing is counted.

namespace alloctest {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCounts = false;
#else
constexpr bool kCounts = true;
#endif

long allocations();

}  // namespace alloctest
