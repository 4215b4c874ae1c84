/*
 * Holds sizes at zero or above and raises the version on each resize, filter or wrap call, so that
 * the renderer uploads again.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

Texture::Texture(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {}

void Texture::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    MarkChanged();
}

void Texture::SetFilterMode(FilterMode mode) {
    filterMode_ = mode;
    MarkChanged();
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    wrapMode_ = mode;
    MarkChanged();
}

}  // namespace engine
