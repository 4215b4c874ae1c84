#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/PhysicsId.h"

namespace engine {

// The physics world's records of one kind, found by id. A record keeps its address for as
// long as its component stays in the world; its slot goes to a later record with a new serial.
template <class Record, class Id>
class RecordTable {
public:
    Id Add(std::unique_ptr<Record> record) {
        std::uint32_t slot;
        if (free_.empty()) {
            slot = static_cast<std::uint32_t>(slots_.size());
            slots_.emplace_back();
        } else {
            slot = free_.back();
            free_.pop_back();
        }
        slots_[slot].serial = ++lastSerial_;
        slots_[slot].record = std::move(record);
        return {slot, lastSerial_};
    }

    // Null for none and for an id whose component has left.
    Record* Find(Id id) const {
        if (!id || id.slot >= slots_.size() || slots_[id.slot].serial != id.serial) {
            return nullptr;
        }
        return slots_[id.slot].record.get();
    }

    void Remove(Id id) {
        if (Find(id)) {
            slots_[id.slot].serial = 0;
            slots_[id.slot].record.reset();
            free_.push_back(id.slot);
        }
    }

private:
    struct Slot {
        std::uint32_t serial = 0;
        std::unique_ptr<Record> record;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::uint32_t lastSerial_ = 0;
};

}  // namespace engine
