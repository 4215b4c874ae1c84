#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Brix_Framework {

// The one persistent object that carries every manager component.
inline constexpr std::string_view kSingletonRootName = "MonoSingletonRoot";

// The active "MonoSingletonRoot"; made (and the fact logged) when the scene has none.
// None only when there is no live scene at all.
engine::GameObject* FindOrCreateSingletonRoot();

// Base of the managers that are scene components. The instance of T is found in the scene or
// added to "MonoSingletonRoot" on first access, and survives scene changes.
// Derived classes put their set-up in Init and their tear-down in Destroy.
template <class T>
class MonoSingleton : public engine::Component {
public:
    // None only after DestroyInstance (or without a live scene).
    static T* Instance() {
        if (!_instance && !_destroyed) {
            engine::Scene* scene = engine::Scene::Active();
            _instance = scene ? scene->FindObjectOfType<T>() : nullptr;
        }
        if (!_instance && !_destroyed) {
            AddToSingletonRoot();
        }
        return _instance.Get();
    }

    // Destroys the instance's whole object (every manager on it goes too); after this the class
    // creates no instance again for the rest of the run.
    static void DestroyInstance() {
        if (_instance) {
            engine::Destroy(_instance->GetGameObject());
        }
        _destroyed = true;
        _instance = nullptr;
    }

    static bool HaveInstance() { return static_cast<bool>(_instance); }

protected:
    virtual void Init() {}
    virtual void Destroy() {}

    void Awake() final {
        if (_instance && _instance->GetGameObject() != GetGameObject()) {
            // A second manager of this class elsewhere: its object goes at the end of the frame.
            engine::Destroy(GetGameObject());
        } else if (!_instance) {
            _instance = static_cast<T*>(this);
        }
        engine::DontDestroyOnLoad(_instance->GetGameObject());
        Init();
    }

    void OnDestroy() final {
        if (_instance && _instance->GetGameObject() == GetGameObject()) {
            _instance = nullptr;
        }
        Destroy();
    }

private:
    static void AddToSingletonRoot() {
        engine::GameObject* root = FindOrCreateSingletonRoot();
        if (!root) {
            return;
        }
        // Awake records the new component before AddComponent returns.
        T* added = root->AddComponent<T>();
        if (!_instance) {
            _instance = added;
        }
        engine::DontDestroyOnLoad(root);
    }

    // Held weakly, so a manager whose object was destroyed reads as absent.
    static inline engine::Ref<T> _instance;
    static inline bool _destroyed = false;
};

}  // namespace Brix_Framework
