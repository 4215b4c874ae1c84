#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Makes components by class name, for prefabs. Each layer registers its own classes at start-up
// (the registry is explicit, so nothing depends on static initialisation order).
class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static void Register() {
        Register(std::string(T::kClassName), [] { return std::make_unique<T>(); });
    }
    static void Register(std::string className, Factory factory);

    // Null when the class is unknown.
    static std::unique_ptr<Component> Create(std::string_view className);
    static bool IsRegistered(std::string_view className);
    static std::vector<std::string> ClassNames();

private:
    static std::map<std::string, Factory, std::less<>>& Factories();
};

// Registers the engine's own component classes (transforms, renderers, colliders, UI...).
// Each engine module adds its list here through RegisterModuleComponents hooks.
void RegisterCoreComponents();

}  // namespace engine
