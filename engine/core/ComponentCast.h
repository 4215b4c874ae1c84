#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Component.h"

namespace engine {

// dynamic_cast<T*> for components, remembering per concrete class whether it is a T. Scene-wide
// look-ups ask this of every component every frame, and a failed dynamic_cast compares class
// names all the way up the hierarchy. Interfaces that are not components take the plain cast.
template <class T>
T* ComponentCast(Component* component) {
    if constexpr (!std::is_base_of_v<Component, T>) {
        return dynamic_cast<T*>(component);
    } else {
        if (!component) {
            return nullptr;
        }
        // One slot per class, chosen by the address of its type information; two classes that
        // share a slot take turns, each change costing one dynamic_cast.
        struct Known {
            const std::type_info* type;
            bool isT;
        };
        constexpr std::uintptr_t kSlots = 128;
        static thread_local Known known[kSlots];
        const std::type_info* type = &typeid(*component);
        const auto address = reinterpret_cast<std::uintptr_t>(type);
        Known& slot = known[((address >> 3) ^ (address >> 10)) % kSlots];
        if (slot.type != type) {
            slot = {type, dynamic_cast<T*>(component) != nullptr};
        }
        return slot.isT ? static_cast<T*>(component) : nullptr;
    }
}

template <class T>
const T* ComponentCast(const Component* component) {
    return ComponentCast<T>(const_cast<Component*>(component));
}

}  // namespace engine
