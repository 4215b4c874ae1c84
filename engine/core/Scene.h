#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/CoroutineScheduler.h"
#include "engine/core/GameObject.h"
#include "engine/core/detail/KeptLists.h"

namespace engine {

// Owns a set of game objects. The live scene runs them frame by frame; a template scene (the
// contents of a prefab) only holds objects to copy and never calls their lifecycle hooks.
class Scene {
public:
    enum class Kind { Live, Template };

    explicit Scene(Kind kind = Kind::Live, std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The live scene that game code and static look-ups use.
    static Scene* Active() { return active_; }
    static void SetActive(Scene* scene) { active_ = scene; }

    bool IsLive() const { return kind_ == Kind::Live; }
    const std::string& Name() const { return name_; }

    GameObject* CreateGameObject(std::string name = "GameObject");

    // Root objects in creation order.
    std::vector<GameObject*> RootObjects() const;
    // Every object, in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

    // An active object by name, or by path ("UIRoot/BackUI"; a leading "/" anchors at a root).
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    // The first object in creation order whose first T (what GetComponent<T> answers) is
    // enabled, read off the kept list of the scene's T components: the game and its drivers
    // ask every frame.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        const GameObject* looked = nullptr;  // the object whose first T was last looked at
        for (Component* component : KnownOfType<T>()) {
            const GameObject* object = component->GetGameObject();
            if (object == looked || component->destroyPending_) {
                continue;
            }
            looked = object;
            if (object->destroyPending_ || (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            if (includeInactive || component->Enabled()) {
                return ComponentCast<T>(component);
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& object : objects_) {
            if (object->destroyPending_ || (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            for (T* component : object->GetComponents<T>()) {
                found.push_back(component);
            }
        }
        return found;
    }

    // Visits what FindObjectsOfType would list, in the same order, without building the list
    // (the frame loop must not allocate). A visit that returns false ends the walk.
    template <class T, class F>
    void ForEachObjectOfType(F&& visit, bool includeInactive = false) const {
        // By index: a visit may create objects, which are not visited.
        const std::size_t count = objects_.size();
        for (std::size_t i = 0; i < count; ++i) {
            const GameObject& object = *objects_[i];
            if (object.destroyPending_ || (!includeInactive && !object.ActiveInHierarchy())) {
                continue;
            }
            bool goOn = true;
            object.ForEachComponent<T>([&](T& component) {
                if constexpr (std::is_same_v<decltype(visit(component)), bool>) {
                    goOn = goOn && visit(component);
                } else {
                    visit(component);
                }
            });
            if (!goOn) {
                return;
            }
        }
    }

    // Visits what ForEachObjectOfType<T> would, in the same order, from a list of the scene's
    // T components that is kept from call to call until an object or a component comes or
    // goes: for look-ups made every frame. The visit must not add, remove or destroy anything;
    // one that returns false ends the walk.
    template <class T, class F>
    requires std::is_base_of_v<Component, T>
    void ForEachKnownObjectOfType(F&& visit) const {
        for (Component* component : KnownOfType<T>()) {
            const GameObject& object = *component->GetGameObject();
            if (!object.activeInHierarchy_ || object.destroyPending_ ||
                component->destroyPending_) {
                continue;
            }
            T& typed = *static_cast<T*>(component);
            if constexpr (std::is_same_v<decltype(visit(typed)), bool>) {
                if (!visit(typed)) {
                    return;
                }
            } else {
                visit(typed);
            }
        }
    }
    // An object or a component came or went.
    void NoteStructureChanged() { ++structureVersion_; }
    // An object of the scene was given another tag.
    void NoteTagsChanged() { ++tagsVersion_; }
    // Changes whenever an object or a component comes or goes.
    std::uint64_t StructureVersion() const { return structureVersion_; }
    // A component of the scene was destroyed this frame and goes at its end.
    bool HasPendingComponentDestroy() const { return hasPendingComponentDestroy_; }
    // An object of the scene was destroyed this frame and goes at its end.
    bool HasPendingObjectDestroy() const { return pendingDestroy_ > 0; }

    // Deferred destruction: takes effect in EndFrame.
    void Destroy(Object* object);
    // Destroys every root that is not marked to survive a scene change.
    void UnloadNonPersistent();

    CoroutineScheduler& Coroutines() { return coroutines_; }

    // Frame phases, called by the engine's frame loop.
    void RunPendingStarts();
    // A component of this scene may have become ready to start (it woke or was enabled).
    void NoteStartsMayBePending() { startsMayBePending_ = true; }
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void BroadcastApplicationPause(bool paused);
    // Frees everything destroyed during the frame.
    void CollectDestroyed();

private:
    friend class GameObject;
    friend GameObject* Instantiate(const GameObject&, Transform*, const Vector3&,
                                   const Quaternion&);

    GameObject* AdoptNew(std::unique_ptr<GameObject> object);
    void MarkForDestroy(GameObject& object);
    // Calls `hook` on every awake, enabled component of an active object whose class overrides
    // one of the hooks in `overriding`, in creation order.
    template <class Hook>
    void ForEachRunnable(HookMask overriding, Hook hook);
    // A component by its place (the index of its object in objects_ and its own index there)
    // and by address, so that a pass reaches it without reading the scene's lists on the way.
    // The addresses hold as long as the structure version the list was made at.
    struct HookedComponent {
        std::size_t object;
        std::size_t component;
        GameObject* owner;
        Component* target;
    };
    // The components whose class overrides one of `hooks`, in object and component order, as
    // of the scene's structure: the passes over a hook visit only those.
    const std::vector<HookedComponent>& ComponentsWithHooks(HookMask hooks);

    // Every component of one class (and its subclasses), in object and component order, as of
    // the scene's structure.
    template <class T>
    const std::vector<Component*>& KnownOfType() const {
        return KnownComponentsOfType(typeid(T),
                                     [](Component* c) { return ComponentCast<T>(c) != nullptr; });
    }
    const std::vector<Component*>& KnownComponentsOfType(const std::type_info& type,
                                                         bool (*isOfType)(Component*)) const;
    // Every object with one tag, active or not, in creation order, as of the scene's structure
    // and its tags.
    const std::vector<GameObject*>& KnownWithTag(std::string_view tag) const;

    static inline Scene* active_ = nullptr;

    Kind kind_;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t pendingDestroy_ = 0;
    bool hasPendingComponentDestroy_ = false;
    // Only an activation can make a component startable: frames without one skip the search.
    bool startsMayBePending_ = true;
    CoroutineScheduler coroutines_;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t tagsVersion_ = 0;
    mutable KeptLists<std::type_index, Component*> known_;
    mutable KeptLists<std::string, GameObject*> tagged_;
    KeptLists<HookMask, HookedComponent> hooked_;
};

}  // namespace engine
