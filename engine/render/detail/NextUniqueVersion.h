#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// Versions from one counter for the whole run, never 0: a version names one state of one
// object, so whoever kept an object's address with its version knows that what is at that
// address now is the same object unchanged, even where the old one was freed and another took
// its place.
inline std::uint64_t NextUniqueVersion() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace engine
