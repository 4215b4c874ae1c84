#pragma once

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
        struct Known {
            const std::type_info* type;
            bool isT;
        };
        constexpr int kRemembered = 48;
        static thread_local Known known[kRemembered];
        static thread_local int knownCount = 0;
        const std::type_info* type = &typeid(*component);
        for (int i = 0; i < knownCount; ++i) {
            if (known[i].type == type) {
                return known[i].isT ? static_cast<T*>(component) : nullptr;
            }
        }
        T* typed = dynamic_cast<T*>(component);
        if (knownCount < kRemembered) {
            known[knownCount++] = {type, typed != nullptr};
        }
        return typed;
    }
}

}  // namespace engine
