#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

// Counts the changes that may alter how a renderer of a playfield is drawn, but for where: a
// renderer's material or its filter's mesh set, a material or mesh some playfield draws changed,
// a shader found unusable. While it stands still, what the last look at a playfield found out
// about each renderer's material, shader and mesh still holds.
class PlayfieldEpoch {
public:
    static std::uint64_t Now() { return count_.load(std::memory_order_relaxed); }
    static void Advance() { count_.fetch_add(1, std::memory_order_relaxed); }

private:
    static inline std::atomic<std::uint64_t> count_{0};
};

}  // namespace engine
