#pragma once

#include <cstdint>

namespace engine {

// The C library allocator's heap, in bytes.
struct HeapFigures {
    // Taken from the system (arenas and separately mapped blocks).
    std::uint64_t reservedBytes = 0;
    // Handed out and not yet freed.
    std::uint64_t allocatedBytes = 0;
    // Reserved and free, kept for later allocations.
    std::uint64_t freeBytes = 0;
};

// The process's memory as the C library and the kernel see it. There is no script heap: game
// code is native and its objects live on this heap.
class MemoryInfo {
public:
    static HeapFigures Heap();
    // Resident set of the whole process (code, libraries, heap, driver memory); 0 if unknown.
    static std::uint64_t ProcessResidentBytes();
    // Hands free heap memory back to the system where the allocator can.
    static void ReleaseFreeMemory();
};

}  // namespace engine
