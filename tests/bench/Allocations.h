#pragma once
// Counts the allocations of the whole program: the bench replaces the global operator new.

namespace bench {

long long allocationCount();

}  // namespace bench
