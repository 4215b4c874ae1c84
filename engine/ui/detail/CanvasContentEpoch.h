#pragma once

#include <cstdint>

namespace engine {

// Counts the changes that may alter which graphics a canvas draws and that the shape of its
// tree does not show: a graphic or a canvas enabled, disabled or destroyed. While it stands
// still and a canvas's tree is as it was, the canvas draws the graphics it drew before.
class CanvasContentEpoch {
public:
    static std::uint64_t Now() { return count_; }
    static void Advance() { ++count_; }

private:
    // The UI lives on the main thread.
    static inline std::uint64_t count_ = 0;
};

}  // namespace engine
