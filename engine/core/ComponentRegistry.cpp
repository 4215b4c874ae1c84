#include "engine/core/ComponentRegistry.h"

#include "engine/core/Transform.h"

namespace engine {

std::map<std::string, ComponentRegistry::Factory, std::less<>>& ComponentRegistry::Factories() {
    static std::map<std::string, Factory, std::less<>> factories;
    return factories;
}

void ComponentRegistry::Register(std::string className, Factory factory) {
    Factories()[std::move(className)] = std::move(factory);
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view className) {
    auto it = Factories().find(className);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::IsRegistered(std::string_view className) {
    return Factories().find(className) != Factories().end();
}

std::vector<std::string> ComponentRegistry::ClassNames() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories()) {
        names.push_back(name);
    }
    return names;
}

void RegisterCoreComponents() {
    ComponentRegistry::Register<Transform>();
}

}  // namespace engine
