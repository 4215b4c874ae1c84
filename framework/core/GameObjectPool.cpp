#include "framework/core/GameObjectPool.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"

namespace Brix_Framework {
namespace {

engine::Quaternion PlacementRotation(const engine::Quaternion& rotation) {
    // Callers pass the all-zero quaternion when they mean no rotation.
    return rotation == engine::Quaternion(0, 0, 0, 0) ? engine::Quaternion(1, 0, 0, 0) : rotation;
}

bool IsGone(const engine::Ref<engine::GameObject>& entry) {
    // Destruction waits for the end of the frame; an object already marked must not be handed out.
    return !entry || entry->IsDestroyPending();
}

}  // namespace

engine::GameObject* GameObjectPool::CreateObject(std::string_view key, engine::GameObject* go,
                                                 engine::Transform* parent,
                                                 const engine::Vector3& position,
                                                 const engine::Quaternion& rotation) {
    const engine::Quaternion placement = PlacementRotation(rotation);
    engine::GameObject* object = FindUsable(key);
    if (object) {
        object->SetActive(true);
        object->GetTransform()->SetPosition(position);
        object->GetTransform()->SetRotation(placement);
    } else if (go) {
        object = engine::Instantiate(*go, nullptr, position, placement);
        Add(key, object);
    } else {
        engine::Debug::LogError("GameObjectPool.CreateObject: no free \"" + std::string(key) +
                                "\" and no template to copy");
        return nullptr;
    }
    object->GetTransform()->SetParent(parent ? parent : GetTransform(), true);
    return object;
}

engine::GameObject* GameObjectPool::FindUsable(std::string_view key) {
    const auto found = Cache.find(key);
    if (found == Cache.end()) {
        return nullptr;
    }
    std::vector<engine::Ref<engine::GameObject>>& objects = found->second;
    std::erase_if(objects, IsGone);
    const auto usable = std::find_if(objects.begin(), objects.end(),
                                     [](const auto& entry) { return !entry->ActiveSelf(); });
    return usable == objects.end() ? nullptr : usable->Get();
}

void GameObjectPool::Add(std::string_view key, engine::GameObject* go) {
    auto found = Cache.find(key);
    if (found == Cache.end()) {
        found =
            Cache.emplace(std::string(key), std::vector<engine::Ref<engine::GameObject>>{}).first;
    }
    found->second.emplace_back(go);
}

void GameObjectPool::CollectObject(engine::GameObject* go) {
    if (!go) {
        engine::Debug::LogWarning("GameObjectPool.CollectObject: no object to collect");
        return;
    }
    go->SetActive(false);
    go->GetTransform()->SetParent(GetTransform(), true);
}

void GameObjectPool::CollectObject(engine::GameObject* go, float delay) {
    StartCoroutine(DelayCollect(go, delay));
}

engine::Coroutine GameObjectPool::DelayCollect(engine::Ref<engine::GameObject> go, float delay) {
    co_await engine::WaitForSeconds{delay};
    // Cleared or destroyed while waiting: nothing is left to collect.
    if (go && !go->IsDestroyPending()) {
        CollectObject(go.Get());
    }
}

void GameObjectPool::Clear(std::string_view key) {
    const auto found = Cache.find(key);
    if (found == Cache.end()) {
        return;
    }
    for (const engine::Ref<engine::GameObject>& entry : found->second) {
        if (entry) {
            engine::Destroy(entry.Get());
        }
    }
    Cache.erase(found);
}

void GameObjectPool::ClearAll() {
    std::vector<std::string> keys;
    for (const auto& [key, objects] : Cache) {
        keys.push_back(key);
    }
    for (const std::string& key : keys) {
        Clear(key);
    }
}

void GameObjectPool::Destroy() {
    ClearAll();
}

}  // namespace Brix_Framework
