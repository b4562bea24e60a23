/*
 * Replaces the global operator new and delete with malloc and free, adding one to a relaxed atomic
 * counter at each call to new. The counter is a running total that delete does not lower, so a
 * caller takes the difference of two readings. The memory figures do not use it: live heap comes
 * from mallinfo2, and the peak from /proc/self/status.
 */
#include "bench/Allocations.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

namespace {
std::atomic<long long> allocations{0};
}

namespace bench {
long long allocationCount() { return allocations.load(std::memory_order_relaxed); }

double liveHeapBytes() {
    const struct mallinfo2 info = ::mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

double peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word != "VmHWM:") continue;
        double kib = 0;
        // The kernel gives this value in KiB, so 2048 becomes 2097152 bytes.
        status >> kib;
        return kib * 1024;
    }
    return 0;
}
}  // namespace bench

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would read as exhaustion here, so a zero size asks for one
    // byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard library asks for temporary buffers without exceptions; they count too and must pair with the above.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
