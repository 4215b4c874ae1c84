#include "framework/core/MonoSingleton.h"

#include <string>

#include "engine/core/Debug.h"

namespace Brix_Framework {

engine::GameObject* FindOrCreateSingletonRoot() {
    if (engine::GameObject* root = engine::GameObject::Find(kSingletonRootName)) {
        return root;
    }
    engine::GameObject* root = engine::GameObject::Create(std::string(kSingletonRootName));
    if (root) {
        engine::Debug::Log("MonoSingleton: the scene has no \"MonoSingletonRoot\"; created it");
    }
    return root;
}

}  // namespace Brix_Framework
