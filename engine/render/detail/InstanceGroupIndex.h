#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Mesh;

// Which of a frame's draw groups holds a key first: a playfield of a few hundred instanced
// renderers would otherwise search every earlier group for each one. Open addressing in one
// reused array, so that filling it each frame allocates nothing once it has grown.
class InstanceGroupIndex {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // What renderers drawn together share: the mesh, and the material (`values` 0) or, for a
    // shader with per-instance values, the shader and the hash of the material's other values.
    struct Key {
        const Mesh* mesh;
        const void* owner;
        std::uint64_t values;
        bool operator==(const Key&) const = default;
    };

    // Forgets every group, keeping the memory.
    void Clear() {
        for (Slot& slot : slots_) {
            slot.key.mesh = nullptr;
        }
        count_ = 0;
    }

    std::size_t Find(const Key& key) const {
        if (slots_.empty()) {
            return kNone;
        }
        for (std::size_t i = Home(key);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot& slot = slots_[i];
            if (!slot.key.mesh) {
                return kNone;
            }
            if (slot.key == key) {
                return slot.group;
            }
        }
    }

    // Records `group` for a key not yet in the index; its mesh is never null.
    void Add(const Key& key, std::size_t group) {
        if ((count_ + 1) * 2 > slots_.size()) {
            Grow();
        }
        Place({key, group});
        ++count_;
    }

private:
    struct Slot {
        Key key;
        std::size_t group;
    };

    std::size_t Home(const Key& key) const {
        const std::size_t hash =
            (std::hash<const void*>{}(key.mesh) * 31 + std::hash<const void*>{}(key.owner)) * 31 +
            static_cast<std::size_t>(key.values);
        return (hash ^ (hash >> 7)) & (slots_.size() - 1);
    }

    void Place(const Slot& entry) {
        std::size_t i = Home(entry.key);
        while (slots_[i].key.mesh) {
            i = (i + 1) & (slots_.size() - 1);
        }
        slots_[i] = entry;
    }

    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{{nullptr, nullptr, 0}, 0});
        for (const Slot& slot : old) {
            if (slot.key.mesh) {
                Place(slot);
            }
        }
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace engine
