#include "engine/platform/MemoryInfo.h"

#include <malloc.h>
#include <unistd.h>

#include <fstream>

namespace engine {

HeapFigures MemoryInfo::Heap() {
    const struct mallinfo2 info = mallinfo2();
    HeapFigures figures;
    figures.reservedBytes = info.arena + info.hblkhd;
    figures.allocatedBytes = info.uordblks + info.hblkhd;
    figures.freeBytes = info.fordblks;
    return figures;
}

std::uint64_t MemoryInfo::ProcessResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t totalPages = 0;
    std::uint64_t residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) {
        return 0;
    }
    return residentPages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

void MemoryInfo::ReleaseFreeMemory() {
    malloc_trim(0);
}

}  // namespace engine
