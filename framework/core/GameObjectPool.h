#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "framework/core/MonoSingleton.h"

namespace Brix_Framework {

// Reuses scene objects that are made and discarded often, grouped under a caller's key. An
// object is free exactly when it is inactive: returning one deactivates it and parks it under
// the pool's own object ("MonoSingletonRoot"); asking for one reactivates the first free object
// of the key, or copies the template when none is free.
class GameObjectPool : public MonoSingleton<GameObjectPool> {
    WRT_COMPONENT(GameObjectPool)
public:
    // Every object the pool made, per key, in order of creation, in use or free. Entries of
    // objects destroyed elsewhere stay until the next search of their key.
    std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> Cache;

    // A free object of `key`, or a new copy of `go`, placed at `position` and `rotation` under
    // `parent` (the pool's object when none). The all-zero rotation means no rotation.
    engine::GameObject* CreateObject(std::string_view key, engine::GameObject* go,
                                     engine::Transform* parent = nullptr,
                                     const engine::Vector3& position = {0, 0, 0},
                                     const engine::Quaternion& rotation = {0, 0, 0, 0});
    // The first free object of `key`, after dropping the key's destroyed entries; none if none.
    engine::GameObject* FindUsable(std::string_view key);
    void Add(std::string_view key, engine::GameObject* go);

    // Deactivates `go` and parks it under the pool's object, keeping its world placement.
    void CollectObject(engine::GameObject* go);
    // The same after `delay` seconds of scaled game time; cancelled if the pool goes first.
    void CollectObject(engine::GameObject* go, float delay);
    engine::Coroutine DelayCollect(engine::Ref<engine::GameObject> go, float delay);

    // Destroys every object of `key`, in use or free, at the end of the frame, and forgets the key.
    void Clear(std::string_view key);
    void ClearAll();

protected:
    void Destroy() override;
};

}  // namespace Brix_Framework
