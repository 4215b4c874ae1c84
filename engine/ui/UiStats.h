#pragma once

#include <cstdint>

namespace engine {

// How much UI work the frames did: rect layouts, graphic mesh rebuilds and text layouts. The
// counters only grow; compare two readings to see what a stretch of frames rebuilt.
struct UiStats {
    std::uint64_t layouts = 0;
    std::uint64_t meshRebuilds = 0;
    std::uint64_t textLayouts = 0;

    static UiStats& Counters();
};

}  // namespace engine
