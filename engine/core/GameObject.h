#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

// A named node of the scene: a transform, a list of components, a tag, an active flag.
// Scenes own game objects; a game object owns its components.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // Makes an empty, active object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");

    Scene* GetScene() const { return scene_; }
    Transform* GetTransform() const { return transform_; }

    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Components. Adding a transform class replaces the current transform.
    template <class T>
    requires std::is_base_of_v<Component, T> T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& component : components_) {
            if (auto* typed = ComponentCast<T>(component.get());
                typed && !component->destroyPending_) {
                return typed;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (auto* typed = ComponentCast<T>(component.get());
                typed && !component->destroyPending_) {
                found.push_back(typed);
            }
        }
        return found;
    }
    // Visits what GetComponents would list, without building the list.
    template <class T, class F>
    void ForEachComponent(F&& visit) const {
        for (const auto& component : components_) {
            if (auto* typed = ComponentCast<T>(component.get());
                typed && !component->destroyPending_) {
                visit(*typed);
            }
        }
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachInTree(includeInactive, [&](GameObject& object) {
            if (!found) {
                found = object.GetComponent<T>();
            }
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        ForEachInTree(includeInactive, [&](GameObject& object) {
            for (T* component : object.GetComponents<T>()) {
                found.push_back(component);
            }
            return true;
        });
        return found;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->Parent()) {
            if (T* found = t->GetGameObject()->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Sends `OnApplicationPause`-style broadcasts are the scene's job; this is only for lookups.
    bool IsDestroyPending() const { return destroyPending_; }
    bool IsPersistent() const { return persistent_; }

    // Hierarchy path from the root, "UIRoot/BackUI".
    std::string Path() const;

    // Order of creation within the process; lookups by tag return objects in this order.
    std::uint64_t CreationSerial() const { return creationSerial_; }

    // Calls `visit` on this object and its descendants, depth first, while it returns true.
    template <class F>
    void ForEachInTree(bool includeInactive, F&& visit) const {
        ForEachInTreeImpl(const_cast<GameObject&>(*this), includeInactive, visit);
    }

    // Static look-ups in the active scene, for code that has no scene at hand.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend void DontDestroyOnLoad(GameObject* object);
    friend GameObject* Instantiate(const GameObject&, Transform*, const Vector3&,
                                   const Quaternion&);

    GameObject(Scene* scene, std::string name);

    template <class F>
    static bool ForEachInTreeImpl(GameObject& object, bool includeInactive, F& visit) {
        if (!includeInactive && !object.activeInHierarchy_) {
            return true;
        }
        if (!visit(object)) {
            return false;
        }
        for (Transform* child : object.transform_->Children()) {
            if (!ForEachInTreeImpl(*child->GetGameObject(), includeInactive, visit)) {
                return false;
            }
        }
        return true;
    }

    void OnParentChanged();
    // Brings activeInHierarchy in line with the parent chain for this subtree, delivering
    // Awake, OnEnable and OnDisable as objects come and go.
    void RefreshActiveInHierarchy();
    void ReplaceTransform(std::unique_ptr<Component> transform);
    // Notes which hooks a component joining this object overrides.
    void JoinHooks(Component& component);
    // After components left: the hooks of those that are still here.
    void RecountHooks();
    bool HasHook(HookMask hook) const { return (hooks_ & hook) != 0; }

    Scene* scene_;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool destroyPending_ = false;
    bool lifecycleSuspended_ = false;  // while Instantiate is still filling in the copy
    HookMask hooks_ = 0;               // any of the components' OverriddenHooks
    std::uint64_t creationSerial_;
};

// Deep copy of `original` and its descendants into the active scene, under `parent` (or at the
// root) at the given world placement. References that pointed inside the original point inside
// the copy. Awake and OnEnable of the copy run before this returns.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, Transform* parent, const Vector3& position,
                        const Quaternion& rotation);
// Copies the component's whole game object and returns the matching component of the copy.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original,
                                                        Transform* parent = nullptr) {
    GameObject* copy = Instantiate(*original.GetGameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

// Destroys a game object (with its descendants) or a component at the end of the frame.
void Destroy(Object* object);
// Marks a root object to survive scene changes.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
