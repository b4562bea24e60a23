#pragma once
// Counts the allocations of the whole program: the bench replaces the global operator new. The live heap is what
// the C library's allocator holds for the program, whoever asked for it.

namespace bench {

long long allocationCount();
// Bytes allocated and not yet freed, in every arena and in mapped blocks.
double liveHeapBytes();
// The peak resident memory of this process so far, in bytes.
double peakResidentBytes();

}  // namespace bench
