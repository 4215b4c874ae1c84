#pragma once

#include <cstdint>
#include <memory>

namespace engine {

// Backend-side data (a GL texture, buffer or program) that a renderer hangs on an asset.
// Assets stay free of graphics calls; the renderer creates these lazily on the main thread.
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

// What an asset carries for its renderer: the resource and the asset version it reflects, so a
// changed asset is uploaded again at its next use.
struct GpuCache {
    std::unique_ptr<GpuResource> resource;
    std::uint64_t uploadedVersion = 0;
    // Whatever showed the asset has stopped showing it; cleared when it is drawn again.
    bool hidden = false;

    template <class T>
    T* As() const {
        return dynamic_cast<T*>(resource.get());
    }
};

}  // namespace engine
