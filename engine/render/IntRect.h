#pragma once

namespace engine {

// A rectangle of whole pixels, from the lower left corner of its image.
struct IntRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const IntRect&, const IntRect&) = default;
};

}  // namespace engine
