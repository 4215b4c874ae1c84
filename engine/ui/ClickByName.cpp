#include "engine/ui/ClickByName.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {

bool NameMatches(const GameObject& object, std::string_view name) {
    if (name.find('/') == std::string_view::npos) {
        return object.Name() == name;
    }
    const std::string path = object.Path();
    return path == name || (path.size() > name.size() && path.ends_with(name) &&
                            path[path.size() - name.size() - 1] == '/');
}

Selectable* InteractableControlOf(const GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* control = dynamic_cast<Selectable*>(component.get());
            control && control->IsInteractable() && !object.IsDestroyPending()) {
            return control;
        }
    }
    return nullptr;
}

}  // namespace

bool ClickByName(std::string_view name) {
    Scene* scene = Scene::Active();
    Selectable* found = nullptr;
    if (scene) {
        for (GameObject* root : scene->RootObjects()) {
            root->ForEachInTree(false, [&](GameObject& object) {
                if (NameMatches(object, name)) {
                    found = InteractableControlOf(object);
                }
                return found == nullptr;
            });
            if (found) {
                break;
            }
        }
    }
    if (!found) {
        Debug::LogWarning("ClickByName: no active, interactable UI control named \"" +
                          std::string(name) + "\"");
        return false;
    }
    found->Click();
    return true;
}

}  // namespace engine
