#include "app/StartScene.h"

#include <string>
#include <vector>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

bool LoadStartScene() {
    const auto scene = engine::Resources::Load<engine::Prefab>(kStartSceneName);
    if (!scene || !scene->Root()) {
        engine::Debug::LogError("StartScene: no scene \"" + std::string(kStartSceneName) +
                                "\" in " + engine::Resources::Folder().string());
        return false;
    }
    // Copied from a list of their own: placing a copy must not disturb the walk over the template.
    const std::vector<engine::Transform*> objects = scene->Root()->GetTransform()->Children();
    for (const engine::Transform* object : objects) {
        engine::Instantiate(*object->GetGameObject());
    }
    return true;
}
