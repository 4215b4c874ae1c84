#pragma once

// Counts heap allocations made by the whole process, for benchmarks that promise none in steady
// state. Include from exactly one translation unit per executable: it replaces operator new.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free on purpose; GCC cannot see that new and delete match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace bench {
inline std::atomic<std::size_t> allocationCount{0};
}

void* operator new(std::size_t size) {
    bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
