#include "engine/render/AlphaTexture.h"

#include "engine/render/Texture2D.h"

namespace engine {

AlphaTexture::AlphaTexture(int width, int height) : Texture(width, height) {
    Reset(width, height);
}

void AlphaTexture::Reset(int width, int height) {
    Resize(width, height);
    alpha_.assign(Texture2D::PixelsKept() ? static_cast<std::size_t>(Width()) * Height() : 0, 0);
}

bool AlphaTexture::Inside(int x, int y) const {
    return !alpha_.empty() && x >= 0 && y >= 0 && x < Width() && y < Height();
}

void AlphaTexture::SetAlpha(int x, int y, std::uint8_t alpha) {
    if (Inside(x, y)) {
        alpha_[static_cast<std::size_t>(y) * Width() + x] = alpha;
    }
}

std::uint8_t AlphaTexture::GetAlpha(int x, int y) const {
    return Inside(x, y) ? alpha_[static_cast<std::size_t>(y) * Width() + x] : 0;
}

}  // namespace engine
