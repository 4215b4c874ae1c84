#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Material;
class Mesh;

// Which of a frame's draw groups holds a mesh and material first: a playfield of a few hundred
// instanced renderers would otherwise search every earlier group for each one. Open addressing
// in one reused array, so that filling it each frame allocates nothing once it has grown.
class InstanceGroupIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Forgets every group, keeping the memory.
    void Clear() {
        for (Slot& slot : slots_) {
            slot.mesh = nullptr;
        }
        count_ = 0;
    }

    std::size_t Find(const Mesh* mesh, const Material* material) const {
        if (slots_.empty()) {
            return kNone;
        }
        for (std::size_t i = Home(mesh, material);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[i];
            if (!slot.mesh) {
                return kNone;
            }
            if (slot.mesh == mesh && slot.material == material) {
                return slot.group;
            }
        }
    }

    // Records `group` for a pair not yet in the index; `mesh` is never null.
    void Add(const Mesh* mesh, const Material* material, std::size_t group) {
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        Place({mesh, material, group});
        ++count_;
    }

private:
    struct Slot {
        const Mesh* mesh;
        const Material* material;
        std::size_t group;
    };

    std::size_t Home(const Mesh* mesh, const Material* material) const {
        const std::size_t hash =
            std::hash<const void*>{}(mesh)*31 + std::hash<const void*>{}(material);
        return (hash ^ (hash >> 7)) & (slots_.size() - 1);
    }

    void Place(const Slot& entry) {
        std::size_t i = Home(entry.mesh, entry.material);
        while (slots_[i].mesh) {
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = entry;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{nullptr, nullptr, 0});
        for (const Slot& slot : old) {
            if (slot.mesh) {
                Place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace engine
